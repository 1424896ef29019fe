#include "platform/services/reminders/reminder_store.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

std::string readAll(const std::string& path) {
    auto bytes = FileManager::shared().read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void writeAll(const std::string& path, const std::string& text) {
    ASSERT_TRUE(FileManager::shared().writeAtomically(
        path, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

// What another program (the tool, another device) does to the file.
void editOutside(const std::string& path, const std::function<void(RemindersFile&)>& edit) {
    auto file = RemindersFile::parse(readAll(path));
    ASSERT_TRUE(file);
    edit(*file);
    writeAll(path, file->serialize());
}

class ReminderStoreTest : public TestContext {
protected:
    ReminderStoreTest() {
        ReminderStore::setAuthorizationStatus(AuthorizationStatus::Authorized);
        changed_ = NotificationCenter::defaultCenter().observe(
            std::string(EKEventStoreChangedNotification), nullptr, [this](const Notification& n) {
                ++changes_;
                lastSender_ = n.object;
            });
    }

    std::string storePath() const { return path::append(containerRoot(), "Library/Reminders.ics"); }

    // Runs what the store's watch of its file posts, for up to `seconds` of real time, until `done`.
    bool changedWithin(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            runUntilIdle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<Reminder> fetch(ReminderStore& store, std::vector<std::string> ids = {}) {
        std::vector<Reminder> result;
        bool done = false;
        store.fetchReminders(std::move(ids), [&](std::vector<Reminder> found) {
            result = std::move(found);
            done = true;
        });
        EXPECT_TRUE(done);   // inline dispatch
        return result;
    }

    ReminderCalendar nodewick(ReminderStore& store) {
        ReminderCalendar list{"", u"Nodewick", ""};
        EXPECT_TRUE(store.saveCalendar(list, true));
        return list;
    }

    Reminder dueReminder(const ReminderCalendar& list, std::u16string title) {
        Reminder r;
        r.title = std::move(title);
        r.calendarId = list.id;
        r.due = DateComponents{2024, 5, 17, 9, 30, 0};
        r.alarms = {Date{1715931000}};
        r.priority = 9;
        r.notes = u"a note";
        return r;
    }

    int changes_ = 0;
    const void* lastSender_ = nullptr;

private:
    ObserverToken changed_;
};

TEST_F(ReminderStoreTest, AccessIsAnsweredOnceAndGatesEveryOperation) {
    struct Case {
        AuthorizationStatus before;
        bool answer;
        bool granted;
        AuthorizationStatus after;
    };
    const Case cases[] = {
        {AuthorizationStatus::NotDetermined, true, true, AuthorizationStatus::Authorized},
        {AuthorizationStatus::NotDetermined, false, false, AuthorizationStatus::Denied},
        {AuthorizationStatus::Denied, true, false, AuthorizationStatus::Denied},
        {AuthorizationStatus::Restricted, true, false, AuthorizationStatus::Restricted},
        {AuthorizationStatus::Authorized, false, true, AuthorizationStatus::Authorized},
    };
    for (const auto& c : cases) {
        ReminderStore::setAuthorizationStatus(c.before);
        ReminderStore::setAccessAnswer(c.answer);
        ReminderStore store;
        std::optional<bool> granted;
        store.requestAccess([&](bool ok, std::optional<Error> error) {
            granted = ok;
            EXPECT_FALSE(error);
        });
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(ReminderStore::authorizationStatus(), c.after);
        EXPECT_EQ(store.calendars().empty(), !c.granted);
        EXPECT_EQ(store.defaultCalendarForNewReminders().has_value(), c.granted);
    }

    ReminderStore::setAuthorizationStatus(AuthorizationStatus::Denied);
    ReminderStore store;
    ReminderCalendar list{"", u"Nodewick", ""};
    auto saved = store.saveCalendar(list, true);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, reminder_error::NotAuthorized);
    Reminder r;
    r.calendarId = "any";
    EXPECT_EQ(store.save(r, true).error().code, reminder_error::NotAuthorized);
    EXPECT_TRUE(fetch(store).empty());
    EXPECT_FALSE(FileManager::shared().stat(storePath()).exists);
}

TEST_F(ReminderStoreTest, SavedListsAndRemindersAreInTheFileForTheNextStore) {
    ReminderCalendar list;
    Reminder first, done;
    {
        ReminderStore store;
        auto standard = store.defaultCalendarForNewReminders();
        ASSERT_TRUE(standard);
        EXPECT_EQ(standard->title, u"Reminders");
        list = nodewick(store);
        EXPECT_FALSE(list.id.empty());
        EXPECT_EQ(list.source, standard->source);   // the default list's account

        first = dueReminder(list, u"Buy milk");
        ASSERT_TRUE(store.save(first, true));
        EXPECT_FALSE(first.id.empty());
        done = dueReminder(*standard, u"Done already");
        done.completed = true;
        advanceBy(42);
        ASSERT_TRUE(store.save(done, true));
        EXPECT_EQ(done.completionDate, Date{42});
    }
    ReminderStore again;
    EXPECT_EQ(again.calendars().size(), 2u);
    EXPECT_EQ(fetch(again, {list.id}), std::vector<Reminder>{first});
    EXPECT_EQ(fetch(again), (std::vector<Reminder>{first, done}));

    // Updating and removing, by id.
    first.completed = true;
    first.notes.reset();
    ASSERT_TRUE(again.save(first, true));
    ASSERT_TRUE(again.remove(done, true));
    EXPECT_EQ(fetch(again), std::vector<Reminder>{first});
    auto gone = again.remove(done, true);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, reminder_error::NotInStore);
}

TEST_F(ReminderStoreTest, AStoreSeesTheListsAnotherStoreSavedWithoutWaitingForItsCheck) {
    // Both are made before there is a file, as two documents that open together; no turn runs between.
    ReminderStore first, second;
    ReminderCalendar list = nodewick(first);
    std::vector<ReminderCalendar> seen = second.calendars();
    EXPECT_NE(std::find(seen.begin(), seen.end(), list), seen.end());
    EXPECT_EQ(second.defaultCalendarForNewReminders(), first.defaultCalendarForNewReminders());

    // And the other way, once both have read the file.
    ReminderCalendar errands{"", u"Errands", ""};
    ASSERT_TRUE(second.saveCalendar(errands, true));
    EXPECT_EQ(first.calendars(), second.calendars());
    EXPECT_EQ(first.calendars().size(), 3u);
}

TEST_F(ReminderStoreTest, BadRemindersAreRefusedAndChangeNothing) {
    ReminderStore store;
    auto list = nodewick(store);
    std::string before = readAll(storePath());
    struct Case {
        const char* what;
        std::function<void(Reminder&)> spoil;
        std::int64_t code;
    };
    const Case cases[] = {
        {"no list", [](Reminder& r) { r.calendarId.clear(); }, reminder_error::NoCalendar},
        {"unknown list", [](Reminder& r) { r.calendarId = "nowhere"; }, reminder_error::NoCalendar},
        {"priority 10", [](Reminder& r) { r.priority = 10; }, reminder_error::PriorityIsInvalid},
        {"priority -1", [](Reminder& r) { r.priority = -1; }, reminder_error::PriorityIsInvalid},
        {"30 February", [](Reminder& r) { r.due = DateComponents{2024, 2, 30, 9, 0, 0}; }, reminder_error::InvalidDueDate},
        {"hour 24", [](Reminder& r) { r.due = DateComponents{2024, 2, 3, 24, 0, 0}; }, reminder_error::InvalidDueDate},
        {"unknown id", [](Reminder& r) { r.id = "not-saved"; }, reminder_error::NotInStore},
        {"an alarm in year 10000", [](Reminder& r) { r.alarms.push_back(Date{253402300800.0}); },
         reminder_error::DateOutOfRange},
        {"an alarm at 1e300 s", [](Reminder& r) { r.alarms = {Date{1e300}}; }, reminder_error::DateOutOfRange},
        {"completed before year 1",
         [](Reminder& r) {
             r.completed = true;
             r.completionDate = Date{-62135596801.0};
         },
         reminder_error::DateOutOfRange},
    };
    for (const auto& c : cases) {
        Reminder r = dueReminder(list, u"x");
        c.spoil(r);
        Reminder copy = r;
        auto saved = store.save(r, true);
        ASSERT_FALSE(saved) << c.what;
        EXPECT_EQ(saved.error().code, c.code) << c.what;
        EXPECT_EQ(r, copy) << c.what;
    }
    Reminder leapDay = dueReminder(list, u"leap day");
    leapDay.due = DateComponents{2024, 2, 29, 23, 59, 59};
    EXPECT_TRUE(store.save(leapDay, false));
    // A carriage return comes back as the line feed the file keeps, in the caller's copy as in a fetch.
    Reminder carriageReturn = dueReminder(list, u"one\rtwo\r\nthree");
    ASSERT_TRUE(store.save(carriageReturn, false));
    EXPECT_EQ(carriageReturn.title, u"one\ntwo\nthree");
    EXPECT_EQ(fetch(store, {list.id}).back(), carriageReturn);

    ReminderCalendar quoted{"", u"Q", "Local \"x\""};
    EXPECT_EQ(store.saveCalendar(quoted, true).error().code, reminder_error::InvalidSource);
    EXPECT_TRUE(quoted.id.empty());
    EXPECT_EQ(readAll(storePath()), before);
}

TEST_F(ReminderStoreTest, EachWriteAndEachChangeFromOutsideIsAnnouncedOnMain) {
    ReminderStore store;
    auto list = nodewick(store);
    EXPECT_EQ(changes_, 0);   // on a later turn
    runUntilIdle();
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(lastSender_, &store);

    Reminder r = dueReminder(list, u"Buy milk");
    ASSERT_TRUE(store.save(r, true));
    runUntilIdle();
    EXPECT_EQ(changes_, 2);

    // The other program marks it completed; the next check sees it.
    editOutside(storePath(), [&](RemindersFile& file) {
        Reminder completed = file.reminders().back();
        completed.completed = true;
        file.putReminder(completed, Date{1});
    });
    EXPECT_TRUE(changedWithin(5, [&] { return changes_ == 3; }));
    ASSERT_EQ(fetch(store).size(), 1u);
    EXPECT_TRUE(fetch(store).front().completed);

    // Nothing changed: the store stays quiet, also when the file is read or another file of its folder changes.
    (void)readAll(storePath());
    writeAll(storePath() + ".other", "another file");
    EXPECT_FALSE(changedWithin(0.5, [&] { return changes_ != 3; }));
}

TEST_F(ReminderStoreTest, AChangeFromOutsideIsNotWrittenOver) {
    ReminderStore store;
    auto list = nodewick(store);
    Reminder milk = dueReminder(list, u"Buy milk");
    ASSERT_TRUE(store.save(milk, true));

    // Before the store's check runs, another program adds a reminder and completes this one.
    editOutside(storePath(), [&](RemindersFile& file) {
        Reminder theirs = dueReminder(list, u"Theirs");
        theirs.id = "THEIRS";
        file.putReminder(theirs, Date{1});
        Reminder completed = milk;
        completed.completed = true;
        file.putReminder(completed, Date{1});
    });
    Reminder bread = dueReminder(list, u"Buy bread");
    ASSERT_TRUE(store.save(bread, true));

    ReminderStore fresh;
    auto all = fetch(fresh);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].title, u"Buy milk");
    EXPECT_TRUE(all[0].completed);
    EXPECT_EQ(all[1].title, u"Theirs");
    EXPECT_EQ(all[2].title, u"Buy bread");
}

TEST_F(ReminderStoreTest, HeldChangesAreWrittenAtCommitOverTheLatestFile) {
    ReminderStore store;
    auto list = nodewick(store);
    Reminder a = dueReminder(list, u"A"), b = dueReminder(list, u"B");
    ASSERT_TRUE(store.save(a, false));
    ASSERT_TRUE(store.save(b, false));
    ASSERT_TRUE(store.remove(b, false));
    EXPECT_EQ(fetch(store), std::vector<Reminder>{a});   // seen by this store at once
    EXPECT_EQ(readAll(storePath()).find("SUMMARY:A"), std::string::npos);

    editOutside(storePath(), [&](RemindersFile& file) {
        Reminder theirs = dueReminder(list, u"Theirs");
        theirs.id = "THEIRS";
        file.putReminder(theirs, Date{1});
    });
    EXPECT_EQ(fetch(store).size(), 2u);   // held ones made again over the new file

    ASSERT_TRUE(store.commit());
    ReminderStore fresh;
    auto all = fetch(fresh);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].title, u"Theirs");
    EXPECT_EQ(all[1], a);
}

