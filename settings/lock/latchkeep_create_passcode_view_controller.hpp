#pragma once
// The lock component's screen that sets a new code: a first entry, then a
// confirmation sliding in from the right; a mismatch slides a first entry
// back in from the left. Equal entries store the code and close the screen.

#include <optional>
#include <string>

#include "settings/lock/latchkeep_passcode_view_controller.hpp"

namespace settings {

class LatchkeepCreatePasscodeViewController : public LatchkeepPasscodeViewController {
public:
    static constexpr double kSlideDuration = 0.2;

    // The first entry waiting for its confirmation.
    const std::optional<std::u16string>& firstPasscode() const { return firstPasscode_; }

    void enteredPasscode(std::u16string passcode) override;
    void showConfirmPasscodeView();
    void showFirstPasscodeView();

    void viewDidLoad() override;

private:
    // Slides a new code view titled `title` in from the right (or the left).
    void slideInPasscodeView(std::u16string title, bool fromRight);

    std::optional<std::u16string> firstPasscode_;
};

}  // namespace settings
