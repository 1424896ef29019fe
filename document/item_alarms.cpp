/*
 * Matches each item's alarm tag with either a reminder or a pending local notification, the kind
 * being chosen by one user default. A shown row enters through keepInStep, which only queues the
 * item; runQueuedUpkeep later compares its tags with the stored state and adds, updates or
 * removes. Reminders are looked up in reminders_, a cache that a fetch replaces later on the main
 * loop, so access has to be known before a fetch has any effect. Notifications are tracked in
 * notifications_, which removal depends on. Callbacks that touch the object after a wait check
 * alive_ first, since the document may have closed meanwhile.
 */
#include "document/item_alarms.hpp"

#include <algorithm>

#include "document/alarm_tag.hpp"
#include "document/document_defaults.hpp"
#include "model/change_batch.hpp"
#include "model/section.hpp"
#include "model/tag.hpp"
#include "outline_view/default_tags.hpp"
#include "platform/foundation/path_value.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/reminders/reminder_store.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "support/shared_string_flags.hpp"

namespace document {
namespace {

constexpr std::u16string_view kAlarm = AlarmTagName;
constexpr std::u16string_view kDone = u"done";
constexpr std::u16string_view kPriority = u"priority";

// Read from the defaults at each call, so a changed setting counts from the next operation on.
bool remindersMode() { return platform::UserDefaults::standard().boolean(AppleRemindersOption); }

bool contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

// The inverse of the split into components in addReminder: both use the device's time zone, so a
// due date written there reads back as the same moment.
platform::Date dueDate(const platform::DateComponents& due) { return platform::date(due, platform::TimeZone::device()); }

// "1"-"4" high, "5" medium, "6"-"9" low, anything else none.
int reminderPriority(const model::Section& item) {
    std::optional<model::Tag> tag = item.tagWithOnlyName(kPriority);
    // A missing tag and a tag without a value both become the empty string, which the length check
    // below turns into 0.
    const std::u16string value = tag && tag->value() ? *tag->value() : u"";
    // Just one digit counts: "10" fails on its length and "0" on its range, and both give 0.
    // "@priority(3)" gives 1, "@priority(5)" gives 5 and "@priority(7)" gives 9.
    if (value.size() != 1 || value[0] < u'1' || value[0] > u'9') return 0;
    if (value[0] <= u'4') return 1;
    return value[0] == u'5' ? 5 : 9;
}

// The note under the item, else the note after it.
std::optional<std::u16string> reminderNotes(const model::Section& item) {
    // Only the first child is looked at. If it is not a note, the search goes on to the next
    // sibling, even when a later child is one.
    if (const model::Section* child = item.firstChild(); child && child->type() == model::SectionTypeNote)
        return child->content();
    if (const model::Section* next = item.nextSibling(); next && next->type() == model::SectionTypeNote)
        return next->content();
    return std::nullopt;
}

}  // namespace

std::u16string contentWithoutTags(const model::Section& item) {
    std::u16string content = item.content();
    // Each tag is taken out of what the earlier removals left. A tag that gives no result leaves
    // the text as it stands.
    for (const model::Tag& tag : item.tags())
        if (std::optional<std::u16string> without = tag.contentByRemovingTag(content)) content = std::move(*without);
    return content;
}

// Either function may be empty: without documentPath the path counts as empty, and without
// isEdited no item counts as being edited.
ItemAlarms::ItemAlarms(std::function<std::string()> documentPath, std::function<bool(const model::Section&)> isEdited)
    : documentPath_(std::move(documentPath)), isEdited_(std::move(isEdited)) {}

// Defined here because the header only forward-declares ReminderStore, and destroying the
// unique_ptr needs the complete type.
ItemAlarms::~ItemAlarms() = default;

platform::ReminderStore& ItemAlarms::eventStore() {
    // The store is made on first use, together with its one observer, which listens for changes
    // posted by this store alone.
    if (!eventStore_) {
        eventStore_ = std::make_unique<platform::ReminderStore>();
        storeChanged_ = platform::NotificationCenter::defaultCenter().observe(
            std::string(platform::EKEventStoreChangedNotification), eventStore_.get(),
            [this](const platform::Notification&) { fetchReminders(); });
    }
    return *eventStore_;
}

// With an answer already known this only sets the flag, so the caller has to run fetchReminders
// afterwards. While the user has yet to answer, the flag keeps its value and the callback does the
// fetch itself.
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
            // The life check sits inside the dispatched block because the object can still go
            // between the answer and the main-loop turn.
            platform::dispatchMain([this, alive, granted] {
                if (alive.expired()) return;
                accessGranted_ = granted;
                // The fetch at loading came before the answer and found no access.
                if (granted) fetchReminders();
            });
        });
        break;
    }
}

