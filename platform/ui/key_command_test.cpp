#include "platform/ui/key_command.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/key_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include <utility>

#include "platform/foundation/undo_manager.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

constexpr Selector kMoveUp{"moveUp:"};
constexpr Selector kSelectAll{"selectAll:"};
constexpr Selector kCloseDocument{"closeDocument:"};

// Offers commands and performs the actions it is told it can.
class CommandView : public View {
public:
    std::vector<KeyCommand> commands;
    std::vector<Selector> performs;
    std::vector<std::string> performed;
    int asked = 0;
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<KeyCommand> keyCommands() const override {
        ++const_cast<CommandView*>(this)->asked;
        return commands;
    }
    bool canPerformAction(Selector action, const void*) const override {
        return std::find(performs.begin(), performs.end(), action) != performs.end();
    }
    bool perform(Selector action, const void*) override {
        performed.push_back(std::string(action.name()));
        return true;
    }
};

class KeyCommandTest : public UiTestContext {
protected:
    KeyCommandTest() : window(std::make_shared<Window>(Rect(0, 0, 100, 100))), keys(loop()) {
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
        outer = std::make_shared<CommandView>();
        inner = std::make_shared<CommandView>();
        window->rootViewController()->view()->addSubview(outer);
        outer->addSubview(inner);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<CommandView> outer, inner;
    KeyInjector keys;
};

TEST_F(KeyCommandTest, CommandsMatchUpTheChainAndTheFirstAbleResponderPerforms) {
    outer->commands = {{u"a", modifier::Command | modifier::Shift, kSelectAll, u"Select All"},
                       {key::UpArrow, 0, kMoveUp, u""}};
    outer->performs = {kSelectAll};
    inner->performs = {kMoveUp};
    ASSERT_TRUE(inner->becomeFirstResponder());

    EXPECT_TRUE(keys.press(u"A", modifier::Command | modifier::Shift));   // letters in either case
    EXPECT_TRUE(keys.press(key::UpArrow));                                // declared above, performed below
    EXPECT_EQ(outer->performed, (std::vector<std::string>{"selectAll:"}));
    EXPECT_EQ(inner->performed, (std::vector<std::string>{"moveUp:"}));

    EXPECT_FALSE(keys.press(u"a", modifier::Command)) << "Shift is part of the match";
    EXPECT_FALSE(keys.press(u"q", modifier::Command));
    int asked = outer->asked;
    keys.press(u"x");
    EXPECT_EQ(outer->asked, asked + 1) << "the table is asked again for every key";
}

TEST_F(KeyCommandTest, WithoutAFirstResponderTheRootControllerStarts) {
    outer->commands = {{u"w", modifier::Command, kCloseDocument, u"Close"}};
    outer->performs = {kCloseDocument};
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(keys.press(u"w", modifier::Command)) << "the root controller's chain does not pass through its subviews";
    ASSERT_TRUE(outer->becomeFirstResponder());
    EXPECT_TRUE(keys.press(u"w", modifier::Command));
    EXPECT_EQ(outer->performed, (std::vector<std::string>{"closeDocument:"}));
    // A command nobody can perform is passed over.
    inner->commands = {{u"w", modifier::Command, kMoveUp, u""}};
    ASSERT_TRUE(inner->becomeFirstResponder());
    EXPECT_TRUE(keys.press(u"w", modifier::Command));
    EXPECT_EQ(outer->performed, (std::vector<std::string>{"closeDocument:", "closeDocument:"}));
}

TEST_F(KeyCommandTest, ControlCommandsAreHeldAsCtrlShiftOnTheDesktop) {
    outer->commands = {{u"d", modifier::Control, kCloseDocument, u"Date"}};
    outer->performs = {kCloseDocument};
    ASSERT_TRUE(outer->becomeFirstResponder());
    EXPECT_TRUE(keys.press(u"d", modifier::Command | modifier::Shift));   // what the desktop's keyboard sends
    EXPECT_TRUE(keys.press(u"d", modifier::Control));
    EXPECT_FALSE(keys.press(u"d", modifier::Command));
    EXPECT_EQ(outer->performed.size(), 2u);
    EXPECT_EQ(desktopKeyName(u"d", modifier::Control), u"Ctrl+Shift+D");
    EXPECT_EQ(desktopKeyName(key::UpArrow, modifier::Command | modifier::Control), u"Ctrl+Shift+Up");
    EXPECT_EQ(desktopKeyName(u"k", modifier::Command | modifier::Alternate | modifier::Control), u"Ctrl+Alt+Shift+K");
    EXPECT_EQ(desktopKeyName(u"\b", 0), u"Backspace");
}

// Closes itself on Escape while it shows.
class Popup : public View {
public:
    bool showing = true;
    bool closeForEscape() override { return std::exchange(showing, false); }
};

// Answers with an undo manager of its own, as a document's controller does.
class DocumentController : public UIViewController {
public:
    UndoManager* undoManager() const override { return &manager; }
    mutable UndoManager manager;
};

TEST_F(KeyCommandTest, EscapeClosesTheAlertThenThePopupThenEndsTheEditing) {
    Application& app = Application::shared();
    auto field = std::make_shared<TextField>(Rect(0, 0, 80, 20));
    window->rootViewController()->view()->addSubview(field);
    auto popup = std::make_shared<Popup>();
    window->rootViewController()->view()->addSubview(popup);
    ASSERT_TRUE(outer->becomeFirstResponder());
    ASSERT_TRUE(field->becomeFirstResponder());

    int cancelled = 0;
    auto alert = AlertController::make(std::nullopt, u"Saved as UTF-8", AlertStyle::Alert);
    alert->addAction(u"OK", ActionStyle::Default, [&] { ++cancelled; });
    ASSERT_TRUE(window->rootViewController()->present(alert, false));
    settle();
    EXPECT_TRUE(app.handleEscape());
    advanceBy(1);   // the closing animation
    settle();
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_EQ(cancelled, 1) << "an alert's only button is its answer to Escape";
    EXPECT_TRUE(popup->showing);
    EXPECT_TRUE(field->isFirstResponder());

    EXPECT_TRUE(app.handleEscape());
    EXPECT_FALSE(popup->showing);
    EXPECT_TRUE(field->isFirstResponder());

    EXPECT_TRUE(app.handleEscape());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(outer->isFirstResponder()) << "the keys go back where they were before the editing";
    EXPECT_FALSE(app.handleEscape()) << "nothing left to close";

    // An invisible field (the lock screen's digits) could not be clicked into again.
    field->setAlpha(0);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(app.handleEscape());
    EXPECT_TRUE(field->isFirstResponder());
}

// Ends the editing itself on Escape when told to, as a search field's controller ends its search.
class EscapeDelegate : public TextInputDelegate {
public:
    bool takes = false;
    int asked = 0;
    bool escapePressed(TextInput& input) override {
        ++asked;
        if (takes) input.resignFirstResponder();
        return takes;
    }
};

TEST_F(KeyCommandTest, EscapeLetsTheFieldsDelegateEndTheEditingItsOwnWay) {
    Application& app = Application::shared();
    auto field = std::make_shared<TextField>(Rect(0, 0, 80, 20));
    window->rootViewController()->view()->addSubview(field);
    EscapeDelegate delegate;
    field->delegate = &delegate;
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes);
        delegate.takes = takes;
        ASSERT_TRUE(outer->becomeFirstResponder());
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_TRUE(app.handleEscape());
        EXPECT_FALSE(field->isFirstResponder());
        // The window hands the keys back only when it ended the editing.
        EXPECT_EQ(outer->isFirstResponder(), !takes);
    }
    EXPECT_EQ(delegate.asked, 2);
}

