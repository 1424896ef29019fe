#include "platform/ui/notification_banner_view.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class NotificationBannerViewTest : public UiTestContext {
protected:
    NotificationBannerViewTest() : window(std::make_shared<Window>(Rect(0, 0, 400, 300))), touches(*window, loop()) {
        window->makeKeyAndVisible();
    }
    std::shared_ptr<NotificationBannerView> show(std::u16string body) {
        auto banner = std::make_shared<NotificationBannerView>(u"Call Ann", std::move(body), [this] { ++taps; });
        banner->show(*window);
        settle();
        return banner;
    }
    std::shared_ptr<Window> window;
    TouchInjector touches;
    int taps = 0;
};

TEST_F(NotificationBannerViewTest, SitsAtTheTopAsTallAsItsTextAndLeavesAfterFourSeconds) {
    auto banner = show(u"about the lease");
    EXPECT_EQ(banner->superview(), window.get());
    EXPECT_EQ(banner->frame().origin, (Point{8, 8}));
    EXPECT_EQ(banner->frame().size.width, 384);
    EXPECT_EQ(banner->titleLabel().text(), u"Call Ann");
    EXPECT_EQ(banner->bodyLabel().text(), u"about the lease");
    EXPECT_GT(banner->bodyLabel().frame().minY(), banner->titleLabel().frame().maxY());
    EXPECT_LE(banner->bodyLabel().frame().maxY(), banner->bounds().size.height);
    double twoLines = banner->frame().size.height;
    EXPECT_LT(show(u"")->frame().size.height, twoLines) << "no room is kept for an empty body";

    advanceBy(3.9);
    EXPECT_EQ(banner->superview(), window.get());
    EXPECT_EQ(banner->alpha(), 1);
    advanceBy(0.1);
    EXPECT_TRUE(banner->isDismissing());
    EXPECT_TRUE(animation::isAnimating(*banner)) << "it fades";
    advanceBy(NotificationBannerView::kFadeDuration);
    settle();
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(banner->alpha(), 0);
    EXPECT_EQ(taps, 0);
}

TEST_F(NotificationBannerViewTest, ATapRunsTheActionOnceAndDismissesIt) {
    auto banner = show(u"about the lease");
    std::weak_ptr<NotificationBannerView> weak = banner;
    banner.reset();   // the window keeps it
    touches.tap({100, 20});
    EXPECT_EQ(taps, 1);
    ASSERT_FALSE(weak.expired());
    EXPECT_TRUE(weak.lock()->isDismissing());
    touches.tap({100, 20});
    EXPECT_EQ(taps, 1) << "a fading banner takes no second tap";
    advanceBy(NotificationBannerView::kFadeDuration);
    settle();
    EXPECT_TRUE(weak.expired());
    touches.tap({100, 20});
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace platform
