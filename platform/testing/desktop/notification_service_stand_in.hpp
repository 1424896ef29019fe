#pragma once
// For program tests: the desktop's notification service on a DesktopSession's
// bus, played by a stand-in that records what a program shows and lets the
// test choose one of a notification's actions as its user would.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/desktop/desktop_session.hpp"

namespace platform::desktop {

class NotificationServiceStandIn {
public:
    // What one Notify call asked to show.
    struct Notification {
        std::uint32_t id = 0;
        std::string appName, summary, body;
        // Pairs of an action's key and its label, in order.
        std::vector<std::string> actions;
        // Each hint's value as text.
        std::map<std::string, std::string> hints;
    };

    // Starts the stand-in on `session`'s bus; throws when it cannot own the service's name.
    explicit NotificationServiceStandIn(DesktopSession& session);

    // Every notification shown so far, oldest first.
    std::vector<Notification> notifications() const;
    // Waits until `count` notifications were shown; false when `seconds` ran out first.
    bool waitForNotifications(std::size_t count, double seconds = 10) const;
    // The user picks the action `key` of notification `id` (the service closes it afterwards).
    void invokeAction(std::uint32_t id, const std::string& key) const;

private:
    DesktopSession* session_;
    std::string record_;
    std::unique_ptr<Process> process_;
};

}  // namespace platform::desktop
