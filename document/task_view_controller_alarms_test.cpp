// Alarms of items: the date picker sheet on both system versions, in
// reminders and in notification mode; the reminder or notification a date
// makes, changes and removes; several items at once; nothing changed when
// scheduling fails; notifications that stay with their item; a reminder
// completed in the reminders app; a notification that fires and is tapped.

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/action_sheet_date_picker.hpp"
#include "document/alarm_tag.hpp"
#include "document/date_picker.hpp"
#include "document/document_defaults.hpp"
#include "document/task_view_controller.hpp"
#include "document/testing/document_tools_test_support.hpp"
#include "model/change_batch.hpp"
#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/reminders/reminder_store.hpp"
#include "platform/services/reminders/reminders_file.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "shell/notification_handler.hpp"
#include "shell/testing/fake_receiving_window.hpp"
#include "tools/reminders-tool/reminder_completion.hpp"

namespace document {
namespace {

using platform::Date;
using platform::DateComponents;

// Alarms are checked in the places where they leave a trace: the item's tag in the tree, the text
// in the file, and the stored reminders or pending notifications. A test opens a text as
// Tools.txt, selects items by their text without tags, and sets or removes a date, either by
// touches on the sheet or by calling the alarms part directly. The same default that switches the
// controller between reminders and notifications tells the fixture where to look. The work
// finishes asynchronously, so the clock is moved and the queues are drained between an action and
// the next look.
constexpr double kHour = 3600;

platform::UserNotificationCenter& center() { return platform::UserNotificationCenter::current(); }

// Reminders' due dates and notification triggers are both calendar fields in the device's zone, so
// expected dates are brought to that form before comparing.
DateComponents local(Date date) { return platform::gregorian(date, platform::TimeZone::device()); }

// What an item's alarm is made of: its tag's value and when its reminders or pending notifications are due.
struct AlarmState {
    // Nullopt means no alarm tag at all; a tag without a value gives an empty string.
    std::optional<std::u16string> tag;
    // A list and not a single date, so that an old reminder or request left beside the new one
    // makes the comparison fail.
    std::vector<DateComponents> scheduled;
    friend bool operator==(const AlarmState&, const AlarmState&) = default;
};

// Lets a failed comparison print readable states. Minutes are not padded: five o'clock on the
// first of the month prints as "1/5:0".
std::ostream& operator<<(std::ostream& out, const AlarmState& state) {
    out << "tag " << (state.tag ? platform::utf8(*state.tag) : "none") << ", due";
    for (const DateComponents& c : state.scheduled) out << " " << c.day << "/" << c.hour << ":" << c.minute;
    return out;
}

// The state expected after a date was set: the tag with that date and exactly one reminder or
// request due then.
AlarmState scheduledAt(Date date) { return {alarmTagValue(date), {local(date)}}; }

class AlarmTest : public testing::DocumentToolsTest {
protected:
    explicit AlarmTest(std::string_view preset) : DocumentToolsTest(preset) {
        // Keeps a done tag bare, so that the file can be compared with "@done" without a date that
        // depends on the clock.
        platform::UserDefaults::standard().set(AddDateToDoneTagKey, platform::Value(false));
    }

    // Read by the controller and by state(), so both change over together.
    static void useReminders(bool on) {
        platform::UserDefaults::standard().set(AppleRemindersOption, platform::Value(on));
    }
    void allowNotifications(bool granted = true) {
        // The answer has to be in place before the request that receives it; settling then
        // delivers it.
        center().setAuthorizationAnswer(granted);
        center().requestAuthorization(6, {});
        settle();
    }
    static std::string remindersFilePath() {
        return platform::path::append(platform::context().container().root(), "Library/Reminders.ics");
    }
    // Reads the file itself and not the controller's store, so it shows what was really written. A
    // missing file and one that cannot be parsed both give an empty list.
    static std::vector<platform::Reminder> storedReminders() {
        auto bytes = platform::FileManager::shared().read(remindersFilePath());
        if (!bytes) return {};
        auto file = platform::RemindersFile::parse(std::string(bytes->begin(), bytes->end()));
        return file ? file->reminders() : std::vector<platform::Reminder>{};
    }
    // The controller's store sees its own writes at once; a second of the clock lets its other work run.
    void letStoreSettle() {
        settle();
        advanceBy(1.1);
        settle();
    }