// The first list with the title wins, so documents that are open together settle on the same one.
// Once found or made, the list is kept and not looked up again.
const std::optional<platform::ReminderCalendar>& ItemAlarms::calendar() {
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
        // The new list joins the source of the default reminders list. Without a default list the
        // source is left as constructed.
        if (auto standard = eventStore().defaultCalendarForNewReminders()) list.source = standard->source;
        // A list that could not be saved has no id: it is looked for again next time.
        if (eventStore().saveCalendar(list, true)) calendar_ = list;
    }
    return calendar_;
}

void ItemAlarms::fetchReminders() {
    // Access is tested first because calendar() may create the list as a side effect, which must
    // not be tried without access.
    if (!accessGranted_ || !calendar()) return;
    eventStore().fetchReminders({calendar()->id}, [this,
                                                   alive = alive_.watch()](std::vector<platform::Reminder> found) {
        // The whole cache is replaced at once, so pointers into reminders_ obtained earlier are
        // invalid after this. The lambda is mutable so that the result can be moved instead of
        // copied.
        platform::dispatchMain([this, alive, found = std::move(found)]() mutable {
            if (!alive.expired()) reminders_ = std::move(found);
        });
    });
}

bool ItemAlarms::itemHasReminder(std::u16string_view content) const {
    if (!accessGranted_) return false;
    return std::any_of(reminders_.begin(), reminders_.end(), [&](const platform::Reminder& reminder) {
        // The length check comes first because the subtraction is unsigned: a title of 3
        // characters against a text of 8 would wrap around and make substr throw. A title "Please
        // call Ann" matches the text "call Ann".
        return reminder.title.size() >= content.size() &&
               std::u16string_view(reminder.title).substr(reminder.title.size() - content.size()) == content;
    });
}

void ItemAlarms::keepInStep(const model::Section& item) {
    // Every laid-out row comes here: most lines have neither tag, and their tags need no parsing.
    const std::u16string& content = item.content();
    // An item with a recorded notification is queued even when it has no tag left, as that is how
    // a typed-away alarm gets its request removed.
    const bool hasNotification = !notifications_.empty() && notifications_.contains(item.uniqueID());
    if (!hasNotification) {
        if (content.find(u"@alarm") == std::u16string::npos && content.find(u"@done") == std::u16string::npos) return;
        // The text search is only a cheap filter: "@alarming" passes it, and the parsed tags then
        // decide.
        if (!item.tagWithOnlyName(kAlarm) && !outline_view::isDone(item)) return;
    }
    // The insertion fails for an id that is already waiting, so a row configured several times in
    // one turn is looked at once.
    if (!queuedIDs_.emplace(item.uniqueID(), true).second) return;
    // Only the first item of a batch posts the upkeep. The test must come before the push below,
    // or the queue would never be empty here and nothing would be posted.
    if (queued_.empty())
        platform::RunLoop::main().post([this, alive = alive_.watch()] {
            if (!alive.expired()) runQueuedUpkeep();
        });
    // A weak pointer, so the queue does not keep a deleted item alive. The const is cast away
    // because the upkeep may change the item's tags.
    queued_.push_back(const_cast<model::Section&>(item).weak_from_this());
}

