#pragma once
// The alarms of a document's items, kept in step with the items as their
// rows are shown. An item with an "@alarm(yyyy-MM-dd HH:mm)" tag has either
// a reminder in the reminders list "Nodewick" (AppleRemindersOption on) or a
// local notification. Showing a row only asks for its item to be looked at:
// the notifications, reminders and tags change on the next run-loop turn,
// never from inside the outline view's layout.
//
// A notification belongs to its item and document: its identifier names the
// document and the item (not the item's text, which edits change and other
// items may share), and its user information maps that identifier to the
// document's path. An item keeps one request while the tree lives; it goes
// when the item loses its alarm, is done, or leaves the tree. Each new tree
// of the document makes the document's requests again from its items, so
// none outlives an edit made elsewhere or in an earlier run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/services/reminders/reminder.hpp"
#include "platform/services/reminders/reminder_calendar.hpp"
#include "platform/services/user_notifications/user_notification.hpp"

namespace platform {
class ReminderStore;
}

namespace document {

// The title of the app's reminders list.
inline constexpr std::u16string_view RemindersListTitle = u"Nodewick";

// The item's content with each of its tags taken out: the text of its
// reminder or notification.
std::u16string contentWithoutTags(const model::Section& item);

class ItemAlarms {
public:
    // `documentPath`: the path a tapped notification opens, read at each
    // scheduling. `isEdited`: whether the item is under the row editor now.
    ItemAlarms(std::function<std::string()> documentPath, std::function<bool(const model::Section&)> isEdited);
    ~ItemAlarms();
    ItemAlarms(const ItemAlarms&) = delete;
    ItemAlarms& operator=(const ItemAlarms&) = delete;

    // Access to the reminders store: known once asked; a request to the
    // user is answered on the main loop.
    bool isAccessToEventStoreGranted() const { return accessGranted_; }
    void updateAuthorizationStatusToAccessEventStore();
    // Refreshes the cached reminders of the list (nothing without access);
    // also run whenever the store changes.
    void fetchReminders();
    const std::vector<platform::Reminder>& reminders() const { return reminders_; }
    // A cached reminder's title ends with the text (and access is granted).
    bool itemHasReminder(std::u16string_view content) const;

    // The row of the item was configured: when it has an alarm or is done,
    // its notification or reminder is brought in step on the next turn.
    void keepInStep(const model::Section& item);
    // The item's alarm goes: its reminder or pending notification, then its
    // "alarm" tag. A done item without alarm loses its reminder or notification.
    void cancelAlarm(model::Section& item);

    // The document's tree was made anew (loaded or merged): items that leave
    // it lose their notifications, and, in notification mode once
    // notifications are allowed, the document's pending requests are made
    // again from the items that have an alarm.
    void documentLoaded(model::Tree& tree);

    // The identifier of the item's notification.
    std::u16string notificationIdentifier(const model::Section& item) const;
    // The item's reminder for the date, saved in the list "Nodewick".
    platform::Result<void> addReminder(const model::Section& item, platform::Date date);
    // The item's notification at the date, replacing its earlier one; the
    // completion comes on the main loop, with the error when it was not scheduled.
    void addNotification(const model::Section& item, platform::Date date,
                         std::function<void(std::optional<platform::Error>)> completion);
    // The item's pending notification goes, if it has one.
    void removeNotification(const model::Section& item);

private:
    platform::ReminderStore& eventStore();
    // Nullopt when the list could not be found or made.
    const std::optional<platform::ReminderCalendar>& calendar();
    void runQueuedUpkeep();
    // The row's upkeep: the item's notification from its alarm tag, unless it is pending as it is.
    void scheduleNotification(const model::Section& item);
    platform::NotificationRequest notificationRequest(const model::Section& item, platform::Date date) const;
    void removedFromTree(const model::TreeChangedSections& changes);
    void keepReminderInStep(model::Section& item);
    // The last cached reminder of the item's alarm; `rowForm` accepts a
    // title that contains the content in the older form.
    const platform::Reminder* reminderForAlarm(const model::Section& item, std::u16string_view alarmValue,
                                               bool rowForm) const;
    const platform::Reminder* reminderForDoneItem(const model::Section& item) const;
    void removeReminder(const platform::Reminder& reminder);

    std::function<std::string()> documentPath_;
    std::function<bool(const model::Section&)> isEdited_;
    std::unique_ptr<platform::ReminderStore> eventStore_;
    std::optional<platform::ReminderCalendar> calendar_;
    bool accessGranted_ = false;
    std::vector<platform::Reminder> reminders_;
    // The items whose rows were configured since the last upkeep, by id, in order.
    std::vector<model::WeakSectionPtr> queued_;
    std::unordered_map<std::string, bool> queuedIDs_;
    // The identifier of each item's pending notification, by the item's id.
    std::unordered_map<std::string, std::u16string> notifications_;
    platform::ObserverToken storeChanged_, treeChanged_;
    platform::LifetimeToken alive_;
};

}  // namespace document