    AlarmState state(std::u16string_view text) {
        AlarmState state;
        // Should several items share the text, the last one with an alarm tag decides the value,
        // so tests that use this keep their texts distinct.
        for (model::Section* item : controller->tree()->enumeratorOfSubtreeSections())
            if (contentWithoutTags(*item) == text)
                if (auto tag = item->tagWithOnlyName(AlarmTagName)) state.tag = tag->value().value_or(u"");
        if (platform::UserDefaults::standard().boolean(AppleRemindersOption)) {
            // Matched by title, as a reminder carries the item's text without tags; one without a
            // due date is passed over.
            for (const platform::Reminder& reminder : storedReminders())
                if (reminder.title == text && reminder.due) state.scheduled.push_back(*reminder.due);
        } else {
            // A notification that has fired is no longer pending and so does not count.
            for (const platform::NotificationRequest& request : center().pending())
                if (request.content.body == text) state.scheduled.push_back(request.trigger);
        }
        return state;
    }

    // Selects the items by their text without tags.
    // Runs `check` once with reminders and once with notifications, access to
    // both granted, each time over a fresh document whose item `selected` is chosen.
    void inEachMode(std::u16string_view text, std::u16string_view selected, const std::function<void(bool)>& check) {
        platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
        allowNotifications();
        // A reminder the first round leaves behind does not disturb the second, because state()
        // then looks at the pending notifications instead.
        for (bool reminders : {true, false}) {
            SCOPED_TRACE(reminders ? "reminders" : "notifications");
            // Set before the document is opened, so that the new controller starts in the right
            // mode.
            useReminders(reminders);
            openText(text);
            selectItems({std::u16string(selected)});
            check(reminders);
        }
    }
    void selectItems(const std::vector<std::u16string>& texts) {
        outline_view::RowIndexes rows;
        for (const std::u16string& text : texts)
            for (model::Section* item : controller->tree()->enumeratorOfSubtreeSections())
                if (contentWithoutTags(*item) == text) rows.insert(controller->sections().rowOf(item));
        // A text that matches no item, or two items with one text, makes the counts differ.
        // Checked before the rows are moved into the outline view.
        ASSERT_EQ(rows.size(), texts.size());
        outline->setSelectedRows(std::move(rows));
        settle();
    }