void ItemAlarms::runQueuedUpkeep() {
    // Both containers are emptied before any work is done. Changing tags can lead to rows being
    // configured again, and those calls then start a new batch with its own post instead of
    // altering the vector being walked.
    std::vector<model::WeakSectionPtr> queued = std::exchange(queued_, {});
    queuedIDs_.clear();
    // Read once, so that all items of a batch are handled in the same mode.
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
        // An item under the row editor is not scheduled and loses its request below, until a later
        // upkeep finds it no longer edited.
        const bool edited = isEdited_ && isEdited_(*item);
        // An item that already has a matching reminder gets no notification on top. The removal
        // has to follow this step: a done item that still has its alarm passes both conditions and
        // must end without a request.
        if (hasAlarm && !edited && !itemHasReminder(item->content())) scheduleNotification(*item);
        // An item whose alarm was typed away keeps no request either.
        if (!hasAlarm || edited || outline_view::isDone(*item)) removeNotification(*item);
    }
}

namespace {

// The path as text of its own: one that is not UTF-8 has its bytes above ASCII and "%" escaped
// behind a leading "%", so that two such paths, or one and a UTF-8 path, never name alike.
std::u16string pathIdentifier(const std::string& path) {
    if (std::optional<std::u16string> text = platform::u16Strict(platform::BytesView(
            reinterpret_cast<const std::uint8_t*>(path.data()), path.size()))) return *text;
    // "/docs/Caf" followed by the byte E9 and ".txt" becomes "%/docs/Caf%E9.txt", while a file
    // really named "Caf%E9.txt" is valid UTF-8 and was returned unchanged above.
    std::string escaped = "%";
    // The bytes are read as unsigned: where char is signed, E9 would be negative, pass the ASCII
    // test and be copied unescaped.
    for (unsigned char c : path) {
        // "%" is escaped too, as "%25", so that a literal "%E9" in such a path differs from the
        // escaped byte E9.
        if (c < 0x80 && c != '%') {
            escaped += static_cast<char>(c);
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        // The high and low four bits give one digit each: E9 splits into 14 and 9, hence "E" and
        // "9".
        escaped += {'%', kHex[c >> 4], kHex[c & 0xF]};
    }
    return platform::u16(escaped);
}

}  // namespace

std::u16string ItemAlarms::notificationIdentifier(const model::Section& item) const {
    return pathIdentifier(documentPath_ ? documentPath_() : std::string()) + u"#" + platform::u16(item.uniqueID());
}

platform::NotificationRequest ItemAlarms::notificationRequest(const model::Section& item, platform::Date date) const {
    platform::NotificationRequest request;
    request.identifier = notificationIdentifier(item);
    const model::Section* parent = item.parent();
    // The title is the type name of the parent, and empty when there is no parent or it has no
    // such name.
    request.content.title = parent ? parent->typeAsString().value_or(u"") : u"";
    request.content.body = contentWithoutTags(item);
    // Keyed by the request's own identifier, because documentLoaded looks the path up under that
    // key to recognise the document's requests.
    request.content.userInfo.emplace(platform::utf8(request.identifier),
                                     platform::pathValue(documentPath_ ? documentPath_() : ""));
    request.content.defaultSound = true;
    request.trigger = platform::gregorian(date, platform::TimeZone::device());
    return request;
}

void ItemAlarms::scheduleNotification(const model::Section& item) {
    std::optional<model::Tag> alarm = item.tagWithOnlyName(kAlarm);
    std::optional<platform::Date> date = alarmDateFormatter().parse(alarm && alarm->value() ? *alarm->value() : u"");
    // An alarm whose value is not a date cannot be scheduled, and a request made from its earlier
    // value must not stay pending.
    if (!date) {
        removeNotification(item);
        return;
    }
    platform::NotificationRequest request = notificationRequest(item, *date);
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    // Rows are shown again and again; the same request need not be stored again.
    for (const platform::NotificationRequest& pending : center.pending())
        if (pending == request) {
            // Recorded even though nothing is added: the request may date from before
            // notifications_ was last cleared, and removeNotification finds only what is recorded.
            notifications_[item.uniqueID()] = request.identifier;
            return;
        }
    addNotification(item, *date, {});
}

void ItemAlarms::addNotification(const model::Section& item, platform::Date date,
                                 std::function<void(std::optional<platform::Error>)> completion) {
    platform::NotificationRequest request = notificationRequest(item, date);
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    // The document's path is part of the identifier: a renamed document's request is made anew.
    if (auto earlier = notifications_.find(item.uniqueID());
        earlier != notifications_.end() && earlier->second != request.identifier)
        center.removePending({earlier->second});
    // Noted before the centre answers, so that a removal coming right after still finds the
    // identifier.
    notifications_[item.uniqueID()] = request.identifier;
    center.add(std::move(request), [completion = std::move(completion)](std::optional<platform::Error> error) {
        if (!completion) return;
        // No life check is needed here, as the block holds only the completion and the error and
        // does not touch this object.
        platform::dispatchMain([completion, error = std::move(error)] { completion(error); });
    });
}

void ItemAlarms::removeNotification(const model::Section& item) {
    auto found = notifications_.find(item.uniqueID());
    if (found == notifications_.end()) return;
    // Uses the recorded identifier instead of building it anew, since the document's path may have
    // changed after the request was made.
    platform::UserNotificationCenter::current().removePending({found->second});
    notifications_.erase(found);
}

void ItemAlarms::documentLoaded(model::Tree& tree) {
    treeChanged_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(model::TreeChanged), &tree, [this](const platform::Notification& notification) {
            // The pointer form of any_cast gives null for a payload of another type, which is then
            // ignored instead of throwing.
            if (const auto* changes = std::any_cast<model::TreeChangedSections>(&notification.payload))
                removedFromTree(*changes);
        });
    // The record starts empty for the new tree, and scheduleNotification below fills it again.
    notifications_.clear();
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    // Without permission nothing could be made again: what is pending stays.
    if (remindersMode() || !center.authorizationGranted()) return;
    const std::string path = documentPath_ ? documentPath_() : std::string();
    std::vector<std::u16string> earlier;
    for (const platform::NotificationRequest& pending : center.pending()) {
        // A request without an entry under its own identifier, or with another document's path, is
        // left alone.
        auto entry = pending.content.userInfo.find(platform::utf8(pending.identifier));
        if (entry != pending.content.userInfo.end() && platform::pathFromValue(entry->second) == path)
            earlier.push_back(pending.identifier);
    }
    // Must come before the loop below: the new requests can carry the same identifiers and would
    // otherwise be removed again.
    center.removePending(earlier);
    for (model::Section* item : tree.enumeratorOfSubtreeSections()) {
        if (item->content().find(u"@alarm") == std::u16string::npos) continue;
        if (item->tagWithOnlyName(kAlarm) && !outline_view::isDone(*item)) scheduleNotification(*item);
    }
}

