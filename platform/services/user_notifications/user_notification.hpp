#pragma once
// What an app schedules with the notification centre and what comes back
// when a notification is delivered or tapped.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/date.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

// Bits, shared by the presentation options and the authorisation options.
using PresentationOptions = std::uint32_t;
namespace presentation_option {
inline constexpr PresentationOptions None = 0, Badge = 1, Sound = 2, Alert = 4;
}

// The action of a plain tap on a notification.
inline constexpr std::string_view UNNotificationDefaultActionIdentifier = "com.apple.UNNotificationDefaultActionIdentifier";

struct NotificationContent {
    std::u16string title, body;
    Dict userInfo;
    bool defaultSound = false;
    friend bool operator==(const NotificationContent&, const NotificationContent&) = default;
};

struct NotificationRequest {
    std::u16string identifier;
    NotificationContent content;
    // Gregorian components in the device's zone; see UserNotificationCenter for how they fire.
    DateComponents trigger;
    bool repeats = false;
    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

struct DeliveredNotification {
    NotificationRequest request;
    Date date;   // when it fired
};

struct NotificationResponse {
    DeliveredNotification notification;
    std::string actionIdentifier;
};

}  // namespace platform
