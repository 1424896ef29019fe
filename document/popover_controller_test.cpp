#include "document/popover_controller.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace document {
namespace {

using platform::Rect;

struct CountingDelegate : PopoverControllerDelegate {
    void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissals; }
    int dismissals = 0;
};

class PopoverControllerTest : public platform::UiTestContext {
protected:
    PopoverControllerTest() : UiTestContext("iphone8-12") {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        anchor->setFrame(Rect(100, 100, 40, 30));
        root->view()->addSubview(anchor);
        // Something under the popover that would notice a tap.
        below->setFrame(Rect(0, 500, 375, 100));
        below->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Control&) { ++tapsBelow; });
        root->view()->addSubview(below);
        content->preferredContentSize = {300, 200};
        popover->delegate = &delegate;
        settle();
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::View> anchor = std::make_shared<platform::View>();
    std::shared_ptr<platform::Control> below = std::make_shared<platform::Control>();
    std::shared_ptr<platform::UIViewController> content = std::make_shared<platform::UIViewController>();
    std::shared_ptr<PopoverController> popover = std::make_shared<PopoverController>(content);
    platform::TouchInjector touches{*window, loop()};
    CountingDelegate delegate;
    int tapsBelow = 0;
};

TEST_F(PopoverControllerTest, StaysAPopoverOnAPhoneAnchoredAtItsRectangle) {
    ASSERT_TRUE(popover->presentFromRect(anchor->bounds(), *anchor, platform::arrow_direction::Any, true));
    settle();
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(content->presentingViewController(), root.get());
    EXPECT_FALSE(content->coversScreen());
    EXPECT_EQ(content->view()->frame(), Rect(10, 130, 300, 200));
}

TEST_F(PopoverControllerTest, ATapOutsideClosesItTellsTheDelegateAndReachesNothingBelow) {
    ASSERT_TRUE(popover->presentFromRect(anchor->bounds(), *anchor, platform::arrow_direction::Any, false));
    settle();
    touches.tap({150, 200});   // inside the popover: it stays
    settle();
    EXPECT_TRUE(popover->isPopoverVisible());
    touches.tap({180, 550});
    settle();
    advanceBy(0.5);
    settle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(content->presentingViewController(), nullptr);
    EXPECT_EQ(delegate.dismissals, 1);
    EXPECT_EQ(tapsBelow, 0);
    touches.tap({180, 550});   // closed: taps reach the screen again
    settle();
    EXPECT_EQ(tapsBelow, 1);
    EXPECT_EQ(delegate.dismissals, 1);
}

TEST_F(PopoverControllerTest, DismissingItInCodeTellsNobody) {
    ASSERT_TRUE(popover->presentFromRect(anchor->bounds(), *anchor, platform::arrow_direction::Any, false));
    settle();
    popover->dismissPopover(false);
    settle();
    EXPECT_FALSE(popover->isPopoverVisible());
    touches.tap({180, 550});
    settle();
    EXPECT_EQ(delegate.dismissals, 0);
    EXPECT_EQ(tapsBelow, 1);
}

TEST_F(PopoverControllerTest, ShowsOverWhatTheWindowAlreadyPresentsAndNeedsAWindow) {
    auto sheet = std::make_shared<platform::UIViewController>();
    sheet->modalPresentationStyle = platform::PresentationStyle::FormSheet;
    ASSERT_TRUE(root->present(sheet, false));
    settle();
    ASSERT_TRUE(popover->presentFromRect(anchor->bounds(), *anchor, platform::arrow_direction::Any, false));
    EXPECT_EQ(content->presentingViewController(), sheet.get());

    platform::View loose(Rect(0, 0, 10, 10));
    auto other = std::make_shared<PopoverController>(std::make_shared<platform::UIViewController>());
    EXPECT_FALSE(other->presentFromRect(loose.bounds(), loose, platform::arrow_direction::Any, false));
}

}  // namespace
}  // namespace document
