#pragma once
// What a user does in the program's settings and outline, as several program
// tests take the same steps: setting a lock code, making alarms the program's
// own notifications, typing an alarm into a row. Each step goes through the
// window only and returns once the window is still again.

#include <chrono>
#include <string>

#include "app/testing/program_on_desktop.hpp"

namespace app::testing {

// Settings -> Advanced -> "Passcode" on, `code` twice, the sheet closed: the program's own lock.
void setPasscode(ProgramOnDesktop& program, const std::string& code);
// On a device with biometrics: Settings -> Advanced -> "Passcode & Touch ID" -> "Set Passcode",
// `code` twice, the sheet closed: the lock component's code.
void setBiometricLockCode(ProgramOnDesktop& program, const std::string& code);
// Settings -> Advanced -> "Enable Apple Reminders" off: alarms are the program's own notifications.
// On a device with biometrics the advanced screen has one lock row instead of two.
void useNotificationsForAlarms(ProgramOnDesktop& program, bool biometricDevice = false);
// Edits outline row `row` of the open document at its end, types an alarm tag due at the start of a
// minute at least 20 seconds ahead and ends the editing; when the alarm is due.
std::chrono::system_clock::time_point typeAlarmOnRow(ProgramOnDesktop& program, int row);

}  // namespace app::testing
