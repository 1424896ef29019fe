/*
 * Runs the two-step entry of a new code. The base class hands each four-digit entry to
 * enteredPasscode, where firstPasscode_ decides the step: empty means the entry opens a round, set
 * means it is compared as the confirmation. A change of step replaces the code view through
 * slideInPasscodeView, so the next step starts with fresh, empty marks. A mismatch or a failed
 * store drops the first entry and returns to the first step.
 */
#include "settings/lock/latchkeep_create_passcode_view_controller.hpp"

#include <utility>

#include "platform/foundation/localized.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/view.hpp"

namespace settings {

void LatchkeepCreatePasscodeViewController::viewDidLoad() {
    LatchkeepPasscodeViewController::viewDidLoad();
    const LatchkeepAppearance& appearance = touchLock().appearance();
    title = appearance.createPasscodeViewControllerTitle;
    passcodeView()->setTitle(appearance.createPasscodeInitialLabelText);
}

void LatchkeepCreatePasscodeViewController::enteredPasscode(std::u16string passcode) {
    // The base call lowers the flag that refuses keystrokes; without it the confirmation could not
    // be typed. It gets a copy because the code is still needed below.
    LatchkeepPasscodeViewController::enteredPasscode(passcode);
    if (!firstPasscode_) {
        firstPasscode_ = std::move(passcode);
        showConfirmPasscodeView();
        return;
    }
    if (*firstPasscode_ == passcode) {
        if (touchLock().setPasscode(passcode)) {
            finishWithResult(true, true);
            return;
        }
        // Nothing was stored: say so and start again; the code from before stays.
        firstPasscode_.reset();
        auto alert = platform::AlertController::make(
            platform::localized(u"Code Not Saved"),
            platform::localized(u"The code could not be saved. The code you had before stays."),
            platform::AlertStyle::Alert);
        alert->addAction(u"OK", platform::ActionStyle::Default);
        present(alert, true);
        showFirstPasscodeView();
        return;
    }
    // The callback holds the screen weakly, so the shake does not keep it alive and does nothing
    // if the screen is gone when it ends.
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    passcodeView()->shakeAndVibrateCompletion([weak] {
        auto self = std::static_pointer_cast<LatchkeepCreatePasscodeViewController>(weak.lock());
        if (!self) return;
        self->firstPasscode_.reset();
        self->showFirstPasscodeView();
    });
}

void LatchkeepCreatePasscodeViewController::showConfirmPasscodeView() {
    slideInPasscodeView(touchLock().appearance().createPasscodeConfirmLabelText, true);
}

void LatchkeepCreatePasscodeViewController::showFirstPasscodeView() {
    slideInPasscodeView(touchLock().appearance().createPasscodeMismatchedLabelText, false);
}

void LatchkeepCreatePasscodeViewController::slideInPasscodeView(std::u16string title, bool fromRight) {
    std::shared_ptr<LatchkeepPasscodeView> old = passcodeView();
    platform::Rect frame = old->frame();
    // With x 0 and a width of 320, a slide from the right starts the new view at 320 and ends the
    // old one at -320; from the left the signs swap.
    double shift = fromRight ? frame.size.width : -frame.size.width;
    std::shared_ptr<LatchkeepPasscodeView> incoming =
        makePasscodeView(std::move(title), {frame.origin.x + shift, frame.origin.y, frame.size.width, frame.size.height});
    view()->addSubview(incoming);
    // The new view takes the digits at once; the old one only leaves.
    setPasscodeView(incoming);
    platform::AnimationOptions options;
    options.curve = platform::Curve::Linear;
    // Both views move by the same shift, so they travel edge to edge. The callbacks hold the old
    // view, which the controller no longer points to, until it has left its superview.
    platform::animation::animate(
        kSlideDuration, 0, options,
        [old, incoming, frame, shift] {
            old->setFrame({frame.origin.x - shift, frame.origin.y, frame.size.width, frame.size.height});
            incoming->setFrame(frame);
        },
        [old](bool) { old->removeFromSuperview(); });
}

}  // namespace settings
