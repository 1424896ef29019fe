#include "tools/reminders-tool/reminder_completion.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace tools {
namespace {

using platform::Date;
using platform::Reminder;
using platform::RemindersFile;

RemindersFile sample() {
    RemindersFile file;
    file.putCalendar({"L1", u"Nodewick", "Local"});
    auto add = [&](std::string id, std::u16string title, bool completed) {
        Reminder r;
        r.id = std::move(id);
        r.title = std::move(title);
        r.calendarId = "L1";
        r.completed = completed;
        if (completed) r.completionDate = Date{5};
        file.putReminder(r, Date{1});
    };
    add("A", u"Buy milk", false);
    add("B", u"Buy milk", false);
    add("C", u"Call Ann", false);
    add("D", u"Old one", true);
    return file;
}

TEST(ReminderCompletionTest, SelectorsNameOpenRemindersByIdOrTitle) {
    struct Case {
        std::vector<std::string> selectors;
        std::vector<std::string> completed;
        std::vector<std::string> unmatched;
    };
    const Case cases[] = {
        {{"C"}, {"C"}, {}},
        {{"Buy milk"}, {"A", "B"}, {}},            // a title takes every open reminder with it
        {{"C", "Call Ann"}, {"C"}, {}},            // named twice, completed once
        {{"D"}, {}, {"D"}},                        // already done
        {{"Old one", "nobody"}, {}, {"Old one", "nobody"}},
        {{"buy milk"}, {}, {"buy milk"}},          // titles match exactly
    };
    for (const auto& c : cases) {
        auto file = sample();
        auto outcome = completeReminders(file, c.selectors, Date{100});
        std::vector<std::string> ids;
        for (const auto& r : outcome.completed) ids.push_back(r.id);
        EXPECT_EQ(ids, c.completed) << c.selectors.front();
        EXPECT_EQ(outcome.unmatched, c.unmatched) << c.selectors.front();
        for (const auto& r : file.reminders()) {
            bool chosen = std::find(ids.begin(), ids.end(), r.id) != ids.end();
            if (chosen) {
                EXPECT_EQ(r.completionDate, Date{100});
            }
            EXPECT_EQ(r.completed, chosen || r.id == "D");
        }
    }
}

TEST(ReminderCompletionTest, TheListingShowsStateListAndTitle) {
    EXPECT_EQ(describeReminders(sample()),
              "A\topen\tNodewick\tBuy milk\nB\topen\tNodewick\tBuy milk\nC\topen\tNodewick\tCall Ann\n"
              "D\tdone\tNodewick\tOld one\n");
}

}  // namespace
}  // namespace tools
