#pragma once
// The lock component's screen that asks for the code. On a lock screen it
// counts wrong codes in a row (kept across launches); reaching the limit
// tells the lock screen, which stays: only the right code opens the app.

#include <string>

#include "settings/lock/latchkeep_passcode_view_controller.hpp"

namespace settings {

class LatchkeepSplashViewController;

class LatchkeepEnterPasscodeViewController : public LatchkeepPasscodeViewController {
public:
    // Forgets the wrong-code count.
    static void resetPasscodeAttemptHistory();
    // The stored count.
    static unsigned passcodeAttempts();

    void enteredPasscode(std::u16string passcode) override;
    void recordIncorrectPasscodeAttempt();
    void callExceededLimitActionBlock();
    // The lock screen this entry was opened from; nullptr elsewhere.
    LatchkeepSplashViewController* parentSplashViewController() const;

    void viewDidLoad() override;

protected:
    // On a lock screen nothing behind the lock takes the keys from the code.
    bool holdsKeys() const override { return parentSplashViewController() != nullptr; }
};

}  // namespace settings