    // The sheet for the selected items, from the actions menu.
    ActionSheetDatePicker& showSheet() {
        // The tool bar's four buttons alternate with flexible spaces and so sit at 0, 2, 4 and 6;
        // the last is the actions button.
        touches.tap(toolbarItemCentre(6));
        choose(u"DatePicker");
        finishAnimations();
        EXPECT_TRUE(controller->parts().alarms.quillon());
        // Tests take this reference anew after each opening and do not rely on the one from the
        // sheet before.
        return *controller->parts().alarms.quillon();
    }
    // Touches the middle of the button where it really lies in the window, so a button that is not
    // on screen fails the test instead of being triggered.
    void tapItem(const std::shared_ptr<platform::BarButtonItem>& item) {
        auto view = item->view();
        ASSERT_TRUE(view && view->window());
        const platform::Rect frame = view->convert(view->bounds(), nullptr);
        touches.tap({frame.midX(), frame.midY()});
        finishAnimations();
    }
    void tapOutsideTheSheet() {
        // The window's lower left corner, away from the popover, which hangs from the path view.
        touches.tap({5, window->bounds().size.height - 5});
        finishAnimations();
    }
    // The picker shows whole minutes, steps of five: a step from a time within a minute lands on a whole minute.
    static void expectWholeMinuteLater(Date before, Date after, double step) {
        // With an hour's step from 10:02:30 the result must be later than 10:57:30 and no later
        // than 11:02:30: 11:00:00 passes and 11:05:00 does not. From exactly 10:00:00 the step
        // gives 11:00:00, which is why the upper bound is included.
        EXPECT_EQ(local(after).second, 0);
        EXPECT_GT(after.secondsSince1970, before.secondsSince1970 + step - 5 * 60);
        EXPECT_LE(after.secondsSince1970, before.secondsSince1970 + step);
    }
    platform::AlertController* shownAlert() const {
        // Follows the chain of presented controllers from the hub to the topmost one. The result
        // is null when that one is not an alert, as when nothing is presented.
        platform::UIViewController* top = hub.get();
        while (top->presentedViewController()) top = top->presentedViewController();
        return dynamic_cast<platform::AlertController*>(top);
    }
};

// --- The sheet ----------------------------------------------------------------------------------

class AlarmSheetTest : public AlarmTest {
protected:
    // This preset brings the inline calendar, whose buttons are worded after the mode and the
    // item's alarm.
    AlarmSheetTest() : AlarmTest("ipad-14") {}
    // A tap on the calendar's hour stepper: an hour later.
    Date stepLater(ActionSheetDatePicker& sheet) {
        DatePicker* picker = sheet.datePicker();
        const Date before = sheet.selectedDate();
        // The picker is asked where its stepper lies, so the test does not depend on the
        // calendar's layout; null as the target converts to window coordinates.
        const platform::Rect stepper =
            picker->convert(picker->timeStepperRect(DatePicker::Component::Hour, +1), nullptr);
        touches.tap({stepper.midX(), stepper.midY()});
        settle();
        expectWholeMinuteLater(before, sheet.selectedDate(), kHour);
        // The date now shown, which is the one the done button should save.
        return sheet.selectedDate();
    }
};

// The older preset shows wheels instead of the calendar, with fixed button titles, so it needs its
// own way of stepping.
class OldAlarmSheetTest : public AlarmTest {
protected:
    OldAlarmSheetTest() : AlarmTest("ipad-12") {}
    // A tap on the row below the minute wheel's: five minutes later.
    Date stepLater(ActionSheetDatePicker& sheet) {
        DatePicker* picker = sheet.datePicker();
        const Date before = sheet.selectedDate();
        const platform::Rect wheels = picker->convert(picker->bounds(), nullptr);
        // Forty points in from the right edge lies on the minute wheel, and one row height below
        // the middle is the next value, which the tap rolls into place.
        touches.tap({wheels.maxX() - 40, wheels.midY() + DatePicker::kWheelRowHeight});
        settle();
        expectWholeMinuteLater(before, sheet.selectedDate(), 300);
        return sheet.selectedDate();
    }
};

// The wording follows the presence of the tag, not its value: "@alarm()" and "@alarm(soon)" still
// offer to change or remove, though the sheet starts at the present time. The older form with a
// comma, seconds and AM is read as the same 09:30.
TEST_F(AlarmSheetTest, TheSheetsButtonsSayWhatTheyDoToTheItemAndItStartsAtTheAlarm) {
    // The tags name no time zone, so the expected date is built in the device's.
    const Date alarm = platform::date({1970, 1, 20, 9, 30, 0}, platform::TimeZone::device());
    // Nullopt: the sheet starts now.
    struct Case {
        std::u16string item;
        bool reminders;
        std::u16string done, cancel;
        std::optional<Date> start;
    } cases[] = {
        {u"- a @alarm(1970-01-20 09:30)", true, u"Change Reminder", u"Remove Reminder", alarm},
        {u"- a @alarm(1970-01-20 09:30)", false, u"Change Alarm", u"Remove Alarm", alarm},
        {u"- b", true, u"Add Reminder", u"Cancel", std::nullopt},
        {u"- b", false, u"Add Alarm", u"Cancel", std::nullopt},
        {u"- older @alarm(1970-01-20, 09:30:00 AM)", false, u"Change Alarm", u"Remove Alarm", alarm},
        {u"- empty @alarm()", false, u"Change Alarm", u"Remove Alarm", std::nullopt},
        {u"- unreadable @alarm(soon)", false, u"Change Alarm", u"Remove Alarm", std::nullopt},
    };
    // All the items stand in one document; the loop below changes just the mode and the selection.
    std::u16string text;
    for (const Case& c : cases) text += c.item + u"\n";
    openText(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf8(c.item) + (c.reminders ? " reminders" : " notifications"));
        // Switched while the document is open: the sheet must take its wording from the mode in
        // force when it is shown.
        useReminders(c.reminders);
        // Dropping the two characters "- " leaves the line's content with its tags, which is what
        // this helper is given.
        select({c.item.substr(2)});
        // Taken before the sheet opens; together with the time read afterwards it encloses the
        // moment at which an item without a readable alarm starts.
        const Date before = platform::now();
        ActionSheetDatePicker& sheet = showSheet();
        EXPECT_EQ(sheet.doneBarButtonItem()->title, c.done);
        EXPECT_EQ(sheet.cancelBarButtonItem()->title, c.cancel);
        EXPECT_EQ(sheet.title(), std::optional<std::u16string>(u""));
        if (c.start) {
            EXPECT_EQ(sheet.selectedDate(), *c.start);
        } else {
            EXPECT_GE(sheet.selectedDate(), before);
            EXPECT_LE(sheet.selectedDate(), platform::now());
        }
        EXPECT_EQ(sheet.datePicker()->datePickerStyle(), DatePickerStyle::Inline);
        EXPECT_EQ(sheet.datePicker()->minuteInterval(), 5);

        // The sheet is wrapped in a navigation controller with its bar hidden, and that wrapper is
        // what the hub presents as a popover.
        auto* host = dynamic_cast<platform::NavigationController*>(hub->presentedViewController());
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->isNavigationBarHidden());
        EXPECT_EQ(host->modalPresentationStyle, platform::PresentationStyle::Popover);
        EXPECT_EQ(host->popover().sourceView, &controller->pathViewController()->pathViewWrapper()->pathView());
        EXPECT_EQ(host->top()->preferredContentSize, (platform::Size{350, 390}));
        // Closed without touching either button, so the alarms in the text stay as the later cases
        // expect them.
        hub->dismiss(false);
        finishAnimations();
    }
}

