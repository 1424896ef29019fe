#include "browser/title_field_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/button.hpp"
#include "browser/menu_view.hpp"
#include "browser/testing/folder_test_support.hpp"
#include "browser/titlebar.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/ui/application.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "support/window_modes.hpp"

namespace browser {
namespace {

class RecordingPathDelegate : public PathViewControllerDelegate {
public:
    MenuView* pathViewPopupMenuView(PathViewController&) override {
        ++menuRequests;
        return menu;
    }
    void pathViewChangedTitle(PathViewController&) override { ++titleChanges; }
    void pathViewReturnKeypressed(PathViewController&) override { ++returns; }
    void pathViewWillChangePath(PathViewController&, const std::string&, const std::string&) override {}
    void pathViewDidChangePath(PathViewController&, const std::string& from, const std::string& to) override {
        moves.push_back(from + " -> " + to);
    }

    MenuView* menu = nullptr;
    int menuRequests = 0, titleChanges = 0, returns = 0;
    std::vector<std::string> moves;
};

// A title controller whose field shows in the pane's title bar.
class TitleFieldControllerTest : public FolderScreenTest {
protected:
    void showTitle(const std::string& path, bool isDirectory) {
        title->setDelegate(&delegate);
        title->setPath(path, isDirectory);
        primary().browserView()->titlebar()->setPathViewWrapper(title->pathViewWrapper(), false);
        settle();
    }
    PathView& field() { return title->titleFieldWrapper()->titleField(); }
    // Edits the whole title to `typed` and ends editing as the user would.
    void retitle(std::u16string_view typed) {
        ASSERT_TRUE(field().becomeFirstResponder());
        field().selectAll(false);
        field().replace(field().selectedRange(), typed);
        field().resignFirstResponder();
        settle();
    }
    bool exists(std::string_view below) const {
        return platform::FileManager::shared().stat(documents(below)).exists;
    }

