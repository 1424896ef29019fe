#include "tools/reminders-tool/reminder_completion.hpp"

#include <algorithm>

#include "platform/foundation/text.hpp"

namespace tools {

CompletionOutcome completeReminders(platform::RemindersFile& file, const std::vector<std::string>& selectors,
                                    platform::Date at) {
    CompletionOutcome outcome;
    auto reminders = file.reminders();
    std::vector<bool> chosen(reminders.size(), false);
    for (const auto& selector : selectors) {
        bool matched = false;
        for (size_t i = 0; i < reminders.size(); ++i) {
            const auto& r = reminders[i];
            if (r.completed || (r.id != selector && platform::utf8(r.title) != selector)) continue;
            chosen[i] = matched = true;
        }
        if (!matched) outcome.unmatched.push_back(selector);
    }
    for (size_t i = 0; i < reminders.size(); ++i) {
        if (!chosen[i]) continue;
        auto& r = reminders[i];
        r.completed = true;
        r.completionDate = at;
        file.putReminder(r, at);
        outcome.completed.push_back(r);
    }
    return outcome;
}

std::string describeReminders(const platform::RemindersFile& file) {
    auto lists = file.calendars();
    std::string out;
    for (const auto& r : file.reminders()) {
        auto list = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.id == r.calendarId; });
        out += r.id + "\t" + (r.completed ? "done" : "open") + "\t" +
               (list != lists.end() ? platform::utf8(list->title) : std::string()) + "\t" + platform::utf8(r.title) +
               "\n";
    }
    return out;
}

}  // namespace tools
