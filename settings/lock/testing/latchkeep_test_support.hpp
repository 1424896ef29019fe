/*
 * Gives each test a window, an in-memory keychain and a shared lock whose factory makes the
 * component's own splash screen and records how it finished. A test scripts the biometric source,
 * lets the lock or itself present a screen, finds the code screen with codeScreen and types into
 * it with enter. Time moves only when a helper advances it, so delays and shakes run in a fixed
 * order.
 */
#pragma once
// A window with a plain root controller and the lock configured as the
// shell does, for the lock component's screen tests.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "settings/lock/latchkeep.hpp"
#include "settings/lock/latchkeep_passcode_view_controller.hpp"
#include "settings/lock/latchkeep_splash_view_controller.hpp"

namespace settings {

class LatchkeepScreenTest : public platform::UiTestContext {
protected:
    static constexpr unsigned kAttemptLimit = 3;
    // The longest wait of a code screen: the shake after a wrong entry.
    static constexpr double kShakeTime = LatchkeepPasscodeView::kShakePassDuration * LatchkeepPasscodeView::kShakeRepeats * 2;

    explicit LatchkeepScreenTest(std::string_view preset = "desktop")
        : platform::UiTestContext(preset),
          window(std::make_shared<platform::Window>(platform::Screen::main().bounds())) {
        // Installed before the lock is configured below, so that codes are kept in memory from the
        // start.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        window->makeKeyAndVisible();
        // The root is made by its member initialiser, which has already run when the constructor's
        // body starts.
        window->setRootViewController(root);
        // The lock is a single shared instance, so each fixture configures it anew. The factory
        // and the finish callback capture this fixture by bare pointer and may run only while it
        // is alive.
        lock().setKeychainService("testService", "testAccount", u"Please authenticate to proceed.", kAttemptLimit,
                                  [this] {
                                      auto splash = std::make_shared<LatchkeepSplashViewController>();
                                      splash->didFinishWithSuccess = [this](bool success, LatchkeepUnlockType type) {
                                          finishes.emplace_back(success, type);
                                      };
                                      return splash;
                                  });
        settle();
    }

    static Latchkeep& lock() { return Latchkeep::sharedInstance(); }

    // Simulates a Touch ID device that can be evaluated; `wanted` is the separate user setting, so
    // a test can turn biometrics off on a capable device.
    static void biometrics(bool wanted, platform::BiometricAnswer answer) {
        platform::BiometrySource& source = platform::BiometrySource::current();
        source.type = platform::BiometryType::TouchID;
        source.evaluable = true;
        source.answer = answer;
        Latchkeep::setShouldUseTouchID(wanted);
    }

    // The code screen on top of what `presenter` presents.
    static LatchkeepPasscodeViewController* codeScreen(platform::UIViewController& presenter) {
        // Gives null when nothing is presented, when it is not a navigation stack (an alert, say),
        // or when the top screen is of another type.
        auto* navigation = dynamic_cast<platform::NavigationController*>(presenter.presentedViewController());
        return navigation ? dynamic_cast<LatchkeepPasscodeViewController*>(navigation->top()) : nullptr;
    }

    static void type(LatchkeepPasscodeViewController& screen, std::u16string_view digits) {
        // Inserts one character at a time, as key presses would, so the screen sees every
        // intermediate length.
        for (char16_t c : digits) screen.invisiblePasscodeField().insertText(std::u16string(1, c));
    }
    // Types a code and lets its check, any shake and any transition run.
    void enter(LatchkeepPasscodeViewController& screen, std::u16string_view code) {
        type(screen, code);
        // Two steps in order: the delay lets the check of the full code run, and only then is
        // there a shake to wait out.
        advanceBy(LatchkeepPasscodeViewController::kEnteredPasscodeDelay);
        settle();
        advanceBy(kShakeTime);
        settle();
    }

    // "*" for a filled mark, "-" for an empty one.
    static std::string marks(const LatchkeepPasscodeViewController& screen) {
        std::string shown;
        // Two digits typed into a code of four marks give "**--".
        for (const auto& mark : screen.passcodeView()->characters()) shown += mark->isEmpty() ? '-' : '*';
        return shown;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    // The outcomes reported by splash screens from the factory above, in order, with the way of
    // unlocking.
    std::vector<std::pair<bool, LatchkeepUnlockType>> finishes;
};

}  // namespace settings
