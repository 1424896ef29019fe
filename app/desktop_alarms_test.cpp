// Alarms a desktop user notices: with no window of the program active, a due
// alarm goes to the desktop's notifications (a stand-in service on the test
// desktop's bus), whose "Check" brings the window back with the item's
// document filtered to the item; an alarm that fell due while the program was
// closed shows at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

// Settings -> Advanced -> "Enable Apple Reminders" off: alarms are the program's own notifications.
void useNotificationsForAlarms(ProgramOnDesktop& program) {
    auto& window = program.window();
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsAdvancedRow.x, screen::SettingsAdvancedRow.y);
    window.waitUntilStill();
    for (int notch = 0; notch < screen::AdvancedRemindersScroll; ++notch)
        window.click(screen::SettingsDone.x, 500, 5);
    window.waitUntilStill();
    window.click(screen::AdvancedRemindersSwitch.x, screen::AdvancedRemindersSwitch.y);
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();
}

// Edits outline row `row` of the open document and types an alarm tag at its end, due at the start
// of a minute at least 20 seconds ahead, then ends the editing; when it is due.
Clock::time_point typeAlarmOnRow(ProgramOnDesktop& program, int row) {
    std::time_t due = std::time(nullptr) + 20;
    due += 60 - due % 60;
    std::tm local{};
    localtime_r(&due, &local);
    char tag[40];
    std::strftime(tag, sizeof tag, " @alarm(%Y-%m-%d %H:%M)", &local);
    auto& window = program.window();
    window.doubleClick(screen::outlineRowEnd(row).x, screen::outlineRowEnd(row).y);
    window.waitUntilStill();
    window.type(tag);
    window.key("ctrl+k");
    window.waitUntilStill();
    return Clock::from_time_t(due);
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
    const Clock::time_point due = typeAlarmOnRow(program, 1);
    ASSERT_NE(program.document("Errands.txt").find("rent @alarm("), std::string::npos) << program.document("Errands.txt");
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
