#include "platform/services/reminders/reminder_store.hpp"

#include <algorithm>

#include "platform/foundation/container.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_change_watch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
namespace {

struct ReminderAccess {
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    bool answer = true;
};

ReminderAccess& access() {
    if (auto* state = context().extension<ReminderAccess>()) return *state;
    return context().setExtension(std::make_unique<ReminderAccess>());
}

Error storeError(std::int64_t code, std::u16string description) {
    return Error{std::string(EKErrorDomain), code, std::move(description), {}};
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool isValidDue(const DateComponents& c) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12) return false;
    int days = kDays[c.month - 1] + (c.month == 2 && isLeapYear(c.year) ? 1 : 0);
    return c.day >= 1 && c.day <= days && c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 &&
           c.second >= 0 && c.second < 60;
}

// The account goes into a parameter of the file, where quotes and control characters cannot stand.
bool isValidSource(std::string_view source) {
    return std::none_of(source.begin(), source.end(),
                        [](char c) { return c == '"' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F; });
}

}  // namespace

ReminderStore::ReminderStore() : ReminderStore(path::append(context().container().root(), "Library/Reminders.ics")) {}

ReminderStore::ReminderStore(std::string filePath) : filePath_(std::move(filePath)), loop_(context().runLoop()) {
    load();
    auto alive = alive_.watch();
    watch_ = std::make_unique<FileChangeWatch>(loop_, filePath_, [this, alive] {
        if (!alive.expired()) refresh();
    });
    // Where the system gives no word of changes (no watch to be had), the file is looked at on a timer.
    if (!watch_->watching())
        timer_ = loop_.scheduleTimer(kUnwatchedCheckInterval, true, [this, alive](Timer&) {
            if (!alive.expired()) refresh();
        });
}

ReminderStore::~ReminderStore() {
    if (timer_) timer_->invalidate();
}

AuthorizationStatus ReminderStore::authorizationStatus() { return access().status; }

void ReminderStore::setAuthorizationStatus(AuthorizationStatus status) { access().status = status; }

void ReminderStore::setAccessAnswer(bool granted) { access().answer = granted; }

void ReminderStore::requestAccess(std::function<void(bool, std::optional<Error>)> completion) {
    auto& state = access();
    if (state.status == AuthorizationStatus::NotDetermined)
        state.status = state.answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    bool granted = state.status == AuthorizationStatus::Authorized;
    dispatchBackground([granted, completion = std::move(completion)] {
        if (completion) completion(granted, std::nullopt);
    });
}

std::vector<ReminderCalendar> ReminderStore::calendars() {
    if (!checkAccess()) return {};
    refresh();
    return file_.calendars();
}

std::optional<ReminderCalendar> ReminderStore::defaultCalendarForNewReminders() {
    auto lists = calendars();
    if (lists.empty()) return std::nullopt;
    return lists.front();
}

Result<void> ReminderStore::saveCalendar(ReminderCalendar& calendar, bool commit) {
    if (auto allowed = checkAccess(); !allowed) return allowed;
    refresh();
    ReminderCalendar saved = calendar;
    if (saved.source.empty()) saved.source = file_.calendars().front().source;
    if (!isValidSource(saved.source))
        return storeError(reminder_error::InvalidSource, u"The list's account name holds a quote or a control character.");
    if (saved.id.empty()) saved.id = RemindersFile::makeIdentifier();
    else if (!file_.hasCalendar(saved.id))
        return storeError(reminder_error::NotInStore, u"The list is not in this reminders store.");
    auto applied = apply(
        [saved](RemindersFile& file) {
            file.putCalendar(saved);
            return true;
        },
        commit);
    if (applied) calendar = std::move(saved);
    return applied;
}

void ReminderStore::fetchReminders(std::vector<std::string> calendarIds,
                                   std::function<void(std::vector<Reminder>)> completion) {
    std::vector<Reminder> found;
    if (checkAccess()) {
        refresh();
        found = file_.reminders();
        if (!calendarIds.empty())
            std::erase_if(found, [&](const Reminder& r) {
                return std::find(calendarIds.begin(), calendarIds.end(), r.calendarId) == calendarIds.end();
            });
    }
    dispatchBackground([found = std::move(found), completion = std::move(completion)]() mutable {
        if (completion) completion(std::move(found));
    });
}