// One item goes through the whole life of an alarm by way of the sheet's buttons, and tree,
// schedule and file must agree on the way.
TEST_F(AlarmSheetTest, AnAlarmIsAddedChangedAndRemovedInEachMode) {
    inEachMode(u"Project:\n\t- call Ann\n", u"call Ann", [&](bool reminders) {
        ActionSheetDatePicker* sheet = &showSheet();
        const Date first = stepLater(*sheet);
        tapItem(sheet->doneBarButtonItem());
        EXPECT_EQ(hub->presentedViewController(), nullptr);
        EXPECT_EQ(state(u"call Ann"), scheduledAt(first));
        // The tag is appended after the item's text, and the file already holds it without a
        // separate save.
        EXPECT_EQ(readText("Tools.txt"), u"Project:\n\t- call Ann @alarm(" + alarmTagValue(first) + u")\n");

        letStoreSettle();
        sheet = &showSheet();
        // The new wording shows that the item now counts as having an alarm.
        EXPECT_EQ(sheet->doneBarButtonItem()->title, reminders ? u"Change Reminder" : u"Change Alarm");
        const Date second = stepLater(*sheet);
        tapItem(sheet->doneBarButtonItem());
        // Equality also demands that the first date's reminder or request is gone, since a
        // leftover would be a second entry.
        EXPECT_EQ(state(u"call Ann"), scheduledAt(second));

        letStoreSettle();
        sheet = &showSheet();
        tapItem(sheet->cancelBarButtonItem());
        EXPECT_EQ(state(u"call Ann"), AlarmState{});
        // The space in front of the tag has gone with it, so the file equals the text the test
        // began with.
        EXPECT_EQ(readText("Tools.txt"), u"Project:\n\t- call Ann\n");
        EXPECT_EQ(hub->presentedViewController(), nullptr);
    });
}

TEST_F(AlarmSheetTest, ATapOutsideClosesTheSheetAndKeepsTheAlarm) {
    inEachMode(u"Project:\n\t- call Ann\n", u"call Ann", [&](bool reminders) {
        ActionSheetDatePicker* sheet = &showSheet();
        const Date first = stepLater(*sheet);
        tapItem(sheet->doneBarButtonItem());
        // The baseline: closing the sheet from outside must leave the file exactly like this.
        const std::u16string saved = readText("Tools.txt");

        letStoreSettle();
        sheet = &showSheet();
        // Moves the picker without confirming, so there is a changed date that the tap outside has
        // to discard.
        stepLater(*sheet);
        tapOutsideTheSheet();
        EXPECT_EQ(hub->presentedViewController(), nullptr);
        EXPECT_EQ(state(u"call Ann"), scheduledAt(first));
        EXPECT_EQ(readText("Tools.txt"), saved);

        letStoreSettle();
        sheet = &showSheet();
        EXPECT_EQ(sheet->doneBarButtonItem()->title, reminders ? u"Change Reminder" : u"Change Alarm");
        // The reopened sheet starts at the saved alarm and not at the date that was stepped to and
        // dropped.
        EXPECT_EQ(sheet->selectedDate(), first);
        hub->dismiss(false);
        finishAnimations();
    });
}

TEST_F(OldAlarmSheetTest, AnAlarmIsAddedChangedAndRemovedInEachModeAndATapOutsideKeepsIt) {
    inEachMode(u"Project:\n\t- call Ann\n", u"call Ann", [&](bool) {
        ActionSheetDatePicker* sheet = &showSheet();
        // On this version the title and buttons read the same in both modes, and "Remove" is
        // offered even before the item has an alarm.
        EXPECT_EQ(sheet->title(), std::optional<std::u16string>(u"Notification"));
        EXPECT_EQ(sheet->doneBarButtonItem()->title, u"Set");
        EXPECT_EQ(sheet->cancelBarButtonItem()->title, u"Remove");
        const Date first = stepLater(*sheet);
        tapItem(sheet->doneBarButtonItem());
        EXPECT_EQ(state(u"call Ann"), scheduledAt(first));

        letStoreSettle();
        showSheet();
        tapOutsideTheSheet();
        // After the tap outside the sheet object is still held, but its popover is gone.
        EXPECT_FALSE(controller->parts().alarms.quillon()->popOverController());
        EXPECT_EQ(state(u"call Ann"), scheduledAt(first));

        sheet = &showSheet();
        // The confirmed date has survived the closing and is where the next sheet starts.
        EXPECT_EQ(sheet->selectedDate(), first);
        const Date second = stepLater(*sheet);
        tapItem(sheet->doneBarButtonItem());
        EXPECT_EQ(state(u"call Ann"), scheduledAt(second));

        letStoreSettle();
        sheet = &showSheet();
        tapItem(sheet->cancelBarButtonItem());
        EXPECT_EQ(state(u"call Ann"), AlarmState{});
        EXPECT_EQ(readText("Tools.txt"), u"Project:\n\t- call Ann\n");
    });
}

