#include "platform/services/reminders/reminders_file.hpp"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

// The device zone is Berlin for these tests, so zone conversions show.
class RemindersFileTest : public ::testing::Test {
protected:
    RemindersFileTest() {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
    }
    ~RemindersFileTest() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
    }

private:
    std::optional<std::string> savedTz_;
};

Reminder fullReminder(const std::string& listId) {
    Reminder r;
    r.id = "R1";
    r.title = u"Call Ann, then; \"Bob\"\nline two \u00e9";
    r.calendarId = listId;
    r.due = DateComponents{2024, 5, 17, 9, 30, 0};
    r.alarms = {Date{1715931000}, Date{1715934600}};
    r.priority = 5;
    r.notes = u"Bring the notes\\ and a pen";
    r.completed = true;
    r.completionDate = Date{1716000000};
    return r;
}

TEST_F(RemindersFileTest, EveryFieldSurvivesWritingAndReadingBack) {
    RemindersFile file;
    file.putCalendar(ReminderCalendar{"L1", u"Nodewick", "Local"});
    file.putCalendar(ReminderCalendar{"L2", u"Errands, home; \"x\"", "Local"});
    Reminder full = fullReminder("L2");
    Reminder bare;
    bare.id = "R2";
    bare.title = u"Bare";
    bare.calendarId = "L1";
    file.putReminder(full, Date{1715000000});
    file.putReminder(bare, Date{1715000000});

    auto back = RemindersFile::parse(file.serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->calendars(), (std::vector<ReminderCalendar>{{"L1", u"Nodewick", "Local"},
                                                                 {"L2", u"Errands, home; \"x\"", "Local"}}));
    EXPECT_EQ(back->reminders(), (std::vector<Reminder>{full, bare}));
    // The due date stays wall-clock time: it is written without a zone.
    EXPECT_NE(file.serialize().find("DUE:20240517T093000\r\n"), std::string::npos);
}

TEST_F(RemindersFileTest, UpdatesReplaceInPlaceAndKeepWhatOthersWrote) {
    const char* text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
        "X-RELLUMO-LIST;X-RELLUMO-ID=L1;X-RELLUMO-SOURCE=Local:Nodewick\r\n"
        "BEGIN:VTODO\r\nUID:A\r\nSUMMARY:First\r\nX-RELLUMO-LIST-ID:L1\r\nCATEGORIES:work\r\n"
        "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nACTION:AUDIO\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20240517T073000Z\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nEND:VALARM\r\n"
        "END:VTODO\r\n"
        "BEGIN:VTODO\r\nUID:B\r\nSUMMARY:Second\r\nX-RELLUMO-LIST-ID:L1\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n";
    auto file = RemindersFile::parse(text);
    ASSERT_TRUE(file);
    auto first = file->reminders().front();
    EXPECT_EQ(first.alarms, std::vector<Date>{Date{1715931000}});   // the relative alarm is not the store's
    first.title = u"First, renamed";
    first.alarms = {Date{1715940000}};
    file->putReminder(first, Date{1715000000});

    std::string written = file->serialize();
    auto back = RemindersFile::parse(written);
    ASSERT_TRUE(back);
    auto reminders = back->reminders();
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0], first);
    EXPECT_EQ(reminders[1].title, u"Second");
    EXPECT_NE(written.find("CATEGORIES:work"), std::string::npos);
    EXPECT_NE(written.find("TRIGGER:-PT15M"), std::string::npos);
    EXPECT_EQ(written.find("20240517T073000Z"), std::string::npos);
    EXPECT_NE(written.find("PRODID:-//Other//EN"), std::string::npos);

    EXPECT_TRUE(back->removeReminder("A"));
    EXPECT_FALSE(back->removeReminder("A"));
    EXPECT_EQ(back->reminders().size(), 1u);
}

TEST_F(RemindersFileTest, ForeignFormsAreReadInTheDeviceZone) {
    struct Case {
        const char* due;
        DateComponents expected;
    };
    const Case cases[] = {
        {"DUE:20240517T093000", {2024, 5, 17, 9, 30, 0}},                       // floating: as written
        {"DUE;VALUE=DATE:20240517", {2024, 5, 17, 0, 0, 0}},                    // a whole day
        {"DUE:20240517T073000Z", {2024, 5, 17, 9, 30, 0}},                      // UTC, shown in Berlin
        {"DUE;TZID=America/New_York:20240517T033000", {2024, 5, 17, 9, 30, 0}}, // another zone
    };
    for (const auto& c : cases) {
        std::string text = std::string("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\n") + c.due +
                           "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        auto file = RemindersFile::parse(text);
        ASSERT_TRUE(file) << c.due;
        auto reminders = file->reminders();
        ASSERT_EQ(reminders.size(), 1u) << c.due;
        EXPECT_EQ(reminders[0].due, c.expected) << c.due;
        // No UID and no list: it is given an id, and the first list (none here) claims it.
        EXPECT_FALSE(reminders[0].id.empty());
        EXPECT_EQ(reminders[0].calendarId, "");
    }
}