Result<void> ReminderStore::save(Reminder& reminder, bool commit) {
    if (auto allowed = checkAccess(); !allowed) return allowed;
    refresh();
    if (reminder.calendarId.empty() || !file_.hasCalendar(reminder.calendarId))
        return storeError(reminder_error::NoCalendar, u"The reminder has no list of this store.");
    if (reminder.priority < 0 || reminder.priority > 9)
        return storeError(reminder_error::PriorityIsInvalid, u"A reminder's priority lies between 0 and 9.");
    if (reminder.due && !isValidDue(*reminder.due))
        return storeError(reminder_error::InvalidDueDate, u"The reminder's due date is not a real date and time.");
    const auto holdable = [](Date d) { return RemindersFile::canHold(d); };
    if (!std::all_of(reminder.alarms.begin(), reminder.alarms.end(), holdable) ||
        (reminder.completionDate && !holdable(*reminder.completionDate)))
        return storeError(reminder_error::DateOutOfRange, u"A date of the reminder lies outside the years 1 to 9999.");
    bool isNew = reminder.id.empty();
    if (!isNew && !file_.hasReminder(reminder.id))
        return storeError(reminder_error::NotInStore, u"The reminder is not in this reminders store.");

    Reminder saved = reminder;
    if (isNew) saved.id = RemindersFile::makeIdentifier();
    saved.title = RemindersFile::keptText(saved.title);
    if (saved.notes) saved.notes = RemindersFile::keptText(*saved.notes);
    if (!saved.completed) saved.completionDate.reset();
    else if (!saved.completionDate) saved.completionDate = now();
    Date stamp = now();
    // An update whose reminder someone else has removed in the meantime is dropped, not made again.
    auto applied = apply(
        [saved, stamp, isNew](RemindersFile& file) {
            if (!isNew && !file.hasReminder(saved.id)) return false;
            file.putReminder(saved, stamp);
            return true;
        },
        commit);
    if (applied) reminder = std::move(saved);
    return applied;
}

Result<void> ReminderStore::remove(const Reminder& reminder, bool commit) {
    if (auto allowed = checkAccess(); !allowed) return allowed;
    refresh();
    if (reminder.id.empty() || !file_.hasReminder(reminder.id))
        return storeError(reminder_error::NotInStore, u"The reminder is not in this reminders store.");
    std::string id = reminder.id;
    return apply([id](RemindersFile& file) { return file.removeReminder(id); }, commit);
}

Result<void> ReminderStore::commit() {
    if (held_.empty()) return {};
    refresh();
    return write();
}

ReminderStore::FileStamp ReminderStore::stampOnDisk() const {
    FileInfo info = FileManager::shared().stat(filePath_, true);
    if (!info.exists) return {};
    return FileStamp{true, info.mtimeNs, info.ctimeNs, info.size};
}

bool ReminderStore::refresh() {
    if (stampOnDisk() == seen_) return false;
    load();
    postChanged();
    return true;
}

void ReminderStore::load() {
    seen_ = stampOnDisk();
    std::optional<RemindersFile> parsed;
    if (!seen_.exists) {
        parsed = RemindersFile();
    } else if (auto bytes = FileManager::shared().read(filePath_)) {
        parsed = RemindersFile::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    if (!parsed) {
        // Keep the last good state and leave the file for the user; writing now would replace it.
        if (readable_)
            systemLog(u16("The reminders file " + filePath_ +
                          " cannot be read; it is left as it is, and changes are not saved until it can be read."));
        readable_ = false;
        ensureDefaultCalendar();
        return;
    }
    readable_ = true;
    file_ = std::move(*parsed);
    ensureDefaultCalendar();
    // The changes not yet written are made again over what is on disk now.
    std::erase_if(held_, [this](const Change& change) { return !change(file_); });
}

void ReminderStore::ensureDefaultCalendar() {
    if (file_.calendars().empty()) file_.putCalendar(ReminderCalendar{defaultCalendarId_, u"Reminders", "Local"});
}

Result<void> ReminderStore::apply(Change change, bool commit) {
    RemindersFile before = file_;
    if (!change(file_)) return storeError(reminder_error::NotInStore, u"The change no longer applies to this store.");
    held_.push_back(std::move(change));
    if (!commit) return {};
    if (auto written = write(); !written) {
        file_ = std::move(before);
        held_.pop_back();
        return written;
    }
    return {};
}

Result<void> ReminderStore::write() {
    if (!readable_)
        return storeError(reminder_error::StoreFileUnreadable,
                          u16("The reminders file " + filePath_ + " cannot be read, so it is not written over."));
    std::string text = file_.serialize();
    FileManager& files = FileManager::shared();
    if (auto made = files.createDirectory(path::deletingLastComponent(filePath_), true); !made) return made.error();
    auto written =
        files.writeAtomically(filePath_, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written) return written;
    held_.clear();
    seen_ = stampOnDisk();
    postChanged();
    return {};
}

void ReminderStore::postChanged() {
    if (notificationQueued_) return;
    notificationQueued_ = true;
    auto alive = alive_.watch();
    loop_.post([this, alive] {
        if (alive.expired()) return;
        notificationQueued_ = false;
        NotificationCenter::defaultCenter().post(EKEventStoreChangedNotification, this);
    });
}

Result<void> ReminderStore::checkAccess() const {
    if (authorizationStatus() == AuthorizationStatus::Authorized) return {};
    return storeError(reminder_error::NotAuthorized, u"The app has no access to the reminders.");
}

}  // namespace platform
