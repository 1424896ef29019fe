#pragma once
// One reminder of the reminders store, as a value: what a fetch hands out and
// what a save writes back.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

struct Reminder {
    std::string id;            // empty until first saved
    std::u16string title;
    std::string calendarId;    // the list it belongs to
    // Wall-clock components with no zone of their own; they read the same in every zone.
    std::optional<DateComponents> due;
    std::vector<Date> alarms;  // absolute
    int priority = 0;          // 0 none, 1 high ... 9 low
    std::optional<std::u16string> notes;
    bool completed = false;
    // When it was marked completed; saving a completed reminder without one stamps the time.
    std::optional<Date> completionDate;

    friend bool operator==(const Reminder&, const Reminder&) = default;
};

}  // namespace platform