TEST_F(RemindersFileTest, ARemindersListTheFileDoesNotKnowFallsToTheFirstList) {
    auto file = RemindersFile::parse(
        "BEGIN:VCALENDAR\r\nX-RELLUMO-LIST;X-RELLUMO-ID=L1:One\r\nX-RELLUMO-LIST;X-RELLUMO-ID=L2:Two\r\n"
        "BEGIN:VTODO\r\nUID:A\r\nX-RELLUMO-LIST-ID:L9\r\nEND:VTODO\r\n"
        "BEGIN:VTODO\r\nUID:B\r\nX-RELLUMO-LIST-ID:L2\r\nSTATUS:COMPLETED\r\nPRIORITY:12\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n");
    ASSERT_TRUE(file);
    auto reminders = file->reminders();
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0].calendarId, "L1");
    EXPECT_EQ(reminders[1].calendarId, "L2");
    EXPECT_TRUE(reminders[1].completed);
    EXPECT_FALSE(reminders[1].completionDate);
    EXPECT_EQ(reminders[1].priority, 0);   // out of range
}

TEST_F(RemindersFileTest, OnlyOneCalendarIsAccepted) {
    EXPECT_FALSE(RemindersFile::parse("not a calendar"));
    EXPECT_FALSE(RemindersFile::parse("BEGIN:VTODO\r\nUID:A\r\nEND:VTODO\r\n"));
    EXPECT_FALSE(RemindersFile::parse("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    auto blank = RemindersFile::parse(" \r\n");
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->calendars().empty());
    EXPECT_TRUE(blank->reminders().empty());
}

TEST_F(RemindersFileTest, ReadingAndWritingAgainLeavesADamagedFileAsItWas) {
    // libical notes what it cannot read with an X-LIC-ERROR line, at every reading.
    const char* sources[] = {
        "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:A\r\nDTSTAMP;VALUE=DATE:20240101\r\nSUMMARY:x\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:A\r\nDUE:garbage\r\nSUMMARY:x\r\n"
        "BEGIN:VALARM\r\nTRIGGER;VALUE=DATE:x\r\nEND:VALARM\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
    };
    for (const char* source : sources) {
        auto first = RemindersFile::parse(source);
        ASSERT_TRUE(first) << source;
        const std::string once = first->serialize();
        std::string text = once;
        for (int i = 0; i < 3; ++i) {
            auto again = RemindersFile::parse(text);
            ASSERT_TRUE(again) << source;
            text = again->serialize();
        }
        EXPECT_EQ(text, once) << source;
    }
}

TEST_F(RemindersFileTest, TextAndDatesLibicalWouldDropAreKept) {
    RemindersFile file;
    file.putCalendar(ReminderCalendar{"L1", u"Nodewick", "Local"});
    Reminder far = fullReminder("L1");
    far.title = u"one\rtwo\r\nthree\r";   // a bare CR stays a line break
    far.notes = u"a\rb";
    far.due = DateComponents{9999, 12, 31, 23, 59, 59};
    far.completionDate = Date{65701681200};   // 4052-01-02 03:00:00 UTC
    far.alarms = {Date{253402300799}, Date{-62135596800}, Date{32535313200}};   // 9999, year 1, 3001
    file.putReminder(far, Date{65701681200});

    auto back = RemindersFile::parse(file.serialize());
    ASSERT_TRUE(back);
    Reminder expected = far;
    expected.title = u"one\ntwo\nthree\n";
    expected.notes = u"a\nb";
    EXPECT_EQ(back->reminders(), std::vector<Reminder>{expected});
    EXPECT_NE(file.serialize().find("DTSTAMP:40520102T030000Z\r\n"), std::string::npos);
    EXPECT_TRUE(RemindersFile::canHold(Date{253402300799}));
    EXPECT_FALSE(RemindersFile::canHold(Date{253402300800}));
    EXPECT_FALSE(RemindersFile::canHold(Date{-62135596801}));
}

// A bare CR that another program wrote into a reminder is read as the line break it stands
// for, so that writing the file back (for a change to another reminder) changes neither the
// reminder's text nor its id.
TEST_F(RemindersFileTest, ABareCarriageReturnReadIsTheTextWrittenBack) {
    auto file = RemindersFile::parse(
        "BEGIN:VCALENDAR\r\nX-RELLUMO-LIST;X-RELLUMO-ID=L1:Odd\rlist\r\n"
        "BEGIN:VTODO\r\nUID:abc\rdef\r\nSUMMARY:buy\rmilk\r\nDESCRIPTION:a\rb\r\nEND:VTODO\r\n"
        "BEGIN:VTODO\r\nUID:other\r\nSUMMARY:other\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n");
    ASSERT_TRUE(file);
    std::vector<Reminder> read = file->reminders();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].title, u"buy\nmilk");
    EXPECT_EQ(read[0].notes, u"a\nb");
    EXPECT_TRUE(file->hasReminder(read[0].id));

    read[1].title = u"other, edited";
    file->putReminder(read[1], Date{1715000000});
    auto back = RemindersFile::parse(file->serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->reminders()[0], read[0]);
    EXPECT_EQ(back->calendars(), file->calendars());
    read[0].title = u"buy oat milk";
    back->putReminder(read[0], Date{1715000000});
    EXPECT_EQ(back->reminders().size(), 2u) << "saved over itself, not as a second reminder";
}

