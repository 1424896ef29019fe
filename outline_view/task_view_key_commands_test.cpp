/*
 * Presses keys and checks which command answers, from the key injector through the outline view to
 * the delegate or a presented sheet. The fixture puts a view of three rows in a window and makes
 * it first responder; the delegate writes down the name of each command method it receives, so a
 * test compares that list with what a key should have caused. The commands offered depend on a
 * window mode kept in shared flags and on the pasteboard, so tests set these before pressing. The
 * last two tests need no view: they read the command table alone, looking for keys that clash and
 * for differences from the help page.
 */
#include "outline_view/task_view_key_commands.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "outline_view/document_task_view.hpp"
#include "outline_view/testing/row_fakes_for_tests.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/key_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/settings_services.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace outline_view {
namespace {

namespace mod = platform::modifier;
using platform::key::DownArrow;
using platform::key::LeftArrow;
using platform::key::RightArrow;
using platform::key::UpArrow;

// Counts every command method the view sends.
class CommandsDelegate : public testing::RowsDelegate {
public:
    // Names in the order received. Nothing empties the list by itself, so a test clears it before
    // the press it wants to judge.
    std::vector<std::string> calls;
    void record(const char* name) { calls.emplace_back(name); }

    void cut(const void*) override { record("cut"); }
    void copy(const void*) override { record("copy"); }
    void paste(const void*) override { record("paste"); }
    // The name is recorded without the underscore, which the method needs only because delete is a
    // C++ keyword; export_ below is recorded the same way.
    void delete_(const void*) override { record("delete"); }
    void email(const void*) override { record("email"); }
    void archive(const void*) override { record("archive"); }
    void reUseFile() override { record("reUseFile"); }
    void share(const void*) override { record("share"); }
    void goDBVCReturn(const void*) override { record("goDBVCReturn"); }
    void showWordCount() override { record("showWordCount"); }
    void showProjectsKS(const void*) override { record("showProjectsKS"); }
    void showTagsKS(const void*) override { record("showTagsKS"); }
    void showLinksKS(const void*) override { record("showLinksKS"); }
    void showActionsKS(const void*) override { record("showActionsKS"); }
    void print(const void*) override { record("print"); }
    void reminder(const void*) override { record("reminder"); }
    void selectNextSection() override { record("selectNextSection"); }
    void selectPreviousSection() override { record("selectPreviousSection"); }
    void moveItemRight() override { record("moveItemRight"); }
    void moveItemLeft() override { record("moveItemLeft"); }
    void tagItemWithDone() override { record("tagItemWithDone"); }
    void tagItemWithToday() override { record("tagItemWithToday"); }
    void moveItemDown() override { record("moveItemDown"); }
    void moveItemUp() override { record("moveItemUp"); }
    void openIn(const void*) override { record("openIn"); }
    void export_(const void*) override { record("export"); }
    void bringSearch(const void*) override { record("bringSearch"); }
    void removeTags(const void*) override { record("removeTags"); }
    void addItem(const void*) override { record("addItem"); }
    void selectingItemsDown() override { record("selectingItemsDown"); }
    void selectingItemsUp() override { record("selectingItemsUp"); }
    void bringTagWithMenu(const void*) override { record("bringTagWithMenu"); }
    void renameKS(const void*) override { record("renameKS"); }
    void changeToTask(const void*) override { record("changeToTask"); }
    void changeToNote(const void*) override { record("changeToNote"); }
    void changeToProject(const void*) override { record("changeToProject"); }
    void userLongPressedKS(const void*) override { record("userLongPressedKS"); }
};

// Sheets the view asks for, each a plain controller named by its title.
class SheetServices final : public shell::SettingsServices {
public:
    // The title is the only mark that tells one sheet from another, and the presentation test
    // compares it.
    std::shared_ptr<platform::UIViewController> sheet(std::u16string name) {
        auto made = std::make_shared<platform::UIViewController>();
        made->title = std::move(name);
        return made;
    }
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override {
        return sheet(u"settings");
    }
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingFCSettings() override {
        return sheet(u"fonts");
    }
    bool settingsShowing() const override { return false; }
    bool canUseTouchID() const override { return false; }
    void setKeychainService(const shell::BiometricLockConfiguration&) override {}
    bool isPasscodeSet() const override { return false; }
    bool hasPasscode() const override { return false; }
    std::shared_ptr<shell::PasscodeScreen> makePasscodeViewController() override { return nullptr; }
    std::shared_ptr<platform::UIViewController> makeLockSplashViewController() override { return nullptr; }
};

// The view is given the address of rows, not a share in it. Members are destroyed in reverse order
// of declaration, so rows, declared first, outlives the injector, the view, the root controller
// and the window.
class KeyCommandTest : public platform::UiTestContext {
protected:
    // The delegate is set before reloadData, which needs it for the rows. The view becomes first
    // responder last, once it is in the window and its rows are settled, because its commands are
    // refused while it is not first responder.
    KeyCommandTest() : UiTestContext("ipad-14"), keys(loop()) {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        view->setFrame(platform::Rect(0, 0, 320, 400));
        view->setTaskDelegate(&rows);
        root->view()->addSubview(view);
        rows.setRows({{0, 30}, {1, 30}, {1, 30}});
        view->reloadData();
        settle();
        view->becomeFirstResponder();
    }
    // Runs before the members are destroyed: passing kRowNotFound leaves no row for the field
    // editor, and settling lets pending work finish while the view and its delegate still exist.
    ~KeyCommandTest() override {
        view->setupFieldEditorForRow(kRowNotFound);
        settle();
    }
    // The fixture does not put the old mode back, so a test whose result depends on the mode sets
    // it first. A change counts from the next call of keyCommands, with no reload of the view.
    void setMode(std::string_view mode) { shell::sharedStringFlags().CurrentDocumentURL = std::string(mode); }
    // Keeps the order of keyCommands, so an index into the result is a command's place in the
    // offered list.
    std::vector<std::u16string> titles() {
        std::vector<std::u16string> all;
        for (const platform::KeyCommand& command : view->keyCommands()) all.push_back(command.discoverabilityTitle);
        return all;
    }

