#pragma once
// The reminders store's file: one iCalendar (RFC 5545) calendar read and
// written through libical. Each reminder is a VTODO (UID, SUMMARY, a floating
// DUE, one VALARM per absolute alarm, PRIORITY, DESCRIPTION, STATUS and
// COMPLETED) naming its list in X-RELLUMO-LIST-ID; each list is an
// X-RELLUMO-LIST property of the calendar (the title as value, the id and the
// account as parameters).
//
// Whatever else the file holds (other properties, relative alarms, other
// components) is kept as it is and written back unchanged. A reminder's
// texts and id are written back as read: controls libical would leave out
// (backspace, form feed) go as their escapes, bytes that are not UTF-8 stay,
// and blanks at a text's end, which libical drops when it reads, are read
// from the file's own lines. Two reminders that share a UID are told apart
// by a fresh UID for the later one.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/services/reminders/reminder.hpp"
#include "platform/services/reminders/reminder_calendar.hpp"

namespace platform {

class RemindersFile {
public:
    RemindersFile();   // an empty calendar
    // nullopt when the text is not one calendar; blank text is an empty one.
    // Reminders without a UID are given one.
    static std::optional<RemindersFile> parse(std::string_view text);
    RemindersFile(const RemindersFile&);
    RemindersFile& operator=(const RemindersFile&);
    RemindersFile(RemindersFile&&) noexcept;
    RemindersFile& operator=(RemindersFile&&) noexcept;
    ~RemindersFile();

    std::string serialize() const;

    // In file order.
    std::vector<ReminderCalendar> calendars() const;
    // In file order. A reminder whose list is missing or unknown belongs to the first list.
    std::vector<Reminder> reminders() const;
    bool hasCalendar(std::string_view id) const;
    bool hasReminder(std::string_view id) const;

    // Replaces the list or reminder with the same id, else appends it; the id must be set.
    void putCalendar(const ReminderCalendar& calendar);
    // `stamp` is the time of the change (DTSTAMP). Every date must be one the file can hold; the
    // title and notes are written as keptText gives them.
    void putReminder(const Reminder& reminder, Date stamp);
    bool removeReminder(std::string_view id);

    // The text as the file keeps it. iCalendar text holds no carriage return (libical drops it), so a
    // bare one becomes the line feed it stands for, and CR LF one line feed; the ids, titles,
    // notes and lists a parsed file holds are read in this form too, as they will be written.
    static std::u16string keptText(std::u16string_view text);
    // True for an instant in the years 1 to 9999, which the file's date-times can write.
    static bool canHold(Date date);

    // A fresh random identifier (UUID form).
    static std::string makeIdentifier();

private:
    struct Component;
    explicit RemindersFile(std::unique_ptr<Component> root);
    std::unique_ptr<Component> root_;
};

}  // namespace platform