void ItemAlarms::removedFromTree(const model::TreeChangedSections& changes) {
    // Spares the walk through the deleted items when no request is recorded, as is the case in
    // reminders mode after loading.
    if (notifications_.empty()) return;
    auto deleted = changes.find(model::DeletedSectionsKey);
    if (deleted == changes.end()) return;
    for (model::Section* item : deleted->second.allObjects())
        // A moved item is deleted and inserted again in one batch: it keeps its request.
        if (!item->tree()) removeNotification(*item);
}

// Handles two title forms. The older one contains the alarm tag's name and is compared with the
// full content; the newer one is the content without tags, as addReminder writes it. The result
// points into reminders_ and is good only until the next fetch replaces it.
const platform::Reminder* ItemAlarms::reminderForAlarm(const model::Section& item, std::u16string_view alarmValue,
                                                       bool rowForm) const {
    // Taking a tag out may leave spaces at the ends, so both sides are trimmed before the newer
    // form is compared.
    const std::u16string text = platform::trimWhitespaceAndNewlines(contentWithoutTags(item));
    const std::u16string value = platform::trimWhitespaceAndNewlines(alarmValue);
    const platform::Reminder* match = nullptr;
    for (const platform::Reminder& reminder : reminders_) {
        if (!reminder.due) continue;
        const platform::Date due = dueDate(*reminder.due);
        if (contains(reminder.title, kAlarm)) {
            const bool titleFits = rowForm ? contains(reminder.title, item.content()) : reminder.title == item.content();
            if (olderAlarmDateFormatter().string(due) == alarmValue && titleFits) match = &reminder;
        } else if (platform::trimWhitespaceAndNewlines(alarmDateFormatter().string(due)) == value &&
                   platform::trimWhitespaceAndNewlines(reminder.title) == text) {
            match = &reminder;
        }
    }
    return match;
}

