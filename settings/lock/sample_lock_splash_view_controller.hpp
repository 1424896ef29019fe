#pragma once
// The app's lock screen. Its layout follows the device's biometrics: the
// Face ID one, else the Touch ID one (also while biometrics are
// unavailable). Its biometrics button shows only while biometrics are
// wanted; reaching the wrong-code limit puts up a notice in every window
// in front, and the app stays locked.

#include <memory>

#include "platform/ui/ui_button.hpp"
#include "settings/lock/latchkeep_splash_view_controller.hpp"

namespace settings {

enum class SampleLockLayout { TouchID, FaceID };

class SampleLockSplashViewController : public LatchkeepSplashViewController {
public:
    SampleLockSplashViewController();

    SampleLockLayout layout() const { return layout_; }
    // Made with the view.
    platform::UIButton* touchIDButton() const { return touchIDButton_.get(); }
    platform::UIButton* enterPasscodeButton() const { return enterPasscodeButton_.get(); }

    void userTappedShowTouchID();
    void userTappedEnterPasscode();

    void loadView() override;
    void viewDidLoad() override;

private:
    SampleLockLayout layout_;
    std::shared_ptr<platform::UIButton> touchIDButton_, enterPasscodeButton_;
};

}  // namespace settings