TEST_F(ReminderStoreTest, AnUnreadableFileIsLeftAsItIsUntilItCanBeReadAgain) {
    std::vector<std::u16string> logged;
    auto previous = setSystemLogHook([&](std::u16string_view line) { logged.emplace_back(line); });
    ASSERT_TRUE(FileManager::shared().createDirectory(path::deletingLastComponent(storePath()), true));
    writeAll(storePath(), "garbage that is no calendar");
    ReminderStore store;
    EXPECT_EQ(logged.size(), 1u);
    ReminderCalendar list{"", u"Nodewick", ""};
    auto saved = store.saveCalendar(list, true);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, reminder_error::StoreFileUnreadable);
    EXPECT_EQ(readAll(storePath()), "garbage that is no calendar");
    EXPECT_TRUE(fetch(store).empty());

    // Someone mends it: the store reads it and writes again.
    writeAll(storePath(), RemindersFile().serialize());
    EXPECT_TRUE(store.saveCalendar(list, true));
    EXPECT_NE(readAll(storePath()).find("Nodewick"), std::string::npos);
    EXPECT_EQ(logged.size(), 1u);
    setSystemLogHook(previous);
}

TEST_F(ReminderStoreTest, AFailedWriteLeavesTheStoreAsItWas) {
    // The file's folder cannot be made: a plain file stands in its place.
    std::string blocker = path::append(containerRoot(), "blocker");
    writeAll(blocker, "x");
    ReminderStore store(path::append(blocker, "Reminders.ics"));
    ReminderCalendar list{"", u"Nodewick", ""};
    ASSERT_FALSE(store.saveCalendar(list, true));
    EXPECT_TRUE(list.id.empty());
    EXPECT_EQ(store.calendars().size(), 1u);   // only the default list
    ASSERT_TRUE(store.saveCalendar(list, false));
    EXPECT_FALSE(store.commit());
    EXPECT_EQ(store.calendars().size(), 2u);   // still held for a later commit
}

class ReminderStoreThreadsTest : public TestContext {
protected:
    ReminderStoreThreadsTest() : TestContext(DispatchMode::Threads) {}
};

TEST_F(ReminderStoreThreadsTest, AnswersComeOnABackgroundThread) {
    ReminderStore store;
    std::promise<std::thread::id> accessThread, fetchThread;
    store.requestAccess([&](bool granted, std::optional<Error>) {
        EXPECT_TRUE(granted);
        accessThread.set_value(std::this_thread::get_id());
    });
    auto access = accessThread.get_future();
    ASSERT_EQ(access.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(access.get(), std::this_thread::get_id());

    store.fetchReminders({}, [&](std::vector<Reminder>) { fetchThread.set_value(std::this_thread::get_id()); });
    auto fetched = fetchThread.get_future();
    ASSERT_EQ(fetched.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(fetched.get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace platform