TEST_F(KeyCommandTest, UndoActsOnAFieldsOwnTypingElseOnTheWindowsUndoManager) {
    auto document = std::make_shared<DocumentController>();
    window->setRootViewController(document);
    auto field = std::make_shared<TextField>(Rect(0, 0, 80, 20));
    document->view()->addSubview(field);
    settle();
    Application& app = Application::shared();

    int undone = 0;
    document->manager.beginUndoGrouping();
    document->manager.registerUndo(this, [&] { ++undone; });
    document->manager.endUndoGrouping();

    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText(u"milk");
    EXPECT_TRUE(app.canUndo());
    EXPECT_TRUE(app.undo());
    EXPECT_EQ(field->text(), u"");
    EXPECT_EQ(undone, 0) << "typing in a field never undoes the document";
    EXPECT_FALSE(app.undo());
    EXPECT_EQ(undone, 0);
    EXPECT_TRUE(app.redo());
    EXPECT_EQ(field->text(), u"milk");

    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_TRUE(app.canUndo());
    EXPECT_TRUE(app.undo());
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(app.canUndo());
}

TEST_F(KeyCommandTest, TheEditMenusUndoItemsNameTheirStepAndAct) {
    auto document = std::make_shared<DocumentController>();
    window->setRootViewController(document);
    settle();
    Application& app = Application::shared();
    EXPECT_TRUE(app.undoMenuItems().empty()) << "nothing to undo";

    int undone = 0;
    // Like a document's step: undoing it registers its redo.
    std::function<void()> step = [&] {
        ++undone;
        document->manager.registerUndo(this, step);
    };
    document->manager.beginUndoGrouping();
    document->manager.registerUndo(this, step);
    document->manager.setActionName(u"Typing");
    document->manager.endUndoGrouping();
    std::vector<EditMenu::Item> items = app.undoMenuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, u"Undo Typing");
    items[0].action();
    EXPECT_EQ(undone, 1);
    items = app.undoMenuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, u"Redo Typing");
}