// Compares titles only, because cancelAlarm comes here for items whose alarm tag, and with it the
// date, is already gone.
const platform::Reminder* ItemAlarms::reminderForDoneItem(const model::Section& item) const {
    const std::u16string text = contentWithoutTags(item);
    const platform::Reminder* match = nullptr;
    for (const platform::Reminder& reminder : reminders_)
        if (contains(reminder.title, kAlarm) ? contains(reminder.title, text) : reminder.title == text) match = &reminder;
    return match;
}

// The cache is not changed here, so the reminder can still be found in reminders_ until a later
// fetch.
void ItemAlarms::removeReminder(const platform::Reminder& reminder) {
    // A failed removal leaves the reminder where it is.
    (void)eventStore().remove(reminder, true);
}

platform::Result<void> ItemAlarms::addReminder(const model::Section& item, platform::Date date) {
    // calendar() also tries to make the list, so this error means that it was neither found nor
    // saved.
    if (!calendar())
        return platform::Error{std::string(platform::EKErrorDomain),
                               platform::reminder_error::NoCalendar,
                               platform::localized(u"The reminders list \"Nodewick\" could not be made."),
                               {}};
    platform::Reminder reminder;
    // The title leaves the tags out, which is the form reminderForAlarm compares with the item's
    // text and due date.
    reminder.title = contentWithoutTags(item);
    reminder.calendarId = calendar()->id;
    reminder.due = platform::gregorian(date, platform::TimeZone::device());
    reminder.alarms = {date};
    reminder.priority = reminderPriority(item);
    reminder.notes = reminderNotes(item);
    return eventStore().save(reminder, true);
}

void ItemAlarms::keepReminderInStep(model::Section& item) {
    std::optional<model::Tag> alarm = item.tagWithOnlyName(kAlarm);
    const std::u16string value = alarm && alarm->value() ? *alarm->value() : u"";
    const platform::Reminder* found = reminderForAlarm(item, value, true);
    if (!found) return;
    // A copy, because the pointer leads into the cache while the code below changes and saves the
    // reminder.
    platform::Reminder reminder = *found;
    if (reminder.completed) {
        // A completed reminder marks its item done only when the shared flag has the value that
        // permits reading. Otherwise, or when the item is done already, nothing changes.
        if (outline_view::isDone(item) ||
            shell::sharedStringFlags().DoNotReadAppleReminders != shell::AppleRemindersShouldReadValue)
            return;
        removeReminder(reminder);
        // Stays empty when the setting is off, and the "done" tag is then added without a date.
        std::optional<std::u16string> day;
        if (platform::UserDefaults::standard().boolean(AddDateToDoneTagKey))
            day = model::Tag::tagDateFormatter().string(platform::now());
        // Holds the added and the removed tag together as one change of the tree.
        model::ChangeBatch batch(item.tree());
        item.addTag(model::Tag::tagWithName(std::u16string(kDone), day));
        if (alarm) item.removeTag(*alarm);
        return;
    }
    const int priority = reminderPriority(item);
    std::optional<std::u16string> notes = reminderNotes(item);
    // Upkeep runs whenever the row is shown, so an unchanged reminder is not saved again. Going
    // from "@priority(2)" to "@priority(4)" keeps 1 and saves nothing, while "@priority(6)" gives
    // 9 and saves. Title and date need no comparison, being what found the reminder.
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
            // Looked up while the tag is still in place, since an older title has to equal the
            // whole content, tag included. That is why the tag goes last.
            if (const platform::Reminder* reminder = reminderForAlarm(item, alarm->value().value_or(u""), false))
                removeReminder(*reminder);
        } else {
            removeNotification(item);
        }
        item.removeTag(*alarm);
        return;
    }
    // An item with neither tag is left untouched.
    if (!item.tagWithOnlyName(kDone)) return;
    if (!reminders) {
        removeNotification(item);
    } else if (const platform::Reminder* reminder = reminderForDoneItem(item)) {
        removeReminder(*reminder);
    }
}

}  // namespace document
