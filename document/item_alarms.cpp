#include "document/item_alarms.hpp"

#include <algorithm>

#include "document/document_defaults.hpp"
#include "model/change_batch.hpp"
#include "model/section.hpp"
#include "model/tag.hpp"
#include "outline_view/default_tags.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/reminders/reminder_store.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "support/shared_string_flags.hpp"

namespace document {
namespace {

constexpr std::u16string_view kAlarm = u"alarm";
constexpr std::u16string_view kDone = u"done";
constexpr std::u16string_view kPriority = u"priority";

bool remindersMode() { return platform::UserDefaults::standard().boolean(AppleRemindersOption); }

bool contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

const platform::DateFormatter& alarmFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyy-MM-dd HH:mm");
    return formatter;
}

// The 12-hour form older alarm values were written in.
const platform::DateFormatter& olderAlarmFormatter() {
    static const platform::DateFormatter formatter = platform::DateFormatter::fixed("yyyy-MM-dd, hh:mm:ss a");
    return formatter;
}

platform::Date dueDate(const platform::DateComponents& due) { return platform::date(due, platform::TimeZone::device()); }

// "1"-"4" high, "5" medium, "6"-"9" low, anything else none.
int reminderPriority(const model::Section& item) {
    std::optional<model::Tag> tag = item.tagWithOnlyName(kPriority);
    const std::u16string value = tag && tag->value() ? *tag->value() : u"";
    if (value.size() != 1 || value[0] < u'1' || value[0] > u'9') return 0;
    if (value[0] <= u'4') return 1;
    return value[0] == u'5' ? 5 : 9;
}

// The note under the item, else the note after it.
std::optional<std::u16string> reminderNotes(const model::Section& item) {
    if (const model::Section* child = item.firstChild(); child && child->type() == model::SectionTypeNote)
        return child->content();
    if (const model::Section* next = item.nextSibling(); next && next->type() == model::SectionTypeNote)
        return next->content();
    return std::nullopt;
}

}  // namespace

std::u16string contentWithoutTags(const model::Section& item) {
    std::u16string content = item.content();
    for (const model::Tag& tag : item.tags())
        if (std::optional<std::u16string> without = tag.contentByRemovingTag(content)) content = std::move(*without);
    return content;
}

ItemAlarms::ItemAlarms(std::function<std::string()> documentPath, std::function<bool(const model::Section&)> isEdited)
    : documentPath_(std::move(documentPath)), isEdited_(std::move(isEdited)) {}

ItemAlarms::~ItemAlarms() = default;

platform::ReminderStore& ItemAlarms::eventStore() {
    if (!eventStore_) {
        eventStore_ = std::make_unique<platform::ReminderStore>();
        storeChanged_ = platform::NotificationCenter::defaultCenter().observe(
            std::string(platform::EKEventStoreChangedNotification), eventStore_.get(),
            [this](const platform::Notification&) { fetchReminders(); });
    }
    return *eventStore_;
}

void ItemAlarms::updateAuthorizationStatusToAccessEventStore() {
    switch (platform::ReminderStore::authorizationStatus()) {
    case platform::AuthorizationStatus::Restricted:
    case platform::AuthorizationStatus::Denied:
        accessGranted_ = false;
        break;
    case platform::AuthorizationStatus::Authorized:
        accessGranted_ = true;
        break;
    case platform::AuthorizationStatus::NotDetermined:
        eventStore().requestAccess([this, alive = alive_.watch()](bool granted, std::optional<platform::Error>) {
            platform::dispatchMain([this, alive, granted] {
                if (!alive.expired()) accessGranted_ = granted;
            });
        });
        break;
    }
}

const platform::ReminderCalendar& ItemAlarms::calendar() {
    if (!calendar_) {
        for (const platform::ReminderCalendar& list : eventStore().calendars())
            if (list.title == RemindersListTitle) {
                calendar_ = list;
                break;
            }
    }
    if (!calendar_) {
        platform::ReminderCalendar list;
        list.title = std::u16string(RemindersListTitle);
        if (auto standard = eventStore().defaultCalendarForNewReminders()) list.source = standard->source;
        (void)eventStore().saveCalendar(list, true);
        calendar_ = list;
    }
    return *calendar_;
}

void ItemAlarms::fetchReminders() {
    if (!accessGranted_) return;
    eventStore().fetchReminders({calendar().id}, [this, alive = alive_.watch()](std::vector<platform::Reminder> found) {
        platform::dispatchMain([this, alive, found = std::move(found)]() mutable {
            if (!alive.expired()) reminders_ = std::move(found);
        });
    });
}

bool ItemAlarms::itemHasReminder(std::u16string_view content) const {
    if (!accessGranted_) return false;
    return std::any_of(reminders_.begin(), reminders_.end(), [&](const platform::Reminder& reminder) {
        return reminder.title.size() >= content.size() &&
               std::u16string_view(reminder.title).substr(reminder.title.size() - content.size()) == content;
    });
}

void ItemAlarms::keepInStep(const model::Section& item) {
    // Every laid-out row comes here: most lines have neither tag, and their tags need no parsing.
    const std::u16string& content = item.content();
    if (content.find(u"@alarm") == std::u16string::npos && content.find(u"@done") == std::u16string::npos) return;
    if (!item.tagWithOnlyName(kAlarm) && !outline_view::isDone(item)) return;
    if (!queuedIDs_.emplace(item.uniqueID(), true).second) return;
    if (queued_.empty())
        platform::RunLoop::main().post([this, alive = alive_.watch()] {
            if (!alive.expired()) runQueuedUpkeep();
        });
    queued_.push_back(std::const_pointer_cast<model::Section>(item.shared_from_this()));
}

