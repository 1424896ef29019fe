/*
 * Checks a typed code against the lock and, where a lock screen opened this entry, keeps a count
 * of wrong ones in the user defaults. Control enters at enteredPasscode: a valid code clears the
 * count and finishes, a wrong one shakes the view and is dealt with when the shake ends. The
 * lookup of the parent lock screen decides both whether a failure is counted and who hears that
 * the limit is reached.
 */
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"

#include <algorithm>

#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "settings/lock/latchkeep_splash_view_controller.hpp"

namespace settings {

void LatchkeepEnterPasscodeViewController::resetPasscodeAttemptHistory() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.remove(LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts);
    defaults.synchronize();
}

unsigned LatchkeepEnterPasscodeViewController::passcodeAttempts() {
    std::int64_t count =
        platform::UserDefaults::standard().integer(LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts);
    // A negative stored number would turn into a huge unsigned count, so -3 reads as 0.
    return static_cast<unsigned>(std::max<std::int64_t>(count, 0));
}

void LatchkeepEnterPasscodeViewController::viewDidLoad() {
    LatchkeepPasscodeViewController::viewDidLoad();
    const LatchkeepAppearance& appearance = touchLock().appearance();
    title = appearance.enterPasscodeViewControllerTitle;
    passcodeView()->setTitle(appearance.enterPasscodeInitialLabelText);
}

void LatchkeepEnterPasscodeViewController::enteredPasscode(std::u16string passcode) {
    LatchkeepPasscodeViewController::enteredPasscode(passcode);
    if (touchLock().isPasscodeValid(passcode)) {
        resetPasscodeAttemptHistory();
        finishWithResult(true, true);
        return;
    }
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    // The title, the marks and the count are updated in the callback, after the shake, and only if
    // the screen still exists.
    passcodeView()->shakeAndVibrateCompletion([weak] {
        auto self = std::static_pointer_cast<LatchkeepEnterPasscodeViewController>(weak.lock());
        if (!self) return;
        self->passcodeView()->setTitle(self->touchLock().appearance().enterPasscodeIncorrectLabelText);
        self->clearPasscode();
        if (self->parentSplashViewController()) self->recordIncorrectPasscodeAttempt();
    });
}

void LatchkeepEnterPasscodeViewController::recordIncorrectPasscodeAttempt() {
    // The new count is stored before the limit is looked at, so it is kept whatever the lock
    // screen does next.
    unsigned count = passcodeAttempts() + 1;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.set(LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts, static_cast<std::int64_t>(count));
    defaults.synchronize();
    // The count is not reset here: with a limit of 3 the third wrong code in a row reports, and so
    // does the fourth.
    if (count >= touchLock().passcodeAttemptLimit()) callExceededLimitActionBlock();
}

void LatchkeepEnterPasscodeViewController::callExceededLimitActionBlock() {
    if (LatchkeepSplashViewController* splash = parentSplashViewController())
        splash->dismissWithUnlockSuccess(false, LatchkeepUnlockTypeNone, false);
}

// Starts from whoever presented the navigation controller around this screen. That is either the
// lock screen itself or, if the appearance embeds it, a navigation controller with the lock screen
// at its root. A null presenter makes both casts null, so it ends in nullptr too.
LatchkeepSplashViewController* LatchkeepEnterPasscodeViewController::parentSplashViewController() const {
    platform::NavigationController* navigation = navigationController();
    if (!navigation) return nullptr;
    platform::UIViewController* presenter = navigation->presentingViewController();
    if (auto* splash = dynamic_cast<LatchkeepSplashViewController*>(presenter)) return splash;
    if (!touchLock().appearance().splashShouldEmbedInNavigationController) return nullptr;
    auto* presentingNavigation = dynamic_cast<platform::NavigationController*>(presenter);
    if (!presentingNavigation || presentingNavigation->viewControllers().empty()) return nullptr;
    return dynamic_cast<LatchkeepSplashViewController*>(presentingNavigation->viewControllers().front().get());
}

}  // namespace settings