    std::shared_ptr<TitleFieldController> title = std::make_shared<TitleFieldController>();
    RecordingPathDelegate delegate;
};

TEST_F(TitleFieldControllerTest, EditingTheTitleRenamesTheItemInItsFolder) {
    struct Case {
        const char* name;
        std::u16string typed;
        const char* renamedTo;
    } cases[] = {
        {"a different extension is kept beside the old one", u"notes.md", "notes.md.txt"},
        {"a change of case only", u"List.txt", "List.txt"},
        {"a title of blanks is Untitled, in the same folder", u"   ", "Untitled.txt"},
        {"slashes cannot leave the folder", u"../x", "Untitled...:x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file("Projects/list.txt");
        showTitle(documents("Projects/list.txt"), false);
        EXPECT_EQ(field().text(), u"list");
        retitle(c.typed);
        EXPECT_TRUE(exists(std::string("Projects/") + c.renamedTo));
        EXPECT_FALSE(exists("Projects/list.txt"));
        EXPECT_EQ(takeAlert(), u"(no alert)");
        ASSERT_TRUE(platform::FileManager::shared().remove(documents("Projects")));
        title = std::make_shared<TitleFieldController>();
    }
}

// Names the rename rules would change if the title shown for them were taken as typed.
TEST_F(TitleFieldControllerTest, ATitleLeftAsEditingFoundItRenamesNothing) {
    struct Case {
        const char* name;
        bool isDirectory;
    } cases[] = {
        {".todo.txt", false}, {"draft~2.txt", false}, {"a;b.txt", false},   {"back\\slash.txt", false},
        {" padded .txt", false}, {"readme.txt.txt", false}, {"notes.\xff", false}, {"notes.\xff.txt", false},
        {".hidden", true},     {"old~stuff", true},       {"Archive.old.old", true}, {"trailing ", true},
    };
    for (bool shown : {false, true}) {
        shell::applicationHub().setShowFileExtensions(shown);
        for (const Case& c : cases) {
            // Left untouched, and typed again as it was.
            for (bool retyped : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (shown ? ", extensions shown" : "") + (retyped ? ", retyped" : ""));
                c.isDirectory ? folder(std::string("Projects/") + c.name) : file(std::string("Projects/") + c.name);
                title = std::make_shared<TitleFieldController>();
                showTitle(documents(std::string("Projects/") + c.name), c.isDirectory);
                ASSERT_TRUE(field().becomeFirstResponder());
                if (retyped) {
                    const std::u16string editable = field().text();
                    field().selectAll(false);
                    field().replace(field().selectedRange(), u"");
                    field().insertText(editable);
                }
                field().resignFirstResponder();
                settle();
                auto listed = platform::FileManager::shared().contents(documents("Projects"));
                ASSERT_TRUE(listed);
                ASSERT_EQ(listed->size(), 1u);
                EXPECT_EQ(listed->front().diskName, c.name);
                EXPECT_EQ(title->path(), documents(std::string("Projects/") + c.name));
                EXPECT_EQ(takeAlert(), u"(no alert)");
                ASSERT_TRUE(platform::FileManager::shared().remove(documents("Projects")));
            }
        }
    }
}

TEST_F(TitleFieldControllerTest, EscapeGivesUpTheRenameAndShowsTheOldTitle) {
    file("list.txt");
    showTitle(documents("list.txt"), false);
    ASSERT_TRUE(field().becomeFirstResponder());
    field().selectAll(false);
    field().replace(field().selectedRange(), u"Chores");
    EXPECT_TRUE(platform::Application::shared().handleEscape());
    settle();
    EXPECT_FALSE(field().isFirstResponder());
    EXPECT_EQ(field().text(), u"list");
    EXPECT_TRUE(exists("list.txt"));
    EXPECT_FALSE(exists("Chores.txt"));
    EXPECT_EQ(takeAlert(), u"(no alert)");

    // The same typing ended by Return renames.
    ASSERT_TRUE(field().becomeFirstResponder());
    field().selectAll(false);
    field().replace(field().selectedRange(), u"Chores");
    field().handleKey(u"\r");
    settle();
    EXPECT_TRUE(exists("Chores.txt"));
}

TEST_F(TitleFieldControllerTest, ATakenNameIsHighlightedWhileTypedThenRefusedWithTheOldTitleBack) {
    file("list.txt");
    file("Plans.txt");
    showTitle(documents("list.txt"), false);
    shell::ApplicationViewController& hub = shell::applicationHub();
    ASSERT_TRUE(field().becomeFirstResponder());
    field().selectAll(false);
    field().replace(field().selectedRange(), u"plans");
    EXPECT_EQ(field().textColor(), hub.highlightColor());
    field().resignFirstResponder();
    settle();
    EXPECT_EQ(takeAlert(), u"The name “plans” is already taken or invalid. Please choose a different name.");
    EXPECT_EQ(field().text(), u"list");
    EXPECT_EQ(field().textColor(), shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor()));
    EXPECT_TRUE(exists("list.txt"));
}

TEST_F(TitleFieldControllerTest, TheDocumentsFolderRefusesEveryKeystroke) {
    showTitle(pathController->localRoot(), true);
    ASSERT_TRUE(field().becomeFirstResponder());
    field().insertText(u"x");
    field().insertText(u"y");
    EXPECT_EQ(field().text(), u"Documents");
    settle();
    EXPECT_EQ(takeAlert(), u"The Documents folder can't be renamed. You can rename all files and non-synced folders.");
    EXPECT_EQ(takeAlert(), u"(no alert)") << "one alert while the keystrokes go on";
}

// The inbox's title carries a note that is no part of its name.
TEST_F(TitleFieldControllerTest, TheInboxIsEditedByItsBareName) {
    folder("Inbox");
    showTitle(documents("Inbox"), true);
    EXPECT_EQ(field().text(), u"Inbox  (Read only)");
    ASSERT_TRUE(field().becomeFirstResponder());
    EXPECT_EQ(field().text(), u"Inbox");
    field().resignFirstResponder();
    settle();
    EXPECT_EQ(field().text(), u"Inbox  (Read only)");
    EXPECT_TRUE(exists("Inbox"));
    EXPECT_EQ(takeAlert(), u"(no alert)");
}

TEST_F(TitleFieldControllerTest, ASingleDocumentFromTheSystemBrowserIsRenamedOrTheFailureShown) {
    setMode(shell::WindowModeNewCloud);
    file("single.txt");
    showTitle(documents("single.txt"), false);
    retitle(u"renamed");
    EXPECT_TRUE(exists("renamed.txt"));
    EXPECT_FALSE(exists("single.txt"));
    EXPECT_EQ(takeAlert(), u"(no alert)");

    title = std::make_shared<TitleFieldController>();
    showTitle(documents("vanished.txt"), false);
    retitle(u"other");
    EXPECT_EQ(takeAlert(), u"The document “vanished.txt” could not be found.");
    EXPECT_EQ(field().text(), u"vanished");
    EXPECT_FALSE(exists("other.txt"));
}

TEST_F(TitleFieldControllerTest, ATapOnTheTitleOpensTheItemsMenu) {
    showTitle(pathController->localRoot(), true);
    title->titleFieldWrapper()->popupMenuButton().sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate.menuRequests, 1) << "a delegate with no menu shows nothing";

    delegate.menu = MenuView::sharedInstance().get();
    delegate.menu->removeAllItems();
    delegate.menu->addItem(MenuViewItem::menuViewItem(u"Rename", 1, true));
    title->titleFieldWrapper()->popupMenuButton().sendActions(platform::ControlEvent::TouchUpInside);
    settle();
    EXPECT_TRUE(delegate.menu->isShowing());
    EXPECT_EQ(delegate.menu->anchorView(), &field());
    EXPECT_EQ(delegate.menu->anchorRelativePosition(), 1);

    // While the title is edited, taps reach the field, not the menu button.
    ASSERT_TRUE(field().becomeFirstResponder());
    EXPECT_FALSE(title->titleFieldWrapper()->popupMenuButton().userInteractionEnabled());
    field().resignFirstResponder();
    EXPECT_TRUE(title->titleFieldWrapper()->popupMenuButton().userInteractionEnabled());
}

TEST_F(TitleFieldControllerTest, ReturnTellsTheItemAndEndsEditing) {
    file("Plan.txt");
    showTitle(documents("Plan.txt"), false);
    ASSERT_TRUE(field().becomeFirstResponder());
    field().handleKey(u"\r");
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_FALSE(field().isFirstResponder());
    EXPECT_TRUE(exists("Plan.txt"));
}

TEST_F(TitleFieldControllerTest, TheTitleFollowsTheFileExtensionSetting) {
    file("Hello.txt");
    showTitle(documents("Hello.txt"), false);
    EXPECT_EQ(field().text(), u"Hello");
    const int before = delegate.titleChanges;
    shell::applicationHub().setShowFileExtensions(true);
    EXPECT_EQ(field().text(), u"Hello.txt");
    EXPECT_EQ(delegate.titleChanges, before + 1);
}

}  // namespace
}  // namespace browser
