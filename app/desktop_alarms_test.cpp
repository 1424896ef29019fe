// Alarms a desktop user notices: with no window of the program active, a due
// alarm goes to the desktop's notifications (a stand-in service on the test
// desktop's bus), whose "Check" brings the window back with the item's
// document filtered to the item; an alarm that fell due while the program was
// closed shows at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <string>
#include <thread>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/notification_service_stand_in.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using Clock = std::chrono::system_clock;
using platform::desktop::NotificationServiceStandIn;

// "not yet paid rent" read as a query matches every line but the item; "Call Ann or Bob" matches unrelated lines.
constexpr const char* Errands = "Errands:\n\t- not yet paid rent\n\t- Call Ann or Bob\n\t- buy milk\n";

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Settings -> Advanced -> "Enable Apple Reminders" off: alarms are the program's own notifications.
void useNotificationsForAlarms(ProgramOnDesktop& program) {
    auto& window = program.window();
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsAdvancedRow.x, screen::SettingsAdvancedRow.y);
    window.waitUntilStill();
    for (int notch = 0; notch < screen::AdvancedRemindersScroll; ++notch)
        window.click(screen::SettingsCloseButton.x, 500, 5);
    window.waitUntilStill();
    window.click(screen::AdvancedRemindersSwitch.x, screen::AdvancedRemindersSwitch.y);
    window.waitUntilStill();
    window.click(screen::SettingsCloseButton.x, screen::SettingsCloseButton.y);
    window.waitUntilStill();
}

// When the alarm tag of the document says the item is due.
std::optional<Clock::time_point> alarmDue(const std::string& text) {
    std::smatch found;
    if (!std::regex_search(text, found, std::regex(R"(@alarm\((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d)\))"))) return {};
    std::tm due{};
    due.tm_year = std::stoi(found[1]) - 1900;
    due.tm_mon = std::stoi(found[2]) - 1;
    due.tm_mday = std::stoi(found[3]);
    due.tm_hour = std::stoi(found[4]);
    due.tm_min = std::stoi(found[5]);
    due.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&due));
}

// Selects outline row `row` of the open document and gives it an alarm at the start of a coming
// minute through the actions menu's date picker; when it is due.
Clock::time_point setAlarmOnRow(ProgramOnDesktop& program, const std::string& document, int row) {
    auto& window = program.window();
    window.click(screen::outlineRow(row).x, screen::outlineRow(row).y);
    window.waitUntilStill();
    // Far enough from the minute's end that the next one is still ahead once chosen; the picker's
    // minutes do not carry into the hour, so the last minute of an hour steps the hour too.
    while (localNow().tm_sec >= 40 || (localNow().tm_hour == 23 && localNow().tm_min == 59))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window.click(screen::ActionsButton.x, screen::ActionsButton.y);
    window.waitUntilStill();
    window.click(screen::ActionsDatePickerItem.x, screen::ActionsDatePickerItem.y);
    window.waitUntilStill();
    if (localNow().tm_min == 59) window.click(screen::DatePickerHourUp.x, screen::DatePickerHourUp.y);
    window.click(screen::DatePickerMinuteUp.x, screen::DatePickerMinuteUp.y);
    window.click(screen::DatePickerDoneButton.x, screen::DatePickerDoneButton.y);
    window.waitUntilStill();
    std::optional<Clock::time_point> due;
    EXPECT_TRUE(platform::desktop::eventually([&] { return (due = alarmDue(program.document(document))).has_value(); }))
        << program.document(document);
    return due.value_or(Clock::now());
}

// Whether the notification offers an action labelled `label`.
bool offers(const NotificationServiceStandIn::Notification& notification, const std::string& label) {
    for (std::size_t i = 1; i < notification.actions.size(); i += 2)
        if (notification.actions[i] == label) return true;
    return false;
}

double secondsUntil(Clock::time_point when) {
    return std::max(0.0, std::chrono::duration<double>(when - Clock::now()).count());
}

// Whether outline row `row` shows text.
bool rowShowsText(const platform::desktop::Screenshot& shot, int row) {
    const auto spot = screen::outlineRow(row);
    return shot.contains(static_cast<int>(spot.x), static_cast<int>(spot.y) - 8, 300, 16, screen::InkColour, 80);
}

TEST(DesktopAlarms, WithNoWindowActiveADueAlarmGoesToTheDesktopAndItsCheckShowsTheItem) {
    ProgramOnDesktop program;
    NotificationServiceStandIn service(program.session());
    program.putDocument("Errands.txt", Errands);
    program.start();
    useNotificationsForAlarms(program);
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    const Clock::time_point due = setAlarmOnRow(program, "Errands.txt", 1);
    program.window().minimize();

    ASSERT_TRUE(service.waitForNotifications(1, secondsUntil(due) + 30)) << program.process().output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto shown = service.notifications();
    ASSERT_EQ(shown.size(), 1u) << "the alarm came more than once";
    const auto& alarm = shown.front();
    EXPECT_EQ(alarm.summary, "project");
    EXPECT_EQ(alarm.body, "not yet paid rent");
    EXPECT_TRUE(offers(alarm, "Check") && offers(alarm, "Dismiss")) << alarm.actions.size();
    EXPECT_TRUE(alarm.hints.contains("sound-name")) << "no sound";

    service.invokeAction(alarm.id, "check");
    // The window comes back, showing the item's document filtered to the item and its project.
    EXPECT_TRUE(platform::desktop::eventually([&] {
        const auto visible = platform::desktop::DesktopWindow::all(program.session(), program.process().pid());
        return std::find(visible.begin(), visible.end(), program.window().id()) != visible.end();
    })) << "the window stayed minimised";
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.window().title() == "Errands \u2014 Rellumo"; }))
        << program.window().title();
    EXPECT_TRUE(program.window().waitForScreen([](const platform::desktop::Screenshot& shot) {
        return rowShowsText(shot, 0) && rowShowsText(shot, 1) && !rowShowsText(shot, 2);
    })) << "not filtered to the item";
}

}  // namespace
}  // namespace app
