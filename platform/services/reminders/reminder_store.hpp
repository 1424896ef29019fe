#pragma once
// The reminders store: lists and reminders kept in Library/Reminders.ics of
// the container (reminders_file.hpp), shared with other stores and programs.
//
// Access. The status is the context's, answered by the host (or a test) in
// place of the system's prompt: a request while it is not determined takes
// the set answer and keeps it. Without access the store shows no lists and
// no reminders, and every change fails.
//
// Reading. The lists and reminders a store gives are the file's as it is
// at that moment: what another store or program saved is seen at once.
//
// Changes. A change with commit goes to the file at once, written
// atomically; one without commit is held until commit(). Before writing, a
// file changed by someone else is read again and the held changes are made
// over it, so no one's edits are lost. The file is never written over while
// it cannot be read. After each write, and when a check finds the file
// changed from outside, "EKEventStoreChangedNotification" is posted on main
// with the store as object. The check compares the file's modification and
// change times and size, whenever the system says the file may have changed
// (every kUnwatchedCheckInterval s where it cannot say).
//
// Threads. The store is used on main. requestAccess and fetchReminders
// complete on a background thread, as on the device; callers hop to main.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/services/reminders/reminder.hpp"
#include "platform/services/reminders/reminder_calendar.hpp"
#include "platform/services/reminders/reminders_file.hpp"

namespace platform {

class FileChangeWatch;
class RunLoop;
class Timer;

inline constexpr std::string_view EKEventStoreChangedNotification = "EKEventStoreChangedNotification";

inline constexpr std::string_view EKErrorDomain = "EKErrorDomain";
namespace reminder_error {
inline constexpr std::int64_t NoCalendar = 1, InvalidDueDate = 2, StoreFileUnreadable = 5, NotInStore = 11,
                              PriorityIsInvalid = 26, NotAuthorized = 29, InvalidSource = 30, DateOutOfRange = 31;
}

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class ReminderStore {
public:
    // The container's Library/Reminders.ics.
    ReminderStore();
    explicit ReminderStore(std::string filePath);
    ~ReminderStore();
    ReminderStore(const ReminderStore&) = delete;
    ReminderStore& operator=(const ReminderStore&) = delete;

    // The installed context's status; NotDetermined until set or asked.
    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);
    // What a request answers while the status is not determined (default: granted).
    static void setAccessAnswer(bool granted);

    void requestAccess(std::function<void(bool granted, std::optional<Error>)> completion);

    // As the file holds them now, with this store's held changes.
    std::vector<ReminderCalendar> calendars();
    // The first list (nullopt without access); a store without lists has one titled "Reminders", written with the first change.
    std::optional<ReminderCalendar> defaultCalendarForNewReminders();
    // Gives a new list its id; an empty source becomes the default list's.
    Result<void> saveCalendar(ReminderCalendar& calendar, bool commit);

    // The reminders of those lists (every list when empty), in file order.
    void fetchReminders(std::vector<std::string> calendarIds, std::function<void(std::vector<Reminder>)> completion);
    // Gives a new reminder its id; stamps the completion date of a newly completed one. The title and
    // notes come back as the file keeps them (RemindersFile::keptText).
    Result<void> save(Reminder& reminder, bool commit);
    Result<void> remove(const Reminder& reminder, bool commit);
    // Writes the held changes; on failure they stay held.
    Result<void> commit();

private:
    struct FileStamp {
        bool exists = false;
        std::int64_t mtimeNs = 0, ctimeNs = 0;
        std::uint64_t size = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    // A change to make on the file; false when it no longer applies.
    using Change = std::function<bool(RemindersFile&)>;

    FileStamp stampOnDisk() const;
    // Reads the file again when it changed; true when it did.
    bool refresh();
    void load();
    void ensureDefaultCalendar();
    Result<void> apply(Change change, bool commit);
    Result<void> write();
    void postChanged();
    Result<void> checkAccess() const;

    std::string filePath_;
    RunLoop& loop_;
    RemindersFile file_;
    std::vector<Change> held_;
    FileStamp seen_;
    bool readable_ = true;
    bool notificationQueued_ = false;
    std::string defaultCalendarId_ = RemindersFile::makeIdentifier();
    static constexpr double kUnwatchedCheckInterval = 1.0;
    std::unique_ptr<FileChangeWatch> watch_;
    std::shared_ptr<Timer> timer_;
    LifetimeToken alive_;
};

}  // namespace platform