    CommandsDelegate rows;
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Rect(0, 0, 768, 1024));
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    std::shared_ptr<DocumentTaskView> view = std::make_shared<DocumentTaskView>();
    platform::KeyInjector keys;
};

// Needs the local document mode for renameKS and text on the pasteboard for paste; without either,
// that row of the table would be refused.
TEST_F(KeyCommandTest, EveryDelegateCommandReachesItsMethodFromItsKeys) {
    setMode(shell::WindowModeLocalDoc);
    platform::Pasteboard::general().setString(u"- pasted");
    struct Key {
        std::u16string input;
        std::uint32_t modifiers;
        const char* method;
    };
    // These are 36 of the delegate's 37 commands. Several share an input and differ only in
    // modifiers: D with Command tags as done but with Control sets off the reminder, and the down
    // arrow has three meanings. Matching the input alone would therefore send the wrong method.
    const std::vector<Key> table{
        {u"E", mod::Command, "email"},
        {u"\b", 0, "delete"},
        {u"c", mod::Command, "copy"},
        {u"v", mod::Command, "paste"},
        {u"x", mod::Command, "cut"},
        {u"A", mod::Command | mod::Shift, "archive"},
        {u"R", mod::Command, "reUseFile"},
        {u"S", mod::Command | mod::Alternate, "share"},
        {u"2", mod::Command | mod::Alternate, "renameKS"},
        {u"9", mod::Command, "showWordCount"},
        {u"1", mod::Command, "showProjectsKS"},
        {u"2", mod::Command, "showTagsKS"},
        {u"3", mod::Command, "showActionsKS"},
        {u"4", mod::Command, "userLongPressedKS"},
        {u"5", mod::Command, "showLinksKS"},
        {u"P", mod::Command, "print"},
        {u"D", mod::Control, "reminder"},
        {DownArrow, 0, "selectNextSection"},
        {UpArrow, 0, "selectPreviousSection"},
        {RightArrow, 0, "moveItemRight"},
        {LeftArrow, 0, "moveItemLeft"},
        {u"D", mod::Command, "tagItemWithDone"},
        {u"Y", mod::Command, "tagItemWithToday"},
        {DownArrow, mod::Command, "moveItemDown"},
        {UpArrow, mod::Command, "moveItemUp"},
        {u"O", mod::Command, "openIn"},
        {u"6", mod::Command, "export"},
        {u"F", mod::Command, "bringSearch"},
        {u"K", mod::Command | mod::Alternate | mod::Control, "removeTags"},
        {u"N", mod::Command, "addItem"},
        {DownArrow, mod::Command | mod::Control, "selectingItemsDown"},
        {UpArrow, mod::Command | mod::Control, "selectingItemsUp"},
        {u"T", mod::Command, "bringTagWithMenu"},
        {u"N", mod::Command | mod::Shift, "changeToNote"},
        {u"T", mod::Command | mod::Shift, "changeToTask"},
        {u"P", mod::Command | mod::Shift, "changeToProject"},
    };
    for (const Key& key : table) {
        // Starting from an empty list makes the comparison exact: a command sent twice, or a
        // second method sent along with the right one, fails as well as a missing one.
        rows.calls.clear();
        EXPECT_TRUE(keys.press(key.input, key.modifiers)) << key.method;
        EXPECT_EQ(rows.calls, std::vector<std::string>{key.method});
    }
    // The 37th goes only to a document of the system document browser.
    setMode(shell::WindowModeNewCloud);
    // The list still holds changeToProject from the last round of the loop.
    rows.calls.clear();
    EXPECT_TRUE(keys.press(u"S", mod::Command));
    EXPECT_EQ(rows.calls, std::vector<std::string>{"goDBVCReturn"});
}

