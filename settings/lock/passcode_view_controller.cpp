/*
 * Runs the four-digit entry for unlocking and for choosing a code. Keystrokes reach
 * shouldChange(), which fills the boxes and lets the first three digits into the hidden field; the
 * fourth is held back and handed to onFourthInput() after a delay. From there the state decides:
 * unlocking checks the code against PasscodeManager, choosing keeps it and asks again, and
 * confirming compares both entries and stores the code. Changes of state go through
 * setViewState(), and clearTextFeilds() empties field and boxes together, since the count of
 * filled boxes must follow the text.
 */
#include "settings/lock/passcode_view_controller.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/services/system_sound/system_sound.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "settings/lock/passcode_manager.hpp"

namespace settings {
namespace {

constexpr std::size_t kDigits = 4;
constexpr double kContentWidth = 280, kContentHeight = 150, kBoxSize = 50, kBoxGap = 20, kLabelHeight = 30;

const platform::Color& textColor() {
    static const platform::Color color = platform::Color::white(0);
    return color;
}

std::shared_ptr<platform::Label> makeLabel(platform::Rect frame) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setAlignment(platform::Alignment::Center);
    label->setTextColor(textColor());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    return label;
}

// Only the ASCII digits count, so digits of other scripts are refused; the length is tested before
// text[0] is read.
bool isDigit(std::u16string_view text) { return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'; }

}  // namespace

PasscodeViewController::PasscodeViewController()
    : hiddenTextField_(std::make_shared<platform::TextField>()),
      descriptionLabel_(makeLabel({0, 0, kContentWidth, kLabelHeight})),
      descriptionLabel2_(makeLabel({0, kContentHeight - kLabelHeight, kContentWidth, kLabelHeight})) {
    // Centres the row: (280 - 4 * 50 - 3 * 20) / 2 = 10, so the boxes start at x = 10, 80, 150 and
    // 220, and the last ends at 270.
    double left = (kContentWidth - kDigits * kBoxSize - (kDigits - 1) * kBoxGap) / 2;
    for (std::size_t i = 0; i < kDigits; ++i) {
        auto box = std::make_shared<platform::TextField>(
            platform::Rect{left + i * (kBoxSize + kBoxGap), kLabelHeight + 20, kBoxSize, kBoxSize});
        box->border = platform::BorderStyle::Line;
        box->setAlignment(platform::Alignment::Center);
        box->setFont(platform::Font::boldSystem(24));
        box->setTextColor(textColor());
        // The boxes only display; with no editing and no touches they cannot take the keys from
        // the hidden field.
        box->setEditable(false);
        box->setUserInteractionEnabled(false);
        passcodeTextFields_[i] = std::move(box);
    }
    descriptionLabel2_->setText(platform::localized(u"Passcodes did not match. Try again."));
    hiddenTextField_->keyboardType = platform::KeyboardType::NumberPad;
    hiddenTextField_->secureTextEntry = true;
    hiddenTextField_->autocorrectionType = 1;   // off
    hiddenTextField_->autocapitalization = platform::Autocapitalization::None;
    hiddenTextField_->setAlpha(0);
    // A plain pointer back to this object, which the destructor clears.
    hiddenTextField_->delegate = this;
}

// The field may outlive the screen until the end of the turn.
PasscodeViewController::~PasscodeViewController() { hiddenTextField_->delegate = nullptr; }

void PasscodeViewController::loadView() {
    auto root = std::make_shared<platform::View>(platform::UiContext::current() ? platform::Screen::main().bounds()
                                                                                : platform::Rect());
    root->setBackgroundColor(platform::Color::rgba(239 / 255.0, 239 / 255.0, 244 / 255.0, 1));
    platform::Rect bounds = root->bounds();
    // Leaves a third of the spare height above: on 768 by 1024 the content starts at x = 244 and y
    // = 291.3. The flexible margins let it keep its size when the root is resized.
    auto content = std::make_shared<platform::View>(platform::Rect{(bounds.size.width - kContentWidth) / 2,
                                                                   (bounds.size.height - kContentHeight) / 3,
                                                                   kContentWidth, kContentHeight});
    namespace mask = platform::autoresizing;
    content->setAutoresizingMask(mask::FlexibleLeftMargin | mask::FlexibleRightMargin | mask::FlexibleTopMargin |
                                 mask::FlexibleBottomMargin);
    content->addSubview(descriptionLabel_);
    for (const auto& box : passcodeTextFields_) content->addSubview(box);
    content->addSubview(descriptionLabel2_);
    content->addSubview(hiddenTextField_);
    root->addSubview(content);
    setView(std::move(root));
}

void PasscodeViewController::viewDidLoad() {
    descriptionLabel2_->setHidden(true);
    for (const auto& box : passcodeTextFields_) box->setBackgroundColor(platform::Color::white(1));
    // The state may have been set before the view was loaded, or not at all; this shows it either
    // way.
    setViewState(viewState_);
    hiddenTextField_->becomeFirstResponder();
}

void PasscodeViewController::viewDidAppear(bool) {
    // While loading, the view was in no window yet, so the keyboard could not come up.
    hiddenTextField_->becomeFirstResponder();
}

void PasscodeViewController::viewWillDisappear(bool) {
    // Must be set before the field is asked to resign, because shouldEndEditing() refuses while a
    // presented unlock screen is not yet leaving.
    leaving_ = true;
    hiddenTextField_->resignFirstResponder();
}

void PasscodeViewController::setViewState(int state) {
    viewState_ = state;
    // For an unknown value the title, prompt and button of the state before stay.
    if (state != kViewStateEnter && state != kViewStateSet && state != kViewStateConfirm) return;
    platform::NavigationItem& item = navigationItem();
    if (state == kViewStateEnter) {
        title = platform::localized(u"Enter Passcode");
        descriptionLabel_->setText(platform::localized(u"Please enter your passcode"));
        item.rightItem = nullptr;
    } else {
        title = platform::localized(u"Set Passcode");
        descriptionLabel_->setText(platform::localized(state == kViewStateSet ? u"Enter a passcode" : u"Re-enter your passcode"));
        // The button hangs on this screen's own navigation item, so a strong reference in its
        // action would keep the screen alive for as long as the button exists.
        std::weak_ptr<platform::UIViewController> weak = weak_from_this();
        item.rightItem = platform::BarButtonItem::titled(platform::localized(u"Cancel"), platform::ItemStyle::Plain,
                                                         [weak](platform::BarButtonItem&) {
                                                             if (auto self = weak.lock())
                                                                 static_cast<PasscodeViewController&>(*self).close();
                                                         });
        hiddenTextField_->becomeFirstResponder();
    }
    // The bar shows the top screen, so it is refreshed only when that is this one.
    if (platform::NavigationController* navigation = navigationController(); navigation && navigation->top() == this)
        navigation->updateBars();
}

// Runs before the edit: input still holds the old text, and the result says whether the field may
// apply the change itself. The boxes are therefore filled for the text that is about to be.
bool PasscodeViewController::shouldChange(platform::TextInput& input, platform::Range range,
                                          std::u16string_view replacement) {
    if (&input != hiddenTextField_.get() || fourthInputPending_) return false;
    std::size_t n = input.text().size();
    if (replacement.empty()) {
        // The range is cut to the text: deleting in an empty field gives 0 boxes, and deleting one
        // of three digits gives 2.
        auto removed = static_cast<std::size_t>(std::min<std::int64_t>(range.length, static_cast<std::int64_t>(n)));
        fillBoxes(std::min(n - removed, kDigits - 1));
        return true;
    }
    // Only single digits are typed: a pasted or other text would leave the
    // boxes and the field out of step.
    if (n >= kDigits || range.length != 0 || !isDigit(replacement)) return false;
    fillBoxes(n + 1);
    if (n + 1 < kDigits) return true;
    // From here until onFourthInput() the field holds three digits while four boxes are filled,
    // and edits are refused.
    fourthInputPending_ = true;
    char16_t digit = replacement[0];
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    platform::RunLoop::main().performAfter(
        kFourthInputDelay, {this, "onFourthInput:"},
        [weak, digit] {
            // The screen may be gone when the delay ends; then nothing is checked.
            if (auto self = weak.lock()) static_cast<PasscodeViewController&>(*self).onFourthInput(digit);
        },
        weak);
    return false;
}

void PasscodeViewController::onFourthInput(char16_t digit) {
    fourthInputPending_ = false;
    std::u16string code = hiddenTextField_->text() + digit;
    switch (viewState_) {
    case kViewStateEnter:
    case kViewStateConfirm:
        // Both checks read the code from the field, so the held-back digit has to be put there
        // first.
        hiddenTextField_->setText(std::move(code));
        if (viewState_ == kViewStateEnter)
            checkPasscode();
        else
            checkConfirm();
        break;
    case kViewStateSet:
        theNewPasscode_ = std::move(code);
        showConfirm();
        break;
    default:
        break;
    }
}

void PasscodeViewController::checkPasscode() {
    if (PasscodeManager::sharedPasscodeManager().matchesPasscode(hiddenTextField_->text())) {
        setViewState(kViewStateEnter);
        clearTextFeilds();
        dismiss(false);
        return;
    }
    platform::SystemSound::play(platform::kSystemSoundIDVibrate);
    clearTextFeilds();
}

void PasscodeViewController::checkConfirm() {
    if (theNewPasscode_ == hiddenTextField_->text()) {
        if (!PasscodeManager::sharedPasscodeManager().setPasscode(theNewPasscode_)) {
            // Nothing was stored: say so, and let the user try again or leave.
            setViewState(kViewStateSet);
            clearTextFeilds();
            auto alert = platform::AlertController::make(
                platform::localized(u"Passcode Not Saved"),
                platform::localized(u"The passcode could not be saved. The passcode you had before stays."),
                platform::AlertStyle::Alert);
            alert->addAction(u"OK", platform::ActionStyle::Default);
            platform::UIViewController* presenter = navigationController();
            if (!presenter) presenter = this;
            presenter->present(alert, true);
            return;
        }
        if (platform::NavigationController* navigation = navigationController()) navigation->pop(true);
        return;
    }
    setViewState(kViewStateSet);
    // setViewState() leaves this message alone, so it stays in view until showConfirm() hides it
    // after the next first entry.
    descriptionLabel2_->setHidden(false);
    clearTextFeilds();
}

bool PasscodeViewController::shouldEndEditing(platform::TextInput&) {
    // The keys are held only while three things are true together: the screen asks for the
    // unlocking code, it is presented, and it is not leaving. A wrong code changes none of them,
    // so the field keeps the keys for the next try.
    return viewState_ != kViewStateEnter || leaving_ || !presentingViewController();
}

void PasscodeViewController::showConfirm() {
    descriptionLabel2_->setHidden(true);
    setViewState(kViewStateConfirm);
    clearTextFeilds();
}

void PasscodeViewController::clearTextFeilds() {
    fillBoxes(0);
    // A programmatic change: the delegate does not take it for a keystroke.
    hiddenTextField_->setText({});
}

void PasscodeViewController::close() {
    clearTextFeilds();
    dismiss(false);
}

void PasscodeViewController::fillBoxes(std::size_t count) {
    // A star stands for each digit, so the code itself is not shown.
    for (std::size_t i = 0; i < kDigits; ++i) passcodeTextFields_[i]->setText(i < count ? u"*" : u"");
}

}  // namespace settings