// Another program's reminder holds controls libical would leave out (backspace, form feed, and the
// rest), bytes that are not UTF-8 and texts that end in blanks: writing the file back, for a
// change to another reminder or for this one put again as read, keeps them all, the id too.
TEST_F(RemindersFileTest, WhatWasReadIsWrittenBackAsItWas) {
    const std::string odd = "a\bb\fc\x01d\x1f\x7f \xE9t\xff ";
    const std::string source = "BEGIN:VCALENDAR\r\nX-RELLUMO-LIST;X-RELLUMO-ID=L1:One\r\n"
                               "BEGIN:VTODO\r\nUID:id\b1\fz\r\nSUMMARY:" + odd + "\r\nDESCRIPTION:note \t \r\nEND:VTODO\r\n"
                               "BEGIN:VTODO\r\nUID:other\r\nSUMMARY:other\r\nEND:VTODO\r\n"
                               "END:VCALENDAR\r\n";
    auto file = RemindersFile::parse(source);
    ASSERT_TRUE(file);
    const std::vector<Reminder> read = file->reminders();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, "id\b1\fz");
    EXPECT_EQ(read[0].notes, u"note \t ");
    EXPECT_EQ(read[0].title, u16(odd));

    const struct {
        const char* name;
        std::function<void(RemindersFile&)> change;
    } ways[] = {
        {"another reminder changed", [&](RemindersFile& f) {
             Reminder other = read[1];
             other.title = u"other, edited";
             f.putReminder(other, Date{1715000000});
         }},
        {"this one put again as read", [&](RemindersFile& f) { f.putReminder(read[0], Date{1715000000}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        RemindersFile changed = *file;
        way.change(changed);
        std::string text = changed.serialize();
        // Three times over: nothing drifts.
        for (int i = 0; i < 3; ++i) {
            auto back = RemindersFile::parse(text);
            ASSERT_TRUE(back);
            ASSERT_EQ(back->reminders().size(), 2u);
            EXPECT_EQ(back->reminders()[0].id, read[0].id);
            EXPECT_EQ(back->reminders()[0].title, read[0].title);
            EXPECT_EQ(back->reminders()[0].notes, read[0].notes);
            text = back->serialize();
        }
        EXPECT_NE(text.find(odd.substr(6)), std::string::npos) << "the bytes that are not UTF-8 changed";
        EXPECT_NE(text.find("\\bb\\fc\x01d"), std::string::npos) << text;
    }
}

// The app's own reminder: controls and blanks at the end of its texts come back as put, also
// in a long text whose lines the file folds.
TEST_F(RemindersFileTest, AReminderPutWithControlsAndTrailingBlanksReadsBackAsPut) {
    RemindersFile file;
    file.putCalendar(ReminderCalendar{"L1", u"Nodewick", "Local"});
    Reminder r;
    r.id = "R\b";
    r.calendarId = "L1";
    r.title = u"pay\b\f rent ";
    r.notes = u"Bring " + std::u16string(40, u'\f') + u" the keys\u00e9\b" + std::u16string(60, u'x') + u"  ";
    file.putReminder(r, Date{1715000000});
    auto back = RemindersFile::parse(file.serialize());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->reminders().size(), 1u);
    EXPECT_EQ(back->reminders()[0].id, r.id);
    EXPECT_EQ(back->reminders()[0].title, r.title);
    EXPECT_EQ(back->reminders()[0].notes, r.notes);
}

TEST_F(RemindersFileTest, RemindersThatShareAUidAreToldApart) {
    auto file = RemindersFile::parse(
        "BEGIN:VCALENDAR\r\nX-RELLUMO-LIST;X-RELLUMO-ID=L1:One\r\n"
        "BEGIN:VTODO\r\nUID:A\r\nSUMMARY:first\r\nEND:VTODO\r\n"
        "BEGIN:VTODO\r\nUID:A\r\nSUMMARY:second\r\nEND:VTODO\r\n"
        "BEGIN:VTODO\r\nUID:B\r\nSUMMARY:third\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n");
    ASSERT_TRUE(file);
    auto reminders = file->reminders();
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_EQ(reminders[0].id, "A");
    EXPECT_NE(reminders[1].id, "A");
    EXPECT_EQ(reminders[2].id, "B");
    reminders[1].title = u"second, renamed";
    file->putReminder(reminders[1], Date{1715000000});
    auto back = RemindersFile::parse(file->serialize());
    ASSERT_TRUE(back);
    std::vector<std::u16string> titles;
    for (const auto& r : back->reminders()) titles.push_back(r.title);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"first", u"second, renamed", u"third"}));
}

TEST_F(RemindersFileTest, IdentifiersAreFreshUuids) {
    std::string a = RemindersFile::makeIdentifier(), b = RemindersFile::makeIdentifier();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[14], '4');
}

}  // namespace
}  // namespace platform
