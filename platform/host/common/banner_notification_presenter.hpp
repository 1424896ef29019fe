#pragma once
// How both hosts show notifications: the app counts as in front while the
// application is active, and a notification's banner appears in the key
// window (else the first visible one); its tap goes to the current centre.
// A newer banner replaces the one still showing.

#include <memory>

#include "platform/services/user_notifications/notification_presenter.hpp"

namespace platform {

class NotificationBannerView;
class PlatformContext;

class BannerNotificationPresenter : public NotificationPresenter {
public:
    // Makes one for the installed context (an extension of it) and sets it as
    // the presenter of its centre.
    static BannerNotificationPresenter& install(PlatformContext& context);

    bool appIsActive() const override;
    void showBanner(const DeliveredNotification& notification) override;

private:
    std::weak_ptr<NotificationBannerView> showing_;
};

}  // namespace platform