TEST_F(KeyCommandTest, TheWindowModeDecidesBetweenSaveAndCloseAndRename) {
    setMode(shell::WindowModeLocalDoc);
    // The table's commands of the mode and the outline's forward Delete.
    EXPECT_EQ(view->keyCommands().size(), 40u);
    // Rename Document and Save & Close are neighbours in the table and only one is offered at a
    // time, so whichever it is comes ninth, at index 8.
    EXPECT_EQ(titles()[8], u"Rename Document");
    rows.calls.clear();
    // A false result means that nothing took the key; the empty list confirms that the delegate
    // heard nothing either.
    EXPECT_FALSE(keys.press(u"S", mod::Command));
    EXPECT_TRUE(rows.calls.empty());

    setMode(shell::WindowModeNewCloud);
    EXPECT_EQ(titles()[8], u"Save & Close");
    EXPECT_FALSE(keys.press(u"2", mod::Command | mod::Alternate));

    setMode("");
    // With no mode set, both mode-bound commands drop out: 40 in the table less 2 is 38, and the
    // outline's forward Delete makes 39. Either mode adds one back, hence the 40 above. The table
    // itself is not filtered, so its size stays 40.
    EXPECT_EQ(view->keyCommands().size(), 39u);
    EXPECT_EQ(taskViewKeyCommandTable().size(), 40u);
}

TEST_F(KeyCommandTest, NothingIsAllowedWhileARowIsEditedAndPasteOnlyWithText) {
    setMode(shell::WindowModeLocalDoc);
    // The general pasteboard is shared, so text set by an earlier test could still be there and
    // allow paste. New in-memory storage starts without any.
    platform::Pasteboard::general().setStorage(std::make_unique<platform::InMemoryPasteboardStorage>());
    EXPECT_FALSE(view->canPerformAction(platform::Selector("paste:"), nullptr));
    // Copy is allowed at the same moment, so paste was refused for want of text and not because of
    // the view's state. Undo is refused because it is not an action of the table.
    EXPECT_TRUE(view->canPerformAction(platform::Selector("copy:"), nullptr));
    EXPECT_FALSE(view->canPerformAction(platform::Selector("undo:"), nullptr));
    platform::Pasteboard::general().setString(u"text");
    EXPECT_TRUE(view->canPerformAction(platform::Selector("paste:"), nullptr));

    // Bring Keyboard edits the selected row, so the selection must be made before the press; row 1
    // is then the one expected in the editor.
    view->setSelectedRows({1});
    EXPECT_TRUE(keys.press(u"K", mod::Command));   // Bring Keyboard: edits the selected row
    EXPECT_EQ(view->editedRow(), 1u);
    EXPECT_FALSE(view->isFirstResponder());
    // The pasteboard still holds text here, so even paste is refused only because the view is no
    // longer first responder.
    for (const TaskViewKeyCommand& command : taskViewKeyCommandTable())
        EXPECT_FALSE(view->canPerformAction(command.action, nullptr)) << platform::utf8(command.title);
    // While a row's text is being edited, Backspace must not reach the delegate's delete, which
    // acts on the outline and not on the text.
    rows.calls.clear();
    EXPECT_FALSE(keys.press(u"\b"));
    EXPECT_TRUE(rows.calls.empty());

    // The editor's own Command-K hands the keys back to the view.
    EXPECT_TRUE(keys.press(u"K", mod::Command));
    EXPECT_TRUE(view->isFirstResponder());
    // The list is not cleared between this press and the next, so the final comparison expects two
    // entries, one from Backspace and one from forward Delete.
    EXPECT_TRUE(keys.press(u"\b"));
    EXPECT_EQ(rows.calls, std::vector<std::string>{"delete"});
    // Forward Delete deletes the selection as Backspace does.
    EXPECT_TRUE(keys.press(platform::key::Delete));
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"delete", "delete"}));
}

TEST_F(KeyCommandTest, ControlSAndControlFPresentTheSettingsAndTheFontsOverTheWindow) {
    platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
    shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
    shell::ApplicationServices services;
    auto settings = std::make_shared<SheetServices>();
    services.settings = settings;
    auto delegate = std::make_unique<shell::ApplicationController>(std::move(services));
    // Taken before the pointer is moved into launch, after which delegate is null; the application
    // then owns the controller.
    shell::ApplicationController* controller = delegate.get();
    platform::Application::shared().launch(std::move(delegate));
    settle();
    // The sheets come from the application's settings services. If these were not the ones handed
    // to the controller, the presses below would say nothing about SheetServices, so the test
    // stops here.
    ASSERT_EQ(shell::applicationSettingsServices(), controller->services().settings.get());
    window->makeKeyAndVisible();
    view->becomeFirstResponder();

    for (auto [key, name] : {std::pair{u"S", u"settings"}, std::pair{u"F", u"fonts"}}) {
        EXPECT_TRUE(keys.press(key, mod::Control));
        settle();
        ASSERT_NE(root->presentedViewController(), nullptr);
        EXPECT_EQ(root->presentedViewController()->title, name);
        // The sheet is dismissed and the view made first responder again so that the second key
        // starts from the same state as the first.
        root->dismiss(false);
        settle();
        view->becomeFirstResponder();
    }
}

