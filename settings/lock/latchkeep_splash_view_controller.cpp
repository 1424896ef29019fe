/*
 * Drives the unlock of the lock screen: loading the view or returning to the foreground asks for
 * biometrics or presents the code entry, and success on either route goes through unlockWithType,
 * which dismisses the screen and then reports it. Callbacks that wait for an answer hold the
 * controller weakly, so one that arrives after the screen has gone does nothing. The controller
 * must be owned by a shared_ptr before its view loads, because those weak references are taken
 * from it.
 */
#include "settings/lock/latchkeep_splash_view_controller.hpp"

#include <utility>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"

namespace settings {

LatchkeepSplashViewController::LatchkeepSplashViewController() : touchLock_(&Latchkeep::sharedInstance()) {}

LatchkeepSplashViewController::~LatchkeepSplashViewController() {
    if (isSnapshotViewController) return;
    // touchLock_ is only compared here, not followed: during teardown the lock object may already
    // be gone, and then existingInstance() no longer matches it.
    if (Latchkeep* lock = Latchkeep::existingInstance(); lock == touchLock_) lock->setBackgroundLockVisible(false);
}

void LatchkeepSplashViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::Color::white(1));
    // isSnapshotViewController must be set before the view loads; setting it later does not stop
    // the unlock posted below.
    if (isSnapshotViewController) return;
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    // Posted, so that the unlock starts after viewDidLoad has returned and not while the view is
    // still loading.
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) static_cast<LatchkeepSplashViewController&>(*self).showUnlockAnimated(false);
    });
}

void LatchkeepSplashViewController::viewDidAppear(bool) {
    // The handler holds a bare this, so the observation must not outlast the controller; the token
    // is a member and is also reset when the view disappears.
    foregroundToken_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::UIApplicationWillEnterForegroundNotification), nullptr,
        [this](const platform::Notification&) { appWillEnterForeground(); });
}

void LatchkeepSplashViewController::viewDidDisappear(bool) { foregroundToken_.reset(); }

void LatchkeepSplashViewController::appWillEnterForeground() {
    if (!presentedViewController()) showUnlockAnimated(false);
}

void LatchkeepSplashViewController::showUnlockAnimated(bool animated) {
    if (Latchkeep::shouldUseTouchID())
        showTouchID();
    else
        showPasscodeAnimated(animated);
}

void LatchkeepSplashViewController::showTouchID() {
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    // Other results, such as a cancelled prompt, leave the lock screen as it is until the next
    // return to the foreground or a direct call.
    touchLock_->requestTouchIDWithCompletion([weak](LatchkeepBiometricResult result) {
        auto self = std::static_pointer_cast<LatchkeepSplashViewController>(weak.lock());
        if (!self) return;
        if (result == LatchkeepBiometricResultSuccess)
            self->unlockWithType(LatchkeepUnlockTypeBiometrics);
        else if (result == LatchkeepBiometricResultFallbackChosen)
            self->showPasscodeAnimated(true);
    });
}

void LatchkeepSplashViewController::showPasscodeAnimated(bool animated) {
    present(enterPasscodeVC()->embeddedInNavigationController(), animated);
}

std::shared_ptr<LatchkeepEnterPasscodeViewController> LatchkeepSplashViewController::enterPasscodeVC() {
    auto entry = std::make_shared<LatchkeepEnterPasscodeViewController>();
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    // A strong capture would form a cycle: the presented code screen would own the lock screen
    // that presents it.
    entry->willFinishWithResult = [weak](bool success) {
        auto self = std::static_pointer_cast<LatchkeepSplashViewController>(weak.lock());
        if (!self) return;
        if (success)
            self->unlockWithType(LatchkeepUnlockTypePasscode);
        else if (self->presentedViewController())
            self->dismiss(true);
    };
    return entry;
}

void LatchkeepSplashViewController::unlockWithType(LatchkeepUnlockType type) {
    dismissWithUnlockSuccess(true, type, true);
}

void LatchkeepSplashViewController::dismissWithUnlockSuccess(bool success, LatchkeepUnlockType type, bool animated) {
    // The strong reference keeps the controller alive through its own dismissal, so that
    // didFinishWithSuccess can still be called afterwards.
    auto self = std::static_pointer_cast<LatchkeepSplashViewController>(shared_from_this());
    auto tell = [self](bool result, LatchkeepUnlockType how) {
        if (self->didFinishWithSuccess) self->didFinishWithSuccess(result, how);
    };
    if (!success) {
        // The lock screen stays: only the right code opens the app.
        if (presentedViewController())
            dismiss(false, [tell] { tell(false, LatchkeepUnlockTypeNone); });
        else
            tell(false, LatchkeepUnlockTypeNone);
        return;
    }
    // Inside a navigation controller, that container is what was presented. Dismissing from its
    // presenter also takes down a code screen lying on top.
    platform::UIViewController* shownController = navigationController() ? static_cast<platform::UIViewController*>(navigationController()) : this;
    if (platform::UIViewController* presenter = shownController->presentingViewController())
        presenter->dismiss(animated, [tell, type] { tell(true, type); });
    else
        tell(true, type);
}

}  // namespace settings
