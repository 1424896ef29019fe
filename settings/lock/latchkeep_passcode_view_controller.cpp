/*
 * Turns keystrokes in a hidden text field into a four-digit code for a subclass. A keystroke first
 * meets shouldChange, which refuses it or updates the marks, then textFieldDidChange, which at
 * four digits raises shouldIgnoreTextFieldDelegateCalls_ and schedules enteredPasscode; the base
 * version of that lowers the flag again. The other shared state is finishing_, which lets the
 * field give up the keyboard on a screen that otherwise holds it. Subclasses must run the base
 * viewDidLoad before they touch the code view, which is null until then.
 */
#include "settings/lock/latchkeep_passcode_view_controller.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/view.hpp"
#include "settings/lock/latchkeep_view_controller_helpers.hpp"

namespace settings {

LatchkeepPasscodeViewController::LatchkeepPasscodeViewController()
    : touchLock_(&Latchkeep::sharedInstance()), invisiblePasscodeField_(std::make_shared<platform::TextField>()) {}

// The field may outlive the screen until the end of the turn.
LatchkeepPasscodeViewController::~LatchkeepPasscodeViewController() { invisiblePasscodeField_->delegate = nullptr; }

std::shared_ptr<LatchkeepPasscodeView> LatchkeepPasscodeViewController::makePasscodeView(std::u16string title,
                                                                                         platform::Rect frame) const {
    const LatchkeepAppearance& appearance = touchLock_->appearance();
    return std::make_shared<LatchkeepPasscodeView>(std::move(title), frame, appearance.passcodeViewControllerTitleColor,
                                                   appearance.passcodeViewControllerCharacterColor);
}

void LatchkeepPasscodeViewController::viewDidLoad() {
    // Observing starts before viewWillAppear asks for the keyboard, so its first showing is not
    // missed. A notification that comes before the code view exists is dropped in
    // keyboardWillShow.
    keyboardToken_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::UIKeyboardWillShowNotification), nullptr,
        [this](const platform::Notification& notification) { keyboardWillShow(notification); });
    const LatchkeepAppearance& appearance = touchLock_->appearance();
    std::shared_ptr<platform::View> root = view();
    root->setBackgroundColor(appearance.passcodeViewControllerBackgroundColor);

    platform::TextField& field = *invisiblePasscodeField_;
    field.setFrame({});
    field.keyboardType = platform::KeyboardType::NumberPad;
    field.secureTextEntry = true;
    field.delegate = this;
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    // The screen owns the field, so a strong pointer in this closure would form a cycle and keep
    // both alive.
    field.addTarget(platform::ControlEvent::EditingChanged, [weak](platform::Control&) {
        if (auto self = weak.lock()) static_cast<LatchkeepPasscodeViewController&>(*self).textFieldDidChange();
    });
    root->addSubview(invisiblePasscodeField_);

    navigationItem().rightItem = platform::BarButtonItem::titled(
        appearance.cancelBarButtonItemTitle, platform::ItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) static_cast<LatchkeepPasscodeViewController&>(*self).userTappedCancel();
        });

    passcodeView_ = makePasscodeView({}, root->bounds());
    root->addSubview(passcodeView_);
}

void LatchkeepPasscodeViewController::becomeFirstResponderUnlessAlready() {
    if (!invisiblePasscodeField_->isFirstResponder()) invisiblePasscodeField_->becomeFirstResponder();
}

void LatchkeepPasscodeViewController::viewWillAppear(bool) {
    // A screen that is shown again must hold its keys again.
    finishing_ = false;
    becomeFirstResponderUnlessAlready();
}

// The view may have been in no window yet when it was about to appear.
void LatchkeepPasscodeViewController::viewDidAppear(bool) { becomeFirstResponderUnlessAlready(); }

void LatchkeepPasscodeViewController::viewWillDisappear(bool) {
    // Set before resigning: on a lock screen shouldEndEditing refuses to let the field go while
    // this is false.
    finishing_ = true;
    invisiblePasscodeField_->resignFirstResponder();
}

