#include "platform/host/common/banner_notification_presenter.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/host/headless/headless_host.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/notification_banner_view.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

struct TapRecorder : UserNotificationDelegate {
    std::vector<std::u16string> presented, tapped;
    void willPresent(const DeliveredNotification& n, std::function<void(PresentationOptions)> completion) override {
        presented.push_back(n.request.identifier);
        completion(presentation_option::Alert);
    }
    void didReceive(const NotificationResponse& response, std::function<void()> completion) override {
        tapped.push_back(response.notification.request.identifier);
        completion();
    }
};

class BannerNotificationPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = HeadlessHost::make({});
        ASSERT_TRUE(made) << utf8(made.error().localizedDescription);
        host = std::move(*made);
        window = std::make_shared<Window>(Rect(0, 0, 400, 300));
        window->makeKeyAndVisible();
        centre().delegate = &delegate;
        centre().requestAuthorization(presentation_option::Alert, {});
        host->loop().runOneTurn();
    }

    UserNotificationCenter& centre() { return UserNotificationCenter::current(); }
    Application& application() { return host->ui().application(); }

    // Schedules a notification a minute ahead and lets it fire.
    void fire(std::u16string id) {
        NotificationRequest request;
        request.identifier = id;
        request.content.title = id;
        request.trigger = gregorian(Date{host->loop().now() + 60}, TimeZone::device());
        centre().add(std::move(request));
        host->loop().advanceBy(60);
        host->loop().runUntilIdle();
    }

    std::vector<NotificationBannerView*> banners() const {
        std::vector<NotificationBannerView*> found;
        for (const auto& view : window->subviews())
            if (auto* banner = dynamic_cast<NotificationBannerView*>(view.get()); banner && !banner->isDismissing())
                found.push_back(banner);
        return found;
    }

    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<Window> window;
    TapRecorder delegate;
};

TEST_F(BannerNotificationPresenterTest, ShowsBannersInTheKeyWindowWhoseTapReachesTheDelegate) {
    application().setActive(true);
    ASSERT_EQ(application().state(), AppState::Active);
    fire(u"Call Ann");
    EXPECT_EQ(delegate.presented, (std::vector<std::u16string>{u"Call Ann"}));
    ASSERT_EQ(banners().size(), 1u) << "the delegate asked for an alert";
    EXPECT_EQ(banners()[0]->titleLabel().text(), u"Call Ann");

    application().setActive(false);
    fire(u"Pay rent");
    EXPECT_EQ(delegate.presented.size(), 1u) << "behind other windows the delegate is not asked";
    ASSERT_EQ(banners().size(), 1u) << "the newer banner replaces the older";
    banners()[0]->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate.tapped, (std::vector<std::u16string>{u"Pay rent"}));
    EXPECT_TRUE(banners().empty());
}

}  // namespace
}  // namespace platform
