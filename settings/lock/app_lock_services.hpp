#pragma once
// What start-up and the life cycle ask of the app lock, answered by the
// biometric lock component and the app's own passcode. The lock alone has
// no settings sheet; SettingsSheetServices adds it.

#include "shell/settings_services.hpp"

namespace settings {

class AppLockServices : public shell::SettingsServices {
public:
    // No sheet, so none is ever showing.
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override { return nullptr; }
    bool settingsShowing() const override { return false; }
    bool canUseTouchID() const override;
    // Configures the biometric lock, with the app's lock screen.
    void setKeychainService(const shell::BiometricLockConfiguration& configuration) override;
    bool isPasscodeSet() const override;
    bool hasPasscode() const override;
    std::shared_ptr<shell::PasscodeScreen> makePasscodeViewController() override;
    std::shared_ptr<platform::UIViewController> makeLockSplashViewController() override;
    // The biometric lock's screen, and the app's own passcode screen asking for the code.
    bool isLockScreen(const platform::UIViewController& controller) const override;
};

}  // namespace settings
