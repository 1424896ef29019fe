#pragma once
// The item alarms the document controller schedules, when they come back: a
// notification that fires while the app is in front shows the app's own
// alert ("Check" opens its document and searches for the item, "Dismiss"
// does nothing) instead of the system's banner; a tap on one opens its
// document the same way, searching it for the item's text (the body).
// Both clear the app icon's badge. A notification's user information maps
// its identifier to the path of its document; one without a path opens nothing.

#include <functional>

#include "platform/services/user_notifications/user_notification.hpp"
#include "shell/receiving_window.hpp"

namespace shell {

class DocumentBrowserProvider;

// Presents the alert over what the window shows, then completes with no
// presentation options.
void presentNotificationInFront(const platform::DeliveredNotification& notification, ReceivingWindow& target,
                                DocumentBrowserProvider* documentBrowser,
                                const std::function<void(platform::PresentationOptions)>& completion);

void answerNotificationResponse(const platform::NotificationResponse& response, ReceivingWindow& target,
                                DocumentBrowserProvider* documentBrowser, const std::function<void()>& completion);

}  // namespace shell