void ItemAlarms::runQueuedUpkeep() {
    std::vector<std::weak_ptr<model::Section>> queued = std::exchange(queued_, {});
    queuedIDs_.clear();
    const bool reminders = remindersMode();
    for (const auto& weak : queued) {
        model::SectionPtr item = weak.lock();
        // Gone from its outline meanwhile.
        if (!item || !item->tree()) continue;
        const bool hasAlarm = item->tagWithOnlyName(kAlarm).has_value();
        if (reminders) {
            if (hasAlarm && accessGranted_) keepReminderInStep(*item);
            continue;
        }
        const bool edited = isEdited_ && isEdited_(*item);
        if (hasAlarm && !edited && !itemHasReminder(item->content())) scheduleNotification(*item);
        if ((hasAlarm && edited) || outline_view::isDone(*item))
            platform::UserNotificationCenter::current().removePending({item->content()});
    }
}

void ItemAlarms::scheduleNotification(const model::Section& item) {
    std::optional<model::Tag> alarm = item.tagWithOnlyName(kAlarm);
    std::optional<platform::Date> date = alarmFormatter().parse(alarm && alarm->value() ? *alarm->value() : u"");
    if (!date) return;
    platform::NotificationRequest request;
    request.identifier = item.content();
    const model::Section* parent = item.parent();
    request.content.title = parent ? parent->typeAsString().value_or(u"") : u"";
    request.content.body = contentWithoutTags(item);
    request.content.userInfo.emplace(platform::utf8(item.content()),
                                     platform::Value(platform::u16(documentPath_ ? documentPath_() : "")));
    request.content.defaultSound = true;
    request.trigger = platform::gregorian(*date, platform::TimeZone::device());
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    // Rows are shown again and again; the same request need not be stored again.
    for (const platform::NotificationRequest& pending : center.pending())
        if (pending == request) return;
    center.add(std::move(request));
}

const platform::Reminder* ItemAlarms::reminderForAlarm(const model::Section& item, std::u16string_view alarmValue,
                                                       bool rowForm) const {
    const std::u16string text = platform::trimWhitespaceAndNewlines(contentWithoutTags(item));
    const std::u16string value = platform::trimWhitespaceAndNewlines(alarmValue);
    const platform::Reminder* match = nullptr;
    for (const platform::Reminder& reminder : reminders_) {
        if (!reminder.due) continue;
        const platform::Date due = dueDate(*reminder.due);
        if (contains(reminder.title, kAlarm)) {
            const bool titleFits = rowForm ? contains(reminder.title, item.content()) : reminder.title == item.content();
            if (olderAlarmFormatter().string(due) == alarmValue && titleFits) match = &reminder;
        } else if (platform::trimWhitespaceAndNewlines(alarmFormatter().string(due)) == value &&
                   platform::trimWhitespaceAndNewlines(reminder.title) == text) {
            match = &reminder;
        }
    }
    return match;
}

const platform::Reminder* ItemAlarms::reminderForDoneItem(const model::Section& item) const {
    const std::u16string text = contentWithoutTags(item);
    const platform::Reminder* match = nullptr;
    for (const platform::Reminder& reminder : reminders_)
        if (contains(reminder.title, kAlarm) ? contains(reminder.title, text) : reminder.title == text) match = &reminder;
    return match;
}

void ItemAlarms::removeReminder(const platform::Reminder& reminder) {
    // A failed removal leaves the reminder where it is.
    (void)eventStore().remove(reminder, true);
}

void ItemAlarms::keepReminderInStep(model::Section& item) {
    std::optional<model::Tag> alarm = item.tagWithOnlyName(kAlarm);
    const std::u16string value = alarm && alarm->value() ? *alarm->value() : u"";
    const platform::Reminder* found = reminderForAlarm(item, value, true);
    if (!found) return;
    platform::Reminder reminder = *found;
    if (reminder.completed) {
        if (outline_view::isDone(item) ||
            shell::sharedStringFlags().DoNotReadAppleReminders != shell::AppleRemindersShouldReadValue)
            return;
        removeReminder(reminder);
        std::optional<std::u16string> day;
        if (platform::UserDefaults::standard().boolean(AddDateToDoneTagKey))
            day = model::Tag::tagDateFormatter().string(platform::now());
        model::ChangeBatch batch(item.tree());
        item.addTag(model::Tag::tagWithName(std::u16string(kDone), day));
        if (alarm) item.removeTag(*alarm);
        return;
    }
    const int priority = reminderPriority(item);
    std::optional<std::u16string> notes = reminderNotes(item);
    if (reminder.priority == priority && reminder.notes == notes) return;
    reminder.priority = priority;
    reminder.notes = std::move(notes);
    (void)eventStore().save(reminder, true);
}

void ItemAlarms::cancelAlarm(model::Section& item) {
    std::optional<model::Tag> alarm = item.tagWithOnlyName(kAlarm);
    const bool reminders = remindersMode();
    if (alarm) {
        if (reminders) {
            if (const platform::Reminder* reminder = reminderForAlarm(item, alarm->value().value_or(u""), false))
                removeReminder(*reminder);
        } else {
            platform::UserNotificationCenter::current().removePending({item.content()});
        }
        item.removeTag(*alarm);
        return;
    }
    if (!item.tagWithOnlyName(kDone)) return;
    if (!reminders) {
        platform::UserNotificationCenter::current().removePending({item.content()});
    } else if (const platform::Reminder* reminder = reminderForDoneItem(item)) {
        removeReminder(*reminder);
    }
}

}  // namespace document