void LatchkeepPasscodeViewController::keyboardWillShow(const platform::Notification& notification) {
    std::optional<platform::KeyboardNotificationInfo> info = platform::KeyboardNotificationInfo::of(notification);
    if (!info) info = platform::KeyboardNotificationInfo::fromUserInfo(notification.userInfo);
    if (!info || !passcodeView_ || !isViewLoaded()) return;
    platform::Rect bounds = view()->bounds();
    // With bounds 600 high and a keyboard of 300, the code view keeps the top 300. The create
    // screen places its next view by the old one's frame, so the reduced height carries over.
    passcodeView_->setFrame({0, 0, bounds.size.width, bounds.size.height - info->endFrame.size.height});
}

bool LatchkeepPasscodeViewController::shouldChange(platform::TextInput& input, platform::Range range,
                                                   std::u16string_view replacement) {
    if (shouldIgnoreTextFieldDelegateCalls_) return false;
    std::u16string text = input.text();
    // The location is clamped first, so the room left for the length cannot drop below zero. With
    // "25" and a range of location 1, length 1, an empty replacement gives "2".
    auto location = static_cast<std::size_t>(std::clamp<std::int64_t>(range.location, 0, static_cast<std::int64_t>(text.size())));
    auto length = static_cast<std::size_t>(std::clamp<std::int64_t>(range.length, 0, static_cast<std::int64_t>(text.size() - location)));
    text.replace(location, length, replacement);
    if (text.size() <= kPasscodeLength) {
        const auto& marks = passcodeView_->characters();
        // The marks follow the text as it will be after the change: at length 2, marks 0 and 1
        // fill and marks 2 and 3 are hyphens.
        for (std::size_t i = 0; i < marks.size(); ++i) marks[i]->setIsEmpty(i >= text.size());
        return true;
    }
    // One insertion can bring several characters, such as "345" after "12". The field is emptied
    // and the change refused, so neither the old digits nor the new ones are kept.
    passcodeView_->shakeAndVibrateCompletion({});
    invisiblePasscodeField_->setText({});
    return false;
}

void LatchkeepPasscodeViewController::textFieldDidChange() {
    if (shouldIgnoreTextFieldDelegateCalls_) return;
    if (invisiblePasscodeField_->text().size() != kPasscodeLength) return;
    // The flag goes up before the field is touched, so a nested change event would return at the
    // top. The code is copied out before the field is emptied; the marks stay filled, as setting
    // the text here does not update them.
    shouldIgnoreTextFieldDelegateCalls_ = true;
    std::u16string passcode = invisiblePasscodeField_->text();
    invisiblePasscodeField_->setText({});
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    platform::RunLoop::main().performAfter(
        kEnteredPasscodeDelay, {this, "enteredPasscode:"},
        [weak, passcode = std::move(passcode)] {
            // A virtual call, so the subclass decides what the code is for. If the screen is gone
            // when the delay ends, the code is dropped.
            if (auto self = weak.lock()) static_cast<LatchkeepPasscodeViewController&>(*self).enteredPasscode(passcode);
        },
        weak);
}

// Until this runs, shouldChange and textFieldDidChange turn every call away, so an override that
// left it out would leave the field dead after one code.
void LatchkeepPasscodeViewController::enteredPasscode(std::u16string) { shouldIgnoreTextFieldDelegateCalls_ = false; }

void LatchkeepPasscodeViewController::clearPasscode() {
    invisiblePasscodeField_->setText({});
    // Emptying the field leaves the marks as they were, so they are reset separately.
    for (const auto& mark : passcodeView_->characters()) mark->setIsEmpty(true);
}

void LatchkeepPasscodeViewController::finishWithResult(bool result, bool animated) {
    // Needed before resigning, for the same reason as in viewWillDisappear.
    finishing_ = true;
    invisiblePasscodeField_->resignFirstResponder();
    if (willFinishWithResult)
        willFinishWithResult(result);
    else
        dismiss(animated);
}

// shared_from_this needs a shared_ptr that already owns the screen, so this cannot be called
// during construction.
std::shared_ptr<platform::NavigationController> LatchkeepPasscodeViewController::embeddedInNavigationController() {
    return latchkeep_embeddedInNavigationController(shared_from_this());
}

void LatchkeepPasscodeViewController::userTappedCancel() { dismiss(true); }

}  // namespace settings
