/*
 * Checks the base controller's view loading, title passing and parent link with two small
 * subclasses: one counts loadView calls, the other poses as a navigation stack and records the
 * titles it receives. Parent chains are linked by hand, with no real stack involved.
 */
#include "shell/view_controller.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/ui/ui_test_context.hpp"

namespace shell {
namespace {

class CountingController : public ViewController {
public:
    void loadView() override {
        ++loads;
        ViewController::loadView();
    }
    int loads = 0;
};

class RecordingBrowser : public ViewController {
public:
    bool isBrowserViewController() const override { return true; }
    void setTitle(const std::u16string& title) override {
        // Recorded before the base compares titles, so a repeated title sent to the stack would
        // show as a second entry.
        received.push_back(title);
        // The base call carries the title further up; without it the outer stack would receive
        // nothing.
        ViewController::setTitle(title);
    }
    std::vector<std::u16string> received;
};

class ViewControllerTest : public platform::UiTestContext {};

TEST_F(ViewControllerTest, ViewIsMadeOnceOnFirstUse) {
    auto controller = std::make_shared<CountingController>();
    EXPECT_FALSE(controller->viewIfLoaded());
    auto first = controller->view();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, controller->view());
    EXPECT_EQ(1, controller->loads);

    auto replacement = std::make_shared<platform::View>();
    // A view set from outside takes the loaded one's place, and as the stored view is not null,
    // loadView does not run again.
    controller->setView(replacement);
    EXPECT_EQ(replacement, controller->view());
    EXPECT_EQ(1, controller->loads);
}

TEST_F(ViewControllerTest, TitleWithoutNavigationStackIsOnlyStored) {
    auto controller = std::make_shared<ViewController>();
    // No title at all, which is a different state from an empty one.
    EXPECT_FALSE(controller->title());
    EXPECT_FALSE(controller->browserViewController());
    controller->setTitle(u"Inbox");
    EXPECT_EQ(u"Inbox", controller->title().value());
}

TEST_F(ViewControllerTest, ChangedTitleReachesNearestNavigationStackOnce) {
    auto outer = std::make_shared<RecordingBrowser>();
    auto browser = std::make_shared<RecordingBrowser>();
    auto middle = std::make_shared<ViewController>();
    auto item = std::make_shared<ViewController>();
    browser->setParentViewController(outer);
    middle->setParentViewController(browser);
    // The chain upward is item, middle, browser, outer. middle is no stack, so the search passes
    // it and stops at browser.
    item->setParentViewController(middle);
    EXPECT_EQ(browser, item->browserViewController());

    item->setTitle(u"Plans");
    // Equals the stored title and stops in item. The empty title after it differs from the stored
    // one and is passed on, so three calls leave two entries.
    item->setTitle(u"Plans");
    item->setTitle(u"");
    EXPECT_EQ((std::vector<std::u16string>{u"Plans", u""}), browser->received);
    // The stack's own new title goes on to the stack above it.
    EXPECT_EQ((std::vector<std::u16string>{u"Plans", u""}), outer->received);
}

TEST_F(ViewControllerTest, ParentLinkDoesNotOwnAndClearsWhenParentGoes) {
    auto item = std::make_shared<ViewController>();
    {
        // The only owning reference: leaving the block destroys the parent, and the item's weak
        // link then gives null.
        auto browser = std::make_shared<RecordingBrowser>();
        item->setParentViewController(browser);
        EXPECT_EQ(browser, item->parentViewController());
    }
    EXPECT_FALSE(item->parentViewController());
    EXPECT_FALSE(item->browserViewController());
    item->setTitle(u"Alone");
    EXPECT_EQ(u"Alone", item->title().value());
}

TEST_F(ViewControllerTest, BaseDefaults) {
    ViewController controller;
    EXPECT_TRUE(controller.toolbarItems().empty());
    EXPECT_TRUE(controller.canPerformAction(platform::Selector("anything:"), nullptr));
}

}  // namespace
}  // namespace shell