// --- Choosing a date ----------------------------------------------------------------------------------

class AlarmDateTest : public AlarmTest {
protected:
    AlarmDateTest() : AlarmTest("ipad-14") {}
};

TEST_F(AlarmDateTest, SeveralSelectedItemsAllGetTheTagAndEachLosesItsOldAlarm) {
    // Seconds since 1970, hence two, three and five hours into the first day; all differ, so a
    // leftover alarm can be told from the chosen one.
    const Date one = Date{2 * kHour}, two = Date{3 * kHour}, chosen = Date{5 * kHour};
    inEachMode(u"- one\n- two\n- three\n", u"one", [&](bool reminders) {
        // Calls what the sheet's done button would lead to, so the date is exact and no picker has
        // to be operated.
        controller->parts().alarms.dateIsSelected(one);
        letStoreSettle();
        selectItems({u"two"});
        controller->parts().alarms.dateIsSelected(two);
        letStoreSettle();
        // The later claim that old alarms vanish means something only if this item really had one
        // of its own.
        ASSERT_EQ(state(u"two"), scheduledAt(two));

        selectItems({u"one", u"two", u"three"});
        controller->parts().alarms.dateIsSelected(chosen);
        letStoreSettle();
        const std::u16string tag = u"@alarm(" + alarmTagValue(chosen) + u")";
        // An earlier value is replaced: items one and two do not end up with two alarm tags.
        EXPECT_EQ(readText("Tools.txt"), u"- one " + tag + u"\n- two " + tag + u"\n- three " + tag + u"\n");
        EXPECT_EQ(state(u"one"), scheduledAt(chosen));
        // Only the first item gets a reminder; in notification mode the rows shown schedule the others.
        const AlarmState others = reminders ? AlarmState{alarmTagValue(chosen), {}} : scheduledAt(chosen);
        // With reminders this expects a tag and nothing scheduled, so it also proves that the
        // second item's earlier reminder at three hours was removed.
        EXPECT_EQ(state(u"two"), others);
        EXPECT_EQ(state(u"three"), others);

        selectItems({u"one", u"two", u"three"});
        // One call clears the tags of all three selected items and whatever was scheduled for
        // them.
        controller->parts().alarms.cancelNotification();
        letStoreSettle();
        EXPECT_EQ(readText("Tools.txt"), u"- one\n- two\n- three\n");
        // Both places are looked at in either mode, so nothing may be left in the one that is not
        // in use.
        EXPECT_TRUE(storedReminders().empty());
        EXPECT_TRUE(center().pending().empty());
    });
}

TEST_F(AlarmDateTest, AnItemsReminderHasItsTextPriorityNotesDueDateAndAlarm) {
    useReminders(true);
    platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
    struct Case {
        std::u16string text, item;
        // What the reminder should carry: the tag's 2 becomes 1, 5 stays 5 and 7 becomes 9, while
        // 10 and a word such as "high" give 0.
        int priority;
        // Nullopt where no note belongs to the item: a task below it is not taken for one. A note
        // that follows on the same level is used if the item has none of its own.
        std::optional<std::u16string> notes;
    } cases[] = {
        {u"- two @priority(2) @today\n\tits note\n", u"two", 1, u"its note"},
        {u"- five @priority(5)\n\t- a task\n", u"five", 5, std::nullopt},
        {u"- seven @priority(7)\nthe next note\n", u"seven", 9, u"the next note"},
        // The item's own note comes first, as the rows keep it in step.
        {u"- ten @priority(10)\n\tits note\nthe next note\n", u"ten", 0, u"its note"},
        {u"- high @priority(high)\n", u"high", 0, std::nullopt},
    };
    const Date due = Date{4 * kHour};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf8(c.item));
        (void)platform::FileManager::shared().remove(remindersFilePath());
        // The reminders file has just been removed, so the single reminder counted below comes
        // from this case.
        openText(c.text);
        selectItems({c.item});
        controller->parts().alarms.dateIsSelected(due);
        settle();
        std::vector<platform::Reminder> stored = storedReminders();
        ASSERT_EQ(stored.size(), 1u);
        // The title is the bare text; "@priority(2)" and "@today" are not in it.
        EXPECT_EQ(stored[0].title, c.item);
        EXPECT_EQ(stored[0].priority, c.priority);
        EXPECT_EQ(stored[0].notes, c.notes);
        EXPECT_EQ(stored[0].due, std::optional(local(due)));
        // The due date is stored as calendar fields, the alarm as an absolute date; both must mean
        // the same moment.
        EXPECT_EQ(stored[0].alarms, std::vector<Date>{due});
        EXPECT_FALSE(stored[0].completed);
    }
}