// Offers a menu for the Menu key, as the outline view does.
class MenuView : public CommandView, public ContextMenuResponder {
public:
    int menus = 0;
    bool contextMenuRequested(const ContextMenuRequest&) override { return ++menus, true; }
};

TEST_F(KeyCommandTest, WhileAnAlertShowsNoKeyReachesWhatLiesBehindIt) {
    auto document = std::make_shared<DocumentController>();
    window->setRootViewController(document);
    auto view = std::make_shared<MenuView>();
    document->view()->addSubview(view);
    view->commands = {{u"p", modifier::Command, kCloseDocument, u"Print"}, {u"\b", 0, kMoveUp, u"Delete"}};
    view->performs = {kCloseDocument, kMoveUp};
    ASSERT_TRUE(view->becomeFirstResponder());
    settle();
    Application& app = Application::shared();
    int undone = 0;
    document->manager.beginUndoGrouping();
    document->manager.registerUndo(this, [&] { ++undone; });
    document->manager.endUndoGrouping();

    int answered = 0;
    auto alert = AlertController::make(u"Statistics", u"3 tasks", AlertStyle::Alert);
    alert->addAction(u"OK", ActionStyle::Default, [&] { ++answered; });
    // Presented by a controller inside the window, as the document's menus do.
    ASSERT_TRUE(document->present(alert, false));
    settle();
    EXPECT_EQ(app.keyResponder(), alert.get());
    EXPECT_FALSE(keys.press(u"p", modifier::Command));
    EXPECT_FALSE(keys.press(u"\b"));
    EXPECT_FALSE(app.canUndo());
    EXPECT_FALSE(app.undo());
    EXPECT_FALSE(requestContextMenu(*window, std::nullopt));
    EXPECT_TRUE(view->performed.empty());
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(view->menus, 0);
    EXPECT_TRUE(view->isFirstResponder()) << "the keys come back to it when the alert goes";

    ASSERT_TRUE(AlertController::chooseForReturn(*window));
    EXPECT_FALSE(keys.press(u"p", modifier::Command)) << "not while the alert fades out";
    advanceBy(1);
    settle();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(app.keyResponder(), view.get());
    EXPECT_TRUE(keys.press(u"p", modifier::Command));
    EXPECT_EQ(view->performed, (std::vector<std::string>{"closeDocument:"}));
    EXPECT_TRUE(app.undo());
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(requestContextMenu(*window, std::nullopt));
    EXPECT_EQ(view->menus, 1);
}

TEST_F(KeyCommandTest, AScreenPresentedOverTheFirstResponderTakesTheKeysUntilItCloses) {
    auto document = std::make_shared<DocumentController>();
    window->setRootViewController(document);
    auto view = std::make_shared<CommandView>();
    document->view()->addSubview(view);
    view->commands = {{u"\b", 0, kMoveUp, u"Delete"}};
    view->performs = {kMoveUp};
    ASSERT_TRUE(view->becomeFirstResponder());
    document->manager.beginUndoGrouping();
    document->manager.registerUndo(this, [] {});
    document->manager.endUndoGrouping();
    Application& app = Application::shared();

    auto settings = std::make_shared<UIViewController>();
    ASSERT_TRUE(document->present(settings, false));
    settle();
    EXPECT_EQ(app.keyResponder(), settings.get());
    EXPECT_FALSE(keys.press(u"\b"));
    EXPECT_FALSE(app.canUndo());
    // A field on the screen takes the keys as first responder.
    auto field = std::make_shared<TextField>(Rect(0, 0, 80, 20));
    settings->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(app.keyResponder(), field.get());
    ASSERT_TRUE(view->becomeFirstResponder());

    settings->dismiss(false);
    settle();
    EXPECT_EQ(app.keyResponder(), view.get());
    EXPECT_TRUE(keys.press(u"\b"));
    EXPECT_EQ(view->performed, (std::vector<std::string>{"moveUp:"}));
    EXPECT_TRUE(app.canUndo());
}

}  // namespace
}  // namespace platform
