#pragma once
// What the user does in the system's reminders app, done on a reminders file: see its
// reminders, and tick some of them off.

#include <string>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/services/reminders/reminders_file.hpp"

namespace tools {

struct CompletionOutcome {
    std::vector<platform::Reminder> completed;   // in file order
    std::vector<std::string> unmatched;          // selectors that named no open reminder
};

// Completes the open reminders `selectors` name: a reminder's id, or a title
// (every open reminder with exactly that title). Stamped `at`.
CompletionOutcome completeReminders(platform::RemindersFile& file, const std::vector<std::string>& selectors,
                                    platform::Date at);

// One line per reminder: id, "open" or "done", list title, title (tab-separated).
std::string describeReminders(const platform::RemindersFile& file);

}  // namespace tools