TEST_F(AlarmDateTest, RemovingFromAnItemWithoutAlarmTouchesOnlyADoneItemsReminder) {
    useReminders(true);
    platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
    const std::u16string text = u"- plain\n- finished @done\n";
    openText(text);
    // One item at a time, because a date given to several selected items makes a reminder for just
    // the first of them.
    for (const char16_t* item : {u"plain", u"finished"}) {
        selectItems({item});
        controller->parts().alarms.dateIsSelected(Date{4 * kHour});
        letStoreSettle();
    }
    // The reminders are there; the tags are taken away by hand.
    {
        // The block ends the batch, and the end of a batch is what asks for the save that the file
        // check below relies on.
        model::ChangeBatch batch(controller->tree());
        // Both items were given an alarm in the loop above, so the tag looked up here exists.
        for (model::Section* item : controller->tree()->enumeratorOfSubtreeSections())
            item->removeTag(*item->tagWithOnlyName(AlarmTagName));
    }
    letStoreSettle();
    ASSERT_EQ(readText("Tools.txt"), text);
    // Taking the tags out by editing has left both reminders in the store, which is the situation
    // the rest of the test needs.
    ASSERT_EQ(storedReminders().size(), 2u);

    selectItems({u"plain"});
    controller->parts().alarms.cancelNotification();
    letStoreSettle();
    // The open item has no alarm tag, so the command finds nothing to remove and its reminder
    // stays.
    EXPECT_EQ(storedReminders().size(), 2u);
    selectItems({u"finished"});
    controller->parts().alarms.cancelNotification();
    letStoreSettle();
    // For the item with "@done" the reminder is looked for even without a tag, so exactly this one
    // goes.
    ASSERT_EQ(storedReminders().size(), 1u);
    EXPECT_EQ(storedReminders()[0].title, u"plain");
    EXPECT_EQ(readText("Tools.txt"), text);
}

TEST_F(AlarmDateTest, WhenNothingCanBeScheduledTheItemKeepsItsAlarmAndAnAlertSaysWhy) {
    struct Case {
        const char* name;
        bool reminders;
        platform::AuthorizationStatus access;
        bool notificationsAllowed;
        // Puts a file in the reminders' place that does not parse as a calendar; the other cases
        // have no file there.
        bool unreadableStore;
        std::u16string alert;
    } cases[] = {
        {"no access to reminders", true, platform::AuthorizationStatus::Denied, true, false, u"No Access to Reminders"},
        {"the reminders file cannot be read", true, platform::AuthorizationStatus::Authorized, true, true,
         u"The Reminder Was Not Made"},
        {"notifications not allowed", false, platform::AuthorizationStatus::Authorized, false, false,
         u"The Alarm Was Not Set"},
    };
    // The item already has an alarm at 05:00, and the failed attempt at 07:00 must neither move
    // nor remove it.
    const std::u16string text = u"- call @alarm(1970-01-01 05:00)\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useReminders(c.reminders);
        platform::ReminderStore::setAuthorizationStatus(c.access);
        allowNotifications(c.notificationsAllowed);
        auto& files = platform::FileManager::shared();
        (void)files.remove(remindersFilePath());
        if (c.unreadableStore) {
            // The folder may not exist yet, as no reminder need have been saved in this container.
            ASSERT_TRUE(files.createDirectory(platform::path::deletingLastComponent(remindersFilePath()), true));
            const std::string garbage = "not a calendar";
            ASSERT_TRUE(files.writeAtomically(
                remindersFilePath(),
                platform::BytesView(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size())));
        }
        openText(text);
        selectItems({u"call"});
        controller->parts().alarms.dateIsSelected(Date{7 * kHour});
        settle();
        // The whole text is compared, so a tag that was changed before the failure was noticed
        // would show.
        EXPECT_EQ(readText("Tools.txt"), text);
        platform::AlertController* alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), std::optional(c.alert));
        // Takes the alert away, so that the next case's alert is not confused with this one.
        hub->dismiss(false);
        finishAnimations();
    }
}

// --- Notifications stay with their items ---------------------------------------------------------------

