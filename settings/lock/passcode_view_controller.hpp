#pragma once
// The app's own four-digit passcode screen: unlocking (state 0), choosing a
// new code (state 1) and confirming it (state 2). The digits go into an
// invisible field; four boxes show how many have been typed. The fourth
// digit is checked 0.3 s after it was typed, so that all four boxes are
// seen filled first.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "shell/passcode_screen.hpp"

namespace settings {

// The platform's system sound that vibrates the device.

class PasscodeViewController : public shell::PasscodeScreen, private platform::TextInputDelegate {
public:
    static constexpr int kViewStateEnter = 0, kViewStateSet = 1, kViewStateConfirm = 2;
    static constexpr double kFourthInputDelay = 0.3;

    PasscodeViewController();
    ~PasscodeViewController() override;

    int viewState() const { return viewState_; }
    // Stores the state and shows its title, prompt and Cancel button; any
    // other value is stored only.
    void setViewState(int state) override;
    platform::TextField& hiddenTextField() override { return *hiddenTextField_; }
    const std::u16string& theNewPasscode() const { return theNewPasscode_; }
    // Cancel while setting a code: the sheet that holds the screen goes,
    // and no code is stored.
    void close();

    const platform::TextField& passcodeTextField(int index) const { return *passcodeTextFields_.at(index); }
    const platform::Label& descriptionLabel() const { return *descriptionLabel_; }
    const platform::Label& descriptionLabel2() const { return *descriptionLabel2_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    bool shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view replacement) override;
    // While it asks for the code to unlock, the field keeps the keys: nothing behind the lock takes them.
    bool shouldEndEditing(platform::TextInput& input) override;
    void onFourthInput(char16_t digit);
    void checkPasscode();
    void checkConfirm();
    void showConfirm();
    void clearTextFeilds();
    void fillBoxes(std::size_t count);

    int viewState_ = kViewStateEnter;
    std::u16string theNewPasscode_;
    // A fourth digit waits for its check; keystrokes meanwhile would change
    // the code being checked.
    bool fourthInputPending_ = false;
    // The screen is going, and its field's keys with it.
    bool leaving_ = false;
    std::array<std::shared_ptr<platform::TextField>, 4> passcodeTextFields_;
    std::shared_ptr<platform::TextField> hiddenTextField_;
    std::shared_ptr<platform::Label> descriptionLabel_, descriptionLabel2_;
};

}  // namespace settings
