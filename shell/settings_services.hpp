#pragma once
// What start-up, the life cycle and the hub need of the settings screens and
// the app lock, which sit above the shell: the settings sheet and whether it is
// showing, the biometric lock, and the app's own passcode.

#include <memory>
#include <string>

#include "platform/ui/view_controller.hpp"
#include "shell/passcode_screen.hpp"

namespace shell {

struct BiometricLockConfiguration {
    std::string keychainService;
    std::string keychainAccount;
    std::u16string touchIDReason;
    int passcodeAttemptLimit = 0;
};

class SettingsServices {
public:
    virtual ~SettingsServices() = default;
    // A new settings sheet (the root settings screen in its navigation
    // controller), ready to be presented; null when there is none.
    virtual std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() = 0;
    // The fonts-and-colours and the advanced settings, each alone in a navigation
    // controller in a new sheet, for the activities and keys that name them; null when there are none.
    virtual std::shared_ptr<platform::UIViewController> viewControllerForDisplayingFCSettings() { return nullptr; }
    virtual std::shared_ptr<platform::UIViewController> viewControllerForDisplayingADSettings() { return nullptr; }
    // The settings screens are shown.
    virtual bool settingsShowing() const = 0;
    // The owner's biometrics can be evaluated now; the delegates choose the
    // biometric lock over the app's own passcode screen by it.
    virtual bool canUseTouchID() const = 0;
    virtual void setKeychainService(const BiometricLockConfiguration& configuration) = 0;
    // A lock passcode is stored under the configured keychain service and account.
    virtual bool isPasscodeSet() const = 0;
    // The app's own passcode is stored (read from the keychain at each call).
    virtual bool hasPasscode() const = 0;
    virtual std::shared_ptr<PasscodeScreen> makePasscodeViewController() = 0;
    // A new lock screen of the biometric lock, for full-screen presentation;
    // it unlocks and dismisses itself.
    virtual std::shared_ptr<platform::UIViewController> makeLockSplashViewController() = 0;
    // `controller` is a screen of a lock, which stands before the app until the right code.
    virtual bool isLockScreen(const platform::UIViewController& controller) const {
        (void)controller;
        return false;
    }
};

}  // namespace shell
