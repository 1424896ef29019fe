#pragma once
// Local notifications: permission, scheduling by calendar trigger, and
// delivery to the app's delegate or to a banner the host shows.
//
// Permission. The desktop has no system prompt: the answer is a setting of
// the centre (granted unless a test refuses), given on a later turn. Until a
// request has been answered yes, adding fails and nothing is delivered.
//
// Scheduling. Pending requests are kept in Library/Notifications.json of the
// container; a damaged file is moved aside and the centre starts empty. One
// run-loop timer waits for the earliest due request. Triggers are read in
// the device's zone as notification_trigger.hpp says: a repeating one fires
// daily and stays pending; a one-shot one leaves the pending list when it
// fires. One whose date has passed at adding is dropped; one that fell due
// while the app was not running leaves the list at start and is delivered,
// dated when it fell due, once a request for permission has been answered yes.
//
// Delivery. With the app in front (or no presenter), the delegate's
// willPresent gets the notification dated with its fire time; when it asks
// for the alert option, the presenter shows a banner. Otherwise the presenter
// shows the banner and the delegate hears nothing. A tap on the banner (or
// simulateTap) gives the delegate's didReceive with the default action.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/services/user_notifications/notification_presenter.hpp"
#include "platform/services/user_notifications/user_notification.hpp"
#include "platform/services/user_notifications/user_notification_delegate.hpp"

namespace platform {

class RunLoop;
class Timer;

inline constexpr std::string_view UNErrorDomain = "UNErrorDomain";
namespace un_error {
inline constexpr std::int64_t NotificationsNotAllowed = 1, InvalidTrigger = 6;
}

class UserNotificationCenter {
public:
    // The installed context's centre, made (and its file read) when first asked for.
    static UserNotificationCenter& current();

    // Keeps its pending requests in `filePath`; runs its timer on the context's loop.
    explicit UserNotificationCenter(std::string filePath);
    ~UserNotificationCenter();
    UserNotificationCenter(const UserNotificationCenter&) = delete;
    UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

    // `options` are presentation_option bits (alert | sound = 6); the desktop
    // grants or refuses them all at once. The completion runs on a later turn.
    void requestAuthorization(std::uint32_t options, std::function<void(bool granted, std::optional<Error>)> completion);
    bool authorizationGranted() const { return granted_; }
    // What the next request is answered.
    void setAuthorizationAnswer(bool granted) { answer_ = granted; }

    UserNotificationDelegate* delegate = nullptr;   // not owned
    NotificationPresenter* presenter = nullptr;      // not owned; set by the host

    // A request with a pending request's identifier replaces it. The
    // completion runs on a later turn: an Error when permission is missing,
    // the trigger is not a real date or time, or the list cannot be saved
    // (nothing changes then).
    void add(NotificationRequest request, std::function<void(std::optional<Error>)> completion = {});
    void removePending(const std::vector<std::u16string>& identifiers);
    void removeAllPending();
    // In the order they were first added.
    std::vector<NotificationRequest> pending() const;
    // The latest deliveries, newest last; one per identifier.
    const std::vector<DeliveredNotification>& delivered() const { return delivered_; }
    static constexpr std::size_t kDeliveredLimit = 32;

    // The user tapped the banner of `notification`.
    void userTapped(const DeliveredNotification& notification);
    // A tap on the delivered notification with that identifier, else on the
    // pending one (dated now); an unknown identifier does nothing.
    void simulateTap(std::u16string identifier);

private:
    struct Scheduled {
        NotificationRequest request;
        Date fireDate;
    };

    void load();
    Result<void> save() const;
    void rearm();
    void fireDue();
    void deliver(const DeliveredNotification& notification);
    void deliverMissed();
    void remember(const DeliveredNotification& notification);
    // Runs `work` on a later turn unless the centre is gone by then.
    void later(std::function<void()> work);

    std::string filePath_;
    RunLoop& loop_;
    bool granted_ = false, answer_ = true;
    std::vector<Scheduled> scheduled_;
    std::vector<DeliveredNotification> delivered_;
    std::vector<DeliveredNotification> missed_;
    std::shared_ptr<Timer> timer_;
    LifetimeToken alive_;
};

}  // namespace platform
