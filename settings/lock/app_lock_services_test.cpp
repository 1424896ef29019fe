#include "settings/lock/app_lock_services.hpp"

#include <gtest/gtest.h>

#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "settings/lock/latchkeep.hpp"
#include "settings/lock/passcode_manager.hpp"
#include "settings/lock/passcode_view_controller.hpp"
#include "settings/lock/sample_lock_splash_view_controller.hpp"

namespace settings {
namespace {

class AppLockServicesTest : public platform::UiTestContext {
protected:
    AppLockServicesTest() { platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>()); }
    AppLockServices services;
};

TEST_F(AppLockServicesTest, StartUpReachesTheLockComponentAndTheAppPasscode) {
    EXPECT_FALSE(services.isPasscodeSet()) << "nothing is configured yet";
    services.setKeychainService({"testService", "testAccount", u"Please authenticate to proceed.", 500});
    Latchkeep& lock = Latchkeep::sharedInstance();
    EXPECT_EQ(lock.keychainService(), "testService");
    EXPECT_EQ(lock.keychainAccount(), "testAccount");
    EXPECT_EQ(lock.passcodeAttemptLimit(), 500u);
    ASSERT_TRUE(lock.splashViewControllerClass());
    EXPECT_TRUE(std::dynamic_pointer_cast<SampleLockSplashViewController>(lock.splashViewControllerClass()()));
    EXPECT_FALSE(services.isPasscodeSet());
    lock.setPasscode(u"1234");
    EXPECT_TRUE(services.isPasscodeSet());

    EXPECT_FALSE(services.hasPasscode());
    PasscodeManager::sharedPasscodeManager().setPasscode(u"4321");
    EXPECT_TRUE(services.hasPasscode());
    EXPECT_TRUE(std::dynamic_pointer_cast<PasscodeViewController>(services.makePasscodeViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<SampleLockSplashViewController>(services.makeLockSplashViewController()));
    EXPECT_FALSE(services.canUseTouchID()) << "the desktop has no biometrics";
}

TEST_F(AppLockServicesTest, OnlyTheScreensThatAskForTheCodeCountAsLocks) {
    EXPECT_TRUE(services.isLockScreen(*services.makeLockSplashViewController()));
    auto passcode = services.makePasscodeViewController();
    passcode->setViewState(0);
    EXPECT_TRUE(services.isLockScreen(*passcode));
    // Choosing and confirming a new code, inside the settings.
    for (int state : {1, 2}) {
        passcode->setViewState(state);
        EXPECT_FALSE(services.isLockScreen(*passcode)) << state;
    }
    EXPECT_FALSE(services.isLockScreen(platform::UIViewController()));
}

}  // namespace
}  // namespace settings
