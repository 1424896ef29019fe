/*
 * Drives a navigation controller in a 320 by 480 window and checks callback order, bar contents,
 * view frames and ownership links. Page controllers write their appearance callbacks to a shared
 * log, which the tests compare with the expected sequence. Time moves only through the test
 * context, so an animated push or pop stays in progress until advanceBy covers its 0.35 s. A
 * separate fixture covers a stack that is in no window.
 */
#include "platform/ui/navigation_controller.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Logs name.callback for the four appearance callbacks. The log is held by reference and has to
// outlive the page.
class Page : public UIViewController {
public:
    Page(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
        title = u16(name_);
    }
    void viewWillAppear(bool) override {
        log_.push_back(name_ + ".willAppear");
        if (!doneOnAppear) return;
        // As the settings screens do: the bar item is set while appearing.
        navigationItem().rightItem = BarButtonItem::system(SystemItem::Done);
    }
    // Set it before the push: it makes the page install a Done item inside viewWillAppear.
    bool doneOnAppear = false;
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class NavigationControllerTest : public UiTestContext {
protected:
    NavigationControllerTest() : window(std::make_shared<Window>(Rect(0, 0, 320, 480))) {
        window->makeKeyAndVisible();
        root = std::make_shared<Page>("root", log);
        nav = std::make_shared<NavigationController>(root);
        window->setRootViewController(nav);
        // Lets the window's first appearance finish; its callbacks are then cleared, so a test's
        // log starts with its own actions.
        settle();
        log.clear();
    }
    // Declared before the pages that write to it, so it is destroyed after them.
    std::vector<std::string> log;
    std::shared_ptr<Window> window;
    std::shared_ptr<Page> root;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationControllerTest, PushAndPopRunTheCallbacksAndShowTheBarItems) {
    EXPECT_EQ(root->navigationController(), nav.get());
    EXPECT_EQ(nav->navigationBar().title(), u"root");
    EXPECT_EQ(nav->navigationBar().leftItem(), nullptr);
    // The tool bar starts hidden, so only the 44 point navigation bar is taken off: 480 - 44 =
    // 436.
    EXPECT_EQ(root->view()->frame(), Rect(0, 44, 320, 436));

    auto detail = std::make_shared<Page>("detail", log);
    int done = 0;
    detail->navigationItem().rightItem = BarButtonItem::system(SystemItem::Done, [&](BarButtonItem&) { ++done; });
    nav->push(detail, true);
    // Only the will-callbacks run during the call; the did-callbacks wait for the transition's
    // end, while the bar already shows the new top.
    EXPECT_EQ(log, (std::vector<std::string>{"root.willDisappear", "detail.willAppear"}));
    EXPECT_EQ(detail->navigationController(), nav.get());
    EXPECT_EQ(nav->navigationBar().title(), u"detail");
    ASSERT_NE(nav->navigationBar().leftItem(), nullptr);
    EXPECT_EQ(nav->navigationBar().leftItem()->title, u"root");   // Back, with the previous title
    EXPECT_EQ(nav->navigationBar().rightItem(), detail->navigationItem().rightItem.get());
    nav->navigationBar().rightItem()->trigger();
    EXPECT_EQ(done, 1);

    // A pop during the transition waits for it.
    EXPECT_EQ(nav->pop(true), nullptr);
    // The waiting pop has not touched the stack yet.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // One step ends the push and starts the queued pop, so the log below holds the push's
    // did-callbacks followed by the pop's will-callbacks.
    advanceBy(0.35);
    EXPECT_EQ(log, (std::vector<std::string>{"root.willDisappear", "detail.willAppear", "root.didDisappear",
                                             "detail.didAppear", "detail.willDisappear", "root.willAppear"}));
    // The root's view returns when the pop starts, not when it ends.
    EXPECT_EQ(root->view()->superview(), nav->view().get());
    advanceBy(0.35);
    EXPECT_EQ(log.back(), "root.didAppear");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The link and the view of the popped page are dropped only at the end of the transition.
    EXPECT_EQ(detail->navigationController(), nullptr);
    EXPECT_EQ(detail->view()->superview(), nullptr);
    EXPECT_EQ(nav->navigationBar().title(), u"root");
}

TEST_F(NavigationControllerTest, BackItemPopsAndLeftItemsOrHidingReplaceIt) {
    auto a = std::make_shared<Page>("a", log);
    auto b = std::make_shared<Page>("b", log);
    nav->push(a, false);
    nav->push(b, false);
    // Unanimated pushes run all four callbacks before returning, with no need to advance the
    // clock.
    EXPECT_EQ(log, (std::vector<std::string>{"root.willDisappear", "a.willAppear", "root.didDisappear",
                                             "a.didAppear", "a.willDisappear", "b.willAppear", "a.didDisappear",
                                             "b.didAppear"}));
    EXPECT_EQ(nav->navigationBar().leftItem()->title, u"a");
    nav->navigationBar().leftItem()->trigger();   // Back
    // Back pops with animation. Letting it end here matters for the later push, which would
    // otherwise be queued.
    advanceBy(0.35);
    EXPECT_EQ(nav->top(), a.get());

    a->navigationItem().hidesBackButton = true;
    // Editing the navigation item does not refresh the bar by itself.
    nav->updateBars();
    EXPECT_EQ(nav->navigationBar().leftItem(), nullptr);
    auto cancel = BarButtonItem::system(SystemItem::Cancel);
    // hidesBackButton is still set, which shows that it suppresses only Back and not the page's
    // own left item.
    a->navigationItem().leftItem = cancel;
    nav->updateBars();
    EXPECT_EQ(nav->navigationBar().leftItem(), cancel.get());

    // The Done item does not exist when the push begins, so it can reach the bar only through the
    // refresh that follows viewWillAppear.
    b->doneOnAppear = true;
    nav->push(b, false);
    ASSERT_NE(nav->navigationBar().rightItem(), nullptr);
    EXPECT_EQ(nav->navigationBar().rightItem()->title, u"Done");
    nav->popToRoot(false);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The middle page is released too, although it was not on top.
    EXPECT_EQ(a->navigationController(), nullptr);
}

TEST_F(NavigationControllerTest, ToolbarShowsTheTopsItemsUnlessHidden) {
    auto edit = BarButtonItem::system(SystemItem::Edit);
    root->toolbarItems = {BarButtonItem::system(SystemItem::FlexibleSpace), edit};
    nav->updateBars();
    EXPECT_TRUE(nav->isToolbarHidden());
    EXPECT_TRUE(nav->toolbar().hidden());
    nav->setToolbarHidden(false, false);
    // The edit item's position is checked below, so pending layout has to run first.
    nav->view()->layoutIfNeeded();
    EXPECT_FALSE(nav->toolbar().hidden());
    EXPECT_EQ(nav->toolbar().items().size(), 2u);
    // Both bars are 44 points high, which leaves 480 - 88 = 392.
    EXPECT_EQ(root->view()->frame(), Rect(0, 44, 320, 480 - 88));
    // The flexible space pushes the item to the right edge.
    EXPECT_NEAR(edit->view()->frame().maxX(), 320 - UIToolbar::kMargin, 1);

    nav->setNavigationBarHidden(true, false);
    // No layout pass is needed here, as hiding the bar sets the frames at once. The content moves
    // up to 0 and still ends above the tool bar.
    EXPECT_EQ(root->view()->frame(), Rect(0, 0, 320, 480 - 44));
}

class NavigationOffScreenTest : public UiTestContext {};

TEST_F(NavigationOffScreenTest, PushesBeforeTheStackShowsRunNoCallbacks) {
    std::vector<std::string> log;
    auto root = std::make_shared<Page>("root", log);
    auto nav = std::make_shared<NavigationController>(root);
    // Animation is asked for, but with no window the push completes within the call.
    nav->push(std::make_shared<Page>("next", log), true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(nav->top()->title, u"next");
    // The stack's view is first loaded here, after the push, so it receives the current top's
    // view, placed below the bars.
    EXPECT_EQ(nav->view()->subviews().front(), nav->top()->view());
}

}  // namespace
}  // namespace platform
