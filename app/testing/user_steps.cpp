/*
 * Carries out settings changes and an alarm entry as clicks and keys at the screen map's spots.
 * The settings steps share the way into the advanced screen and out again, and begin at the
 * document browser; the alarm step needs an open document. Waiting for a still window between
 * clicks matters, because each spot is right only once the screen before it has settled.
 */
#include "app/testing/user_steps.hpp"

#include <chrono>
#include <ctime>
#include <thread>

#include "app/testing/screen_map.hpp"

namespace app::testing {
namespace {

void openAdvancedSettings(platform::desktop::DesktopWindow& window) {
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsAdvancedRow.x, screen::SettingsAdvancedRow.y);
    window.waitUntilStill();
}

void closeSettings(platform::desktop::DesktopWindow& window) {
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();
}

// A new code is typed twice; each entry is checked a moment (0.3 s) after its fourth digit, and the
// screen may stand still before that moment: each wait starts after it.
void typeCodeTwice(platform::desktop::DesktopWindow& window, const std::string& code) {
    for (int entry = 0; entry < 2; ++entry) {
        window.type(code);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        window.waitUntilStill();
    }
}

}  // namespace

void setPasscode(ProgramOnDesktop& program, const std::string& code) {
    auto& window = program.window();
    openAdvancedSettings(window);
    // The switch is clicked without reading its state, so the passcode must be off beforehand.
    window.click(screen::AdvancedPasscodeSwitch.x, screen::AdvancedPasscodeSwitch.y);
    window.waitUntilStill();
    typeCodeTwice(window, code);
    closeSettings(window);
}

void setBiometricLockCode(ProgramOnDesktop& program, const std::string& code) {
    auto& window = program.window();
    openAdvancedSettings(window);
    window.click(screen::AdvancedBiometricLockRow.x, screen::AdvancedBiometricLockRow.y);
    window.waitUntilStill();
    window.click(screen::SetLockCodeRow.x, screen::SetLockCodeRow.y);
    window.waitUntilStill();
    typeCodeTwice(window, code);
    closeSettings(window);
}

void useNotificationsForAlarms(ProgramOnDesktop& program, bool biometricDevice) {
    auto& window = program.window();
    openAdvancedSettings(window);
    // Button 5 is the wheel turned down in X; the switch's mapped position holds only after this
    // many notches.
    for (int notch = 0; notch < screen::AdvancedRemindersScroll; ++notch)
        window.click(screen::AdvancedRemindersSwitch.x, screen::AdvancedRemindersSwitch.y, 5);
    window.waitUntilStill();
    // One lock row fewer moves the switch up by a row: 424 - 44 = 380.
    const double y = screen::AdvancedRemindersSwitch.y - (biometricDevice ? screen::SettingsRowHeight : 0);
    window.click(screen::AdvancedRemindersSwitch.x, y);
    window.waitUntilStill();
    closeSettings(window);
}

std::chrono::system_clock::time_point typeAlarmOnRow(ProgramOnDesktop& program, int row) {
    std::time_t due = std::time(nullptr) + 20;
    // Rounds up to a full minute, since the tag carries no seconds. At 12:00:35 the sum is
    // 12:00:55 and the alarm 12:01:00; at 12:00:40 the sum is already 12:01:00 and a whole minute
    // is added, giving 12:02:00. The alarm is thus 21 to 80 seconds ahead.
    due += 60 - due % 60;
    std::tm local{};
    localtime_r(&due, &local);
    char tag[40];
    // The leading space parts the tag from the row's text. The time is local, as a user would type
    // it.
    std::strftime(tag, sizeof tag, " @alarm(%Y-%m-%d %H:%M)", &local);
    auto& window = program.window();
    // The double click at the row's right end puts the typing after its text.
    window.doubleClick(screen::outlineRowEnd(row).x, screen::outlineRowEnd(row).y);
    window.waitUntilStill();
    window.type(tag);
    window.key("ctrl+k");
    window.waitUntilStill();
    return std::chrono::system_clock::from_time_t(due);
}

}  // namespace app::testing
