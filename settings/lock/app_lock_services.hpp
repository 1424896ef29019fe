#pragma once
// What start-up and the life cycle ask of the settings and the app lock,
// answered by the biometric lock component and the app's own passcode.

#include "shell/settings_services.hpp"

namespace settings {

class AppLockServices : public shell::SettingsServices {
public:
    // The settings sheet is not built yet, so there is none to show and none is ever showing.
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override { return nullptr; }
    bool settingsShowing() const override { return false; }
    bool canUseTouchID() const override;
    // Configures the biometric lock, with the app's lock screen.
    void setKeychainService(const shell::BiometricLockConfiguration& configuration) override;
    bool isPasscodeSet() const override;
    bool hasPasscode() const override;
    std::shared_ptr<shell::PasscodeScreen> makePasscodeViewController() override;
    std::shared_ptr<platform::UIViewController> makeLockSplashViewController() override;
};

}  // namespace settings