// Compares the desktop names and not the raw modifiers, because different modifiers can fall
// together there: Control is held as Ctrl+Shift, so Control with D and Command+Shift with D would
// both be Ctrl+Shift+D.
TEST(KeyCommandTable, NoTwoCommandsOfAWindowModeShareTheirDesktopKeys) {
    for (KeyCommandMode mode : {KeyCommandMode::LocalDoc, KeyCommandMode::NewCloud}) {
        std::map<std::u16string, std::u16string> taken;
        for (const TaskViewKeyCommand& command : taskViewKeyCommandTable()) {
            // A command bound to the other mode is never offered beside this mode's, so sharing
            // its keys would be no clash.
            if (command.mode != KeyCommandMode::Any && command.mode != mode) continue;
            const std::u16string keys = platform::desktopKeyName(command.input, command.modifiers);
            // When the keys are already taken, emplace keeps the earlier entry and returns it, so
            // the message can name both commands.
            auto [at, fresh] = taken.emplace(keys, command.title);
            EXPECT_TRUE(fresh) << platform::utf8(keys) << ": " << platform::utf8(at->second) << " and "
                               << platform::utf8(command.title);
        }
    }
}

TEST(KeyCommandHelp, TheHelpPageListsTheKeysTheProgramFollows) {
    auto help = platform::readText(std::string(RELLUMO_SOURCE_DIR) + "/resources/Help.markdown",
                                   platform::TextEncoding::UTF8);
    ASSERT_TRUE(help);
    // Only the text from the keyboard heading to the end of the page is checked. Without that
    // heading find returns npos and substr throws, which fails the test.
    const std::u16string page = help->substr(help->find(u"# Keyboard"));
    // A set, because the row editor has keys that the table has too, such as Command with K and
    // with E; adding them again changes nothing.
    std::set<std::u16string> followed;
    for (const TaskViewKeyCommand& command : taskViewKeyCommandTable()) {
        const std::u16string keys = platform::desktopKeyName(command.input, command.modifiers);
        followed.insert(keys);
        // Each command is named on the line of its keys.
        const std::size_t at = page.find(u"`" + keys + u"`");
        // The search includes the backticks, so a key name does not match inside a longer one.
        ASSERT_NE(at, std::u16string::npos) << platform::utf8(keys);
        const std::size_t end = page.find(u'\n', at);
        // On the first line rfind finds no line break and returns npos, and adding 1 wraps it to
        // 0, the start of the text. On a last line without a break, end is npos and substr stops
        // at the end of the text.
        const std::size_t start = page.rfind(u'\n', at) + 1;
        EXPECT_NE(page.substr(start, end - start).find(command.title), std::u16string::npos) << platform::utf8(keys);
    }
    // The row editor's and the search field's commands, and the keys the desktop host itself follows.
    for (auto [input, modifiers] : {std::pair{u"K", mod::Command}, std::pair{u"E", mod::Command},
                                    std::pair{u"A", mod::Control}, std::pair{u"z", mod::Command},
                                    std::pair{u"z", mod::Command | mod::Shift}})
        followed.insert(platform::desktopKeyName(input, modifiers));
    followed.insert(platform::desktopKeyName(platform::key::Escape, 0));
    // The outline's forward Delete, beside the table's Backspace.
    followed.insert(platform::desktopKeyName(platform::key::Delete, 0));

    // Nothing the page names in a key's form is a key the program does not follow.
    for (std::size_t open = page.find(u'`'); open != std::u16string::npos; open = page.find(u'`', open + 1)) {
        // Backticks are read in pairs. In "`A` or `B`" open is 0 and close is 2, which gives the
        // key A; open then moves to 2, and the loop searches from 3 and finds the next opening one
        // at 7. If open stayed at 0, the closing backtick would be taken for an opening one and "
        // or " for a key. A backtick without a partner fails the test.
        const std::size_t close = page.find(u'`', open + 1);
        ASSERT_NE(close, std::u16string::npos);
        const std::u16string keys = page.substr(open + 1, close - open - 1);
        EXPECT_TRUE(followed.count(keys)) << platform::utf8(keys);
        open = close;
    }
}

}  // namespace
}  // namespace outline_view
