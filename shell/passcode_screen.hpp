#pragma once
// The app's own four-digit passcode screen as the life cycle uses it. On a
// correct entry it dismisses itself without animation; on a wrong one it
// plays a sound and clears the digits.

#include "platform/ui/responder.hpp"
#include "platform/ui/view_controller.hpp"

namespace shell {

class PasscodeScreen : public platform::UIViewController {
public:
    // 0: enter the passcode.
    virtual void setViewState(int state) = 0;
    // The invisible field that takes the digits; first responder shows the keyboard.
    virtual platform::Responder& hiddenTextField() = 0;
};

}  // namespace shell
