#pragma once
// The base of the app's lock screen. It starts the unlock itself: the
// biometric check when biometrics are wanted, else the code entry; a right
// answer dismisses it and tells the app through didFinishWithSuccess. The
// app's subclass adds its looks and its own buttons.

#include <functional>
#include <memory>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/lock/latchkeep.hpp"

namespace settings {

class LatchkeepEnterPasscodeViewController;

class LatchkeepSplashViewController : public platform::UIViewController {
public:
    // Takes the shared lock object.
    LatchkeepSplashViewController();
    // Unless a snapshot, clears the lock object's backgroundLockVisible.
    ~LatchkeepSplashViewController() override;

    // A cover for the picture taken on leaving: it starts no unlock.
    bool isSnapshotViewController = false;
    // Success and how; false and None when the wrong-code limit was reached.
    std::function<void(bool success, LatchkeepUnlockType type)> didFinishWithSuccess;
    Latchkeep& touchLock() const { return *touchLock_; }

    void showUnlockAnimated(bool animated);
    void showTouchID();
    // Presents the code entry in a navigation controller over the lock screen.
    void showPasscodeAnimated(bool animated);
    std::shared_ptr<LatchkeepEnterPasscodeViewController> enterPasscodeVC();
    void unlockWithType(LatchkeepUnlockType type);
    // Success: the lock screen's presenter dismisses it, then the app is
    // told. Failure: only the code screen goes; the lock screen stays.
    void dismissWithUnlockSuccess(bool success, LatchkeepUnlockType type, bool animated);
    void appWillEnterForeground();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // The lock object is the context's; it outlives every lock screen but
    // the ones torn down with the context, which look it up again.
    Latchkeep* touchLock_;
    platform::ObserverToken foregroundToken_;
};

}  // namespace settings
