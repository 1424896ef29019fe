// The reminders list that the documents open at once find or make together.

#include "document/item_alarms.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/tree.hpp"
#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/path_value.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/reminders/reminder_store.hpp"
#include "platform/services/reminders/reminders_file.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

// Runs ItemAlarms against the test context's own container and notification centre, then checks
// what was really stored. For reminders the fixture writes and reads the reminders file directly,
// so lists can be laid out beforehand and counted afterwards without going through the class under
// test. The notification test reads the pending requests back from the centre. Answers arrive on
// the main loop, so the tests call runUntilIdle before they check a result that depends on one.
class ItemAlarmsTest : public platform::TestContext {
protected:
    static std::string remindersFilePath() {
        return platform::path::append(platform::context().container().root(), "Library/Reminders.ics");
    }
    // A file that is missing or cannot be parsed counts as an empty one, so the helpers below need
    // no case of their own for it.
    static platform::RemindersFile storedFile() {
        auto bytes = platform::FileManager::shared().read(remindersFilePath());
        std::optional<platform::RemindersFile> file;
        if (bytes) file = platform::RemindersFile::parse(std::string(bytes->begin(), bytes->end()));
        return file ? *file : platform::RemindersFile();
    }
    // Returns void because the ASSERT macros need it. A failed one leaves only this helper, not
    // the test that called it.
    static void store(const platform::RemindersFile& file) {
        const std::string text = file.serialize();
        ASSERT_TRUE(platform::FileManager::shared().createDirectory(
            platform::path::deletingLastComponent(remindersFilePath()), true));
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            remindersFilePath(), platform::BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    }
    // Keeps the order of the file, so the front id is that of the first matching list.
    static std::vector<std::string> listsTitledNodewick() {
        std::vector<std::string> ids;
        for (const platform::ReminderCalendar& list : storedFile().calendars())
            if (list.title == RemindersListTitle) ids.push_back(list.id);
        return ids;
    }
    // What a document's view does as it loads.
    static void load(ItemAlarms& alarms) {
        // The order matters: a fetch does nothing until access is known. While the answer is still
        // open, the reminders come from the fetch that follows the answer.
        alarms.updateAuthorizationStatusToAccessEventStore();
        alarms.fetchReminders();
    }
};

TEST_F(ItemAlarmsTest, DocumentsOpenedTogetherUseTheFirstListTitledNodewickAndMakeOneOnlyWhenThereIsNone) {
    struct Case {
        const char* what;
        std::vector<std::string> before;   // ids of the lists titled "Nodewick" already in the file
    };
    const Case cases[] = {
        {"no list yet", {}},
        {"one list", {"OURS"}},
        {"two lists of that title", {"FIRST", "SECOND"}},
    };
    // The item has no tags, so its reminder's title is its whole text, "call Ann".
    const model::Tree tree(u"- call Ann\n");
    const model::Section& item = *tree.enumeratorOfSubtreeSections().nextObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file that the case before it left behind.
        if (platform::FileManager::shared().stat(remindersFilePath()).exists) {
            ASSERT_TRUE(platform::FileManager::shared().remove(remindersFilePath()));
        }
        if (!c.before.empty()) {
            platform::RemindersFile file;
            // A list with another title comes first, so that simply taking the first list of the
            // file would fail the test.
            file.putCalendar({"OTHER", u"Errands", "Local"});
            for (const std::string& id : c.before) file.putCalendar({id, std::u16string(RemindersListTitle), "Local"});
            store(file);
        }
        // Access is asked for at the first start: the first answer comes after the second document has loaded.
        platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::NotDetermined);
        // No path or editing function is needed, as only reminders are made here.
        ItemAlarms first({}, {}), second({}, {});
        load(first);
        load(second);
        // Both answers are handled here, one after the other: in the first case the second
        // document has to find the list that the first has just made.
        runUntilIdle();
        ASSERT_TRUE(first.isAccessToEventStoreGranted());
        ASSERT_TRUE(second.isAccessToEventStoreGranted());

        const std::vector<std::string> lists = listsTitledNodewick();
        // The expected counts are 1, 1 and 2: a list is added only when there was none, and two
        // existing ones stay two.
        ASSERT_EQ(lists.size(), std::max<std::size_t>(c.before.size(), 1));
        if (!c.before.empty()) {
            EXPECT_EQ(lists, c.before);
        }
        // Both use the first: a reminder one of them makes is in the other's list.
        ASSERT_TRUE(first.addReminder(item, platform::Date{1715931000}));
        ASSERT_EQ(storedFile().reminders().size(), 1u);
        EXPECT_EQ(storedFile().reminders().front().calendarId, lists.front());
        // The reminder was made through the other object, so this one's cache is refreshed
        // explicitly and filled once the loop has run.
        second.fetchReminders();
        runUntilIdle();
        ASSERT_EQ(second.reminders().size(), 1u);
        EXPECT_EQ(second.reminders().front().title, u"call Ann");
    }
}

// Documents whose names are not UTF-8 and differ in those bytes: each item's request has an
// identifier of its own and names its own document, byte for byte.
TEST_F(ItemAlarmsTest, ANotificationNamesADocumentWhoseNameIsNotUtf8ByItsBytes) {
    const model::Tree tree(u"- call Ann @alarm(2030-01-07 09:00)\n");
    const model::Section& item = *tree.enumeratorOfSubtreeSections().nextObject();
    // The first two differ in one byte that is not valid UTF-8. The third spells out the escape of
    // the first as plain text, and the fourth is valid UTF-8. Their identifiers begin with
    // "%/docs/Caf%E9.txt", "%/docs/Caf%E8.txt", "/docs/Caf%E9.txt" and the unchanged fourth path.
    const std::string paths[] = {"/docs/Caf\xE9.txt", "/docs/Caf\xE8.txt", "/docs/Caf%E9.txt", "/docs/Caf\xC3\xA9.txt"};
    std::vector<std::u16string> identifiers;
    // The answer has to be set before the request below asks for it.
    platform::UserNotificationCenter::current().setAuthorizationAnswer(true);
    platform::UserNotificationCenter::current().requestAuthorization(6, {});
    runUntilIdle();
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ItemAlarms alarms([path] { return path; }, {});
        platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
        // The date is passed in directly, so the one in the item's tag is not parsed here.
        alarms.addNotification(item, platform::Date{1900000000}, {});
        runUntilIdle();
        const std::u16string identifier = alarms.notificationIdentifier(item);
        identifiers.push_back(identifier);
        const auto pending = center.pending();
        // Searched by identifier because requests from the earlier paths are still pending:
        // destroying an ItemAlarms does not remove them.
        const auto request = std::find_if(pending.begin(), pending.end(),
                                          [&](const platform::NotificationRequest& r) { return r.identifier == identifier; });
        ASSERT_NE(request, pending.end());
        ASSERT_EQ(request->content.userInfo.size(), 1u);
        // The stored value has to turn back into the exact bytes, including those that are not
        // UTF-8.
        EXPECT_EQ(platform::pathFromValue(request->content.userInfo.begin()->second), path);
        EXPECT_EQ(request->content.userInfo.begin()->first, platform::utf8(identifier));
    }
    // A UTF-8 path names its requests as it always did.
    EXPECT_EQ(identifiers[3].substr(0, 11), u"/docs/Caf\u00E9.");
    // std::unique drops only neighbouring duplicates, hence the sort. It comes after the check by
    // index, which relies on the order of the paths.
    std::sort(identifiers.begin(), identifiers.end());
    EXPECT_EQ(std::unique(identifiers.begin(), identifiers.end()), identifiers.end());
}

}  // namespace
}  // namespace document
