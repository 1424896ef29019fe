#pragma once
// The app's side of the notification centre. Both methods are optional: the
// defaults complete at once, showing nothing.

#include <functional>

#include "platform/services/user_notifications/user_notification.hpp"

namespace platform {

struct UserNotificationDelegate {
    virtual ~UserNotificationDelegate() = default;
    // A notification fired while the app is in front; the completion says how to show it.
    virtual void willPresent(const DeliveredNotification&, std::function<void(PresentationOptions)> completion) {
        completion(presentation_option::None);
    }
    // The user tapped a notification.
    virtual void didReceive(const NotificationResponse&, std::function<void()> completion) { completion(); }
};

}  // namespace platform
