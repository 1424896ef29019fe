// Alarms a desktop user notices: with no window of the program active, a due
// alarm goes to the desktop's notifications (a stand-in service on the test
// desktop's bus), whose "Check" brings the window back with the item's
// document filtered to the item; an alarm that fell due while the program was
// closed shows at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"
#include "platform/testing/desktop/notification_service_stand_in.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using Clock = std::chrono::system_clock;
using platform::desktop::NotificationServiceStandIn;
using platform::desktop::Screenshot;

// Read as a query, "not yet paid rent" matches every line but the item.
constexpr const char* Errands = "Errands:\n\t- not yet paid rent\n\t- Call Ann or Bob\n\t- buy milk\n";

double secondsUntil(Clock::time_point when) {
    return std::max(0.0, std::chrono::duration<double>(when - Clock::now()).count());
}

bool showsText(const Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

// The item's project and the item, and none of the other rows.
bool filteredToTheItem(const Screenshot& shot) {
    return showsText(shot, screen::outlineRowArea(0)) && showsText(shot, screen::outlineRowArea(1)) &&
           !showsText(shot, screen::outlineRowArea(2));
}

bool offers(const NotificationServiceStandIn::Notification& notification, const std::string& label) {
    for (std::size_t i = 1; i < notification.actions.size(); i += 2)
        if (notification.actions[i] == label) return true;
    return false;
}

// The errands open, an alarm typed into "not yet paid rent"; when it is due.
Clock::time_point startWithAnAlarm(ProgramOnDesktop& program) {
    program.putDocument("Errands.txt", Errands);
    program.start();
    testing::useNotificationsForAlarms(program);
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    const Clock::time_point due = testing::typeAlarmOnRow(program, 1);
    EXPECT_NE(program.document("Errands.txt").find("rent @alarm("), std::string::npos) << program.document("Errands.txt");
    return due;
}

TEST(DesktopAlarms, WithNoWindowActiveADueAlarmGoesToTheDesktopAndItsCheckShowsTheItem) {
    ProgramOnDesktop program;
    NotificationServiceStandIn service(program.session());
    const Clock::time_point due = startWithAnAlarm(program);
    program.window().minimize();

    ASSERT_TRUE(service.waitForNotifications(1, secondsUntil(due) + 30)) << program.process().output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto shown = service.notifications();
    ASSERT_EQ(shown.size(), 1u) << "the alarm came more than once";
    const auto& alarm = shown.front();
    EXPECT_EQ(alarm.summary, "project");
    EXPECT_EQ(alarm.body, "not yet paid rent");
    EXPECT_TRUE(offers(alarm, "Check") && offers(alarm, "Dismiss"));
    EXPECT_TRUE(alarm.hints.contains("sound-name")) << "no sound";

    service.invokeAction(alarm.id, "check");
    EXPECT_TRUE(platform::desktop::eventually([&] {
        const auto visible = platform::desktop::DesktopWindow::all(program.session(), program.process().pid());
        return std::find(visible.begin(), visible.end(), program.window().id()) != visible.end();
    })) << "the window stayed minimised";
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.window().title() == "Errands \u2014 Rellumo"; }))
        << program.window().title();
    EXPECT_TRUE(program.window().waitForScreen(filteredToTheItem)) << "not filtered to the item";
}

TEST(DesktopAlarms, AnAlarmDueWhileTheProgramWasClosedShowsAtTheNextStart) {
    ProgramOnDesktop program;
    NotificationServiceStandIn service(program.session());
    const Clock::time_point due = startWithAnAlarm(program);
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();
    std::this_thread::sleep_for(std::chrono::duration<double>(secondsUntil(due) + 2));

    program.start();
    auto& window = program.window();
    // The window that starts active shows it as its alert; a start still without an active window
    // hands it to the desktop.
    const bool inWindow = window.waitForScreen([](const Screenshot& shot) { return showsText(shot, screen::AlertMessage); });
    if (inWindow) {
        EXPECT_TRUE(service.notifications().empty());
        window.click(screen::AlertFirstButton.x, screen::AlertFirstButton.y);
    } else {
        ASSERT_EQ(service.notifications().size(), 1u) << "the missed alarm did not show";
        service.invokeAction(service.notifications().front().id, "check");
    }
    EXPECT_TRUE(window.waitForScreen(filteredToTheItem)) << "its Check did not show the item";
}

}  // namespace
}  // namespace app