TEST_F(AlarmDateTest, EachItemHasOneNotificationOfItsOwnThatGoesWithItsAlarm) {
    // In this mode the document keeps its pending requests in step with its items by itself; no
    // date is chosen anywhere in this test.
    useReminders(false);
    allowNotifications();
    const std::string path = file("Tools.txt");
    // Left from an earlier run: one of this document, in the form that named the item by its text, and one of another.
    auto earlier = [](std::u16string id, std::string document) {
        platform::NotificationRequest request;
        request.identifier = id;
        request.content.body = u"earlier";
        // The identifier is the key and the document's path the value, which is how a request
        // tells the document it belongs to.
        request.content.userInfo.emplace(platform::utf8(id), platform::Value(platform::u16(document)));
        request.trigger = local(Date{9 * kHour});
        return request;
    };
    center().add(earlier(u"- call @alarm(1970-01-01 09:00)", path));
    center().add(earlier(u"- other @alarm(1970-01-01 09:00)", file("Other.txt")));
    settle();
    // Both earlier requests must be pending before the document opens, or their later absence
    // would prove nothing.
    ASSERT_EQ(center().pending().size(), 2u);

    openText(u"- call @alarm(1970-01-01 09:00)\n- call @alarm(1970-01-01 09:00)\n- later\n");
    settle();
    std::vector<platform::NotificationRequest> pending = center().pending();
    // Two alarmed items and the other document's request make three: this document's earlier
    // request has been dropped and the item without an alarm adds none.
    ASSERT_EQ(pending.size(), 3u);
    // A request that belongs to another document is left alone.
    EXPECT_EQ(pending[0].identifier, u"- other @alarm(1970-01-01 09:00)");
    // Two items of one text: two requests, each naming its item and the document.
    EXPECT_NE(pending[1].identifier, pending[2].identifier);
    for (const platform::NotificationRequest& request : {pending[1], pending[2]}) {
        EXPECT_EQ(request.content.body, u"call");
        EXPECT_EQ(request.content.title, u"");   // a top-level item's
        EXPECT_EQ(request.content.userInfo,
                  (platform::Dict{{platform::utf8(request.identifier), platform::Value(platform::u16(path))}}));
        EXPECT_TRUE(request.content.defaultSound);
        EXPECT_FALSE(request.repeats);
    }
    model::Section* first = controller->tree()->firstSection();
    model::Section* second = first->nextSibling();
    // Requests follow the order of the items here, so the first new one is the first item's.
    EXPECT_EQ(pending[1].identifier, controller->alarms().notificationIdentifier(*first));

    // An edit keeps one request, with the new text.
    {
        model::ChangeBatch batch(controller->tree());
        first->setContent(u"call Bob @alarm(1970-01-01 09:00)");
    }
    settle();
    pending = center().pending();
    // Still three: the edited item's request was replaced and not joined by a second one.
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[1].content.body, u"call Bob");

    // A removed item takes its request with it; so does an alarm typed away.
    {
        model::ChangeBatch batch(controller->tree());
        second->removeFromParent();
    }
    settle();
    // What remains is the edited item's request and the other document's.
    EXPECT_EQ(center().pending().size(), 2u);
    {
        model::ChangeBatch batch(controller->tree());
        // The item stays and only its tag goes, which must cancel the request just as removing the
        // item does.
        first->setContent(u"call Bob");
    }
    settle();
    pending = center().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identifier, u"- other @alarm(1970-01-01 09:00)");
}

// --- Coming back -----------------------------------------------------------------------------------------

TEST_F(AlarmDateTest, AReminderCompletedInTheRemindersAppMarksItsItemDoneWhenTheDocumentIsNextShown) {
    useReminders(true);
    platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
    openText(u"Project:\n\t- call Ann\n");
    selectItems({u"call Ann"});
    controller->parts().alarms.dateIsSelected(Date{2 * kHour});
    letStoreSettle();
    ASSERT_EQ(storedReminders().size(), 1u);

    // Another document is shown while the reminders app ticks the reminder off.
    writeText("Other.txt", u"other\n");
    // Showing a second document takes the first one off the screen before its reminder is
    // completed.
    open("Other.txt");
    // Gives up the test's hold on the first controller, so the completion has to be noticed when
    // the document is opened again.
    controller.reset();
    {
        auto bytes = platform::FileManager::shared().read(remindersFilePath());
        ASSERT_TRUE(bytes);
        auto file = platform::RemindersFile::parse(std::string(bytes->begin(), bytes->end()));
        ASSERT_TRUE(file);
        // Works on the parsed file and not through a store, as another program would change it.
        tools::CompletionOutcome outcome = tools::completeReminders(*file, {"call Ann"}, platform::now());
        ASSERT_EQ(outcome.completed.size(), 1u);
        const std::string text = file->serialize();
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            remindersFilePath(), platform::BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    }

    controller = open("Tools.txt");
    // The outline view belonged to the old controller, so it has to be fetched again along with
    // the new one.
    outline = controller->taskView();
    letStoreSettle();
    // The alarm tag is replaced by a done tag without a date, as the fixture has switched the date
    // off.
    EXPECT_EQ(readText("Tools.txt"), u"Project:\n\t- call Ann @done\n");
    // Once the item is marked done its completed reminder is taken out of the store too.
    EXPECT_TRUE(storedReminders().empty());
}

