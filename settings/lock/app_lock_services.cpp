#include "settings/lock/app_lock_services.hpp"

#include <algorithm>

#include "settings/lock/latchkeep.hpp"
#include "settings/lock/latchkeep_splash_view_controller.hpp"
#include "settings/lock/passcode_manager.hpp"
#include "settings/lock/passcode_view_controller.hpp"
#include "settings/lock/sample_lock_splash_view_controller.hpp"

namespace settings {

bool AppLockServices::canUseTouchID() const { return Latchkeep::canUseTouchID(); }

void AppLockServices::setKeychainService(const shell::BiometricLockConfiguration& configuration) {
    Latchkeep::sharedInstance().setKeychainService(
        configuration.keychainService, configuration.keychainAccount, configuration.touchIDReason,
        static_cast<unsigned>(std::max(0, configuration.passcodeAttemptLimit)),
        [] { return std::make_shared<SampleLockSplashViewController>(); });
}

bool AppLockServices::isPasscodeSet() const {
    Latchkeep* lock = Latchkeep::existingInstance();
    return lock && lock->isPasscodeSet();
}

bool AppLockServices::hasPasscode() const { return PasscodeManager::sharedPasscodeManager().hasPasscode(); }

std::shared_ptr<shell::PasscodeScreen> AppLockServices::makePasscodeViewController() {
    return std::make_shared<PasscodeViewController>();
}

std::shared_ptr<platform::UIViewController> AppLockServices::makeLockSplashViewController() {
    return std::make_shared<SampleLockSplashViewController>();
}

bool AppLockServices::isLockScreen(const platform::UIViewController& controller) const {
    if (dynamic_cast<const LatchkeepSplashViewController*>(&controller)) return true;
    // States 1 and 2 choose a new code inside the settings; only state 0 locks.
    const auto* passcode = dynamic_cast<const PasscodeViewController*>(&controller);
    return passcode && passcode->viewState() == 0;
}

}  // namespace settings
