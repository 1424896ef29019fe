#pragma once
// A reminders list of the store, and the account (source) it lives in.

#include <string>

namespace platform {

struct ReminderCalendar {
    std::string id;        // empty until first saved
    std::u16string title;
    std::string source;    // the account; empty: the default list's

    friend bool operator==(const ReminderCalendar&, const ReminderCalendar&) = default;
};

}  // namespace platform