TEST_F(AlarmDateTest, RemindersAreFetchedAsSoonAsTheFirstRequestForAccessIsGranted) {
    useReminders(true);
    {
        // Access is granted for this block alone, so that a separate store can put a reminder in
        // place before the document asks.
        platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
        platform::ReminderStore app;
        platform::ReminderCalendar list{"", u"Nodewick", ""};
        // The list is saved before its id is handed to the reminder that goes into it.
        ASSERT_TRUE(app.saveCalendar(list, true));
        platform::Reminder reminder;
        reminder.title = u"call";
        reminder.calendarId = list.id;
        // Nine o'clock on the same day as the item's tag, so that the removal below can match the
        // two.
        reminder.due = platform::DateComponents{1970, 1, 1, 9, 0, 0};
        ASSERT_TRUE(app.save(reminder, true));
    }
    // Set back to undecided before opening, so that it is the document that makes the first
    // request.
    platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::NotDetermined);
    openText(u"- call @alarm(1970-01-01 09:00)\n");
    settle();
    ASSERT_TRUE(controller->alarms().isAccessToEventStoreGranted());
    // The reminder saved earlier is already loaded, without the document being shown a second
    // time.
    EXPECT_EQ(controller->alarms().reminders().size(), 1u);
    // So removing the alarm finds its reminder.
    selectItems({u"call"});
    controller->parts().alarms.cancelNotification();
    letStoreSettle();
    EXPECT_TRUE(storedReminders().empty());
    EXPECT_EQ(readText("Tools.txt"), u"- call\n");
}

// Passes both callbacks on to the shell's own handlers with a fake window and browser, and keeps
// what they did for the test to read.
class RecordingNotificationDelegate : public platform::UserNotificationDelegate {
public:
    void willPresent(const platform::DeliveredNotification& notification,
                     std::function<void(platform::PresentationOptions)> completion) override {
        shell::presentNotificationInFront(notification, window, &browser, completion);
        // Noted in the order of delivery, so a notification shown twice would appear twice.
        presented.push_back(notification.request.identifier);
    }
    void didReceive(const platform::NotificationResponse& response, std::function<void()> completion) override {
        shell::answerNotificationResponse(response, window, &browser, completion);
    }
    shell::FakeReceivingWindow window{false};
    shell::RecordingDocumentBrowser browser;
    std::vector<std::u16string> presented;
};

TEST_F(AlarmDateTest, ANotificationFiresOnTimeAndItsTapOpensTheItemsDocument) {
    useReminders(false);
    allowNotifications();
    RecordingNotificationDelegate delegate;
    // A plain pointer to a local object; the last line clears it before the object goes out of
    // scope.
    center().delegate = &delegate;
    openText(u"Project:\n\t- call Ann\n");
    selectItems({u"call Ann"});
    // Ten minutes from the test clock's present, so the moment of firing can be approached from
    // both sides.
    const Date due = Date{platform::now().secondsSince1970 + 600};
    controller->parts().alarms.dateIsSelected(due);
    settle();
    // The item is found by its full line with the tag, and the controller then tells the
    // identifier it gave that item's request.
    const std::u16string identifier =
        controller->alarms().notificationIdentifier(*line(u"call Ann @alarm(" + alarmTagValue(due) + u")"));
    ASSERT_EQ(center().pending().size(), 1u);
    // The title comes from the project holding the item, in lower case and without the colon; a
    // top-level item has an empty one.
    EXPECT_EQ(center().pending()[0].content.title, u"project");

    // Ten seconds short of the due time nothing may have been shown; the next twenty seconds pass
    // it.
    advanceBy(590);
    EXPECT_TRUE(delegate.presented.empty());
    advanceBy(20);
    EXPECT_EQ(delegate.presented, std::vector<std::u16string>{identifier});
    // The request does not repeat, so it is used up once it has fired.
    EXPECT_TRUE(center().pending().empty());

    center().simulateTap(identifier);
    settle();
    // The tap leads to the document named in the request and searches for the item's text without
    // its tags.
    EXPECT_EQ(delegate.browser.log, std::vector<std::string>{"open " + file("Tools.txt") + " searching \"call Ann\""});
    EXPECT_EQ(delegate.window.window()->rootViewController(), delegate.window.documentBrowser());
    center().delegate = nullptr;
}

}  // namespace
}  // namespace document
