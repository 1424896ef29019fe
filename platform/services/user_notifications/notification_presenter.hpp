#pragma once
// The host's side of the notification centre: whether the app is in front,
// and a banner for a delivered notification. The centre knows nothing of
// windows; the host shows the banner and reports its tap back.

#include "platform/services/user_notifications/user_notification.hpp"

namespace platform {

class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    virtual bool appIsActive() const = 0;
    virtual void showBanner(const DeliveredNotification& notification) = 0;
};

}  // namespace platform
