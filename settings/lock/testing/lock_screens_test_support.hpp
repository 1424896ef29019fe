/*
 * Runs tests against the app's own lock screen, which the lock's factory makes here in place of
 * the component's plain one. The constructor sets up the keychain, window and lock in that order,
 * and the helpers then script biometrics, find the code screen and move time forward. Unlike a
 * bare settle, enter and wait also advance the clock by a transition's length, so that
 * presentations and dismissals are complete when they return.
 */
#pragma once
// The lock configured as the shell does, with the app's lock screen, and
// a window whose root presents a settings navigation stack.

#include <memory>
#include <string_view>

#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "settings/lock/latchkeep.hpp"
#include "settings/lock/latchkeep_passcode_view.hpp"
#include "settings/lock/latchkeep_passcode_view_controller.hpp"
#include "settings/lock/sample_lock_splash_view_controller.hpp"

namespace settings {

class LockScreensTest : public platform::UiTestContext {
protected:
    static constexpr unsigned kAttemptLimit = 3;
    // A code's check, then the longest wait after it: the shake of a wrong one.
    static constexpr double kEntryTime = LatchkeepPasscodeViewController::kEnteredPasscodeDelay +
                                         LatchkeepPasscodeView::kShakePassDuration * LatchkeepPasscodeView::kShakeRepeats * 2;
    // How far the clock is moved for one presentation or dismissal to finish.
    static constexpr double kTransition = 0.5;

    explicit LockScreensTest(std::string_view preset = "desktop")
        : platform::UiTestContext(preset),
          window(std::make_shared<platform::Window>(platform::Screen::main().bounds())) {
        // Comes before the lock is configured, so the lock finds the in-memory store and no code
        // carries over from an earlier test.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        // Reconfigures the shared lock for each fixture. The factory captures nothing and makes a
        // new lock screen on every call.
        Latchkeep::sharedInstance().setKeychainService("ldasXafygmq", "bknxPuqqxuk", u"Please authenticate to proceed.",
                                                       kAttemptLimit,
                                                       [] { return std::make_shared<SampleLockSplashViewController>(); });
        settle();
    }

    static Latchkeep& lock() { return Latchkeep::sharedInstance(); }

    // Scripts the device alone. Whether the user wants biometrics is a separate setting that tests
    // change through Latchkeep. The default answer is a cancel, so a prompt does not unlock by
    // itself.
    static void biometrics(platform::BiometryType type, bool evaluable = true,
                           platform::BiometricAnswer answer = platform::BiometricAnswer::Cancel) {
        platform::BiometrySource& source = platform::BiometrySource::current();
        source.type = type;
        source.evaluable = evaluable;
        source.answer = answer;
    }

    // The code screen shown over `presenter`.
    static LatchkeepPasscodeViewController* codeScreen(platform::UIViewController& presenter) {
        // A cast of null gives null, so this also works when nothing is presented; an alert on top
        // gives null too.
        auto* navigation = dynamic_cast<platform::NavigationController*>(presenter.presentedViewController());
        return navigation ? dynamic_cast<LatchkeepPasscodeViewController*>(navigation->top()) : nullptr;
    }

    // Types a code and lets its check, any shake and any slide run.
    void enter(LatchkeepPasscodeViewController& screen, std::u16string_view code) {
        for (char16_t c : code) screen.invisiblePasscodeField().insertText(std::u16string(1, c));
        // Covers the check and the shake of a wrong code in one go; the second advance is for the
        // transition that follows. Look the code screen up again afterwards, as it may have been
        // dismissed.
        advanceBy(kEntryTime);
        settle();
        advanceBy(kTransition);
        settle();
    }

    void wait() {
        // The first settle lets queued work start its transition, the advance runs it, and the
        // last settle delivers what follows its end.
        settle();
        advanceBy(kTransition);
        settle();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
};

}  // namespace settings
