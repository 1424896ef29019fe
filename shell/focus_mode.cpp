/*
 * Switches document focus mode for one root view by flipping a stored setting and laying the view
 * out again inside an animation block. The start notification goes out before the layout, and the
 * animation's delegate posts the stop notification later. The exit button is made once, then put
 * on or taken off the root view as the mode changes. Callbacks that can run after toggle has
 * returned check a lifetime token before they touch the object.
 */
#include "shell/focus_mode.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/ui_context.hpp"
#include "shell/application_view.hpp"
#include "shell/button_factory.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/refreshes_from_defaults.hpp"
#include "shell/window_mode_host.hpp"

namespace shell {

namespace {
constexpr const char* kAnimationName = "ToggleDocumentFocus";
}

FocusMode::FocusMode(ApplicationView& rootView) : root_(rootView) {}

FocusMode::~FocusMode() = default;

bool FocusMode::isOn() { return platform::UserDefaults::standard().boolean(DocumentFocusModeDefaultsKey); }

// Without a current UI context the window does not count as a tablet's, so the answer is false.
bool FocusMode::inSingleDocumentPadWindow() const {
    platform::UiContext* ui = platform::UiContext::current();
    bool pad = ui && ui->device().idiom == platform::Idiom::Pad;
    return pad && isNewCloudMode(static_cast<const platform::View*>(&root_));
}

void FocusMode::toggle() {
    namespace animation = platform::animation;
    // A single document on a tablet always shows in focus mode, with no way out of it here.
    const bool singleDocumentPad = inSingleDocumentPadWindow();
    auto alive = alive_.watch();
    if (!button_ && !singleDocumentPad) {
        button_ = buttonFactory().buttonWithImage(
            std::nullopt, u"", std::nullopt,
            [this, alive](platform::Control&) {
                if (!alive.expired()) root_.toggleDocumentFocusMode();
            },
            {});
        button_->setAlpha(kButtonAlpha);
        // The block further down takes the button off again unless this toggle enters full focus.
        root_.addSubview(button_);
    }

    auto& defaults = platform::UserDefaults::standard();
    const bool wasOn = defaults.boolean(DocumentFocusModeDefaultsKey);
    // Stored before the notification and the layout, so that observers and panes already read the
    // new value.
    defaults.set(DocumentFocusModeDefaultsKey, platform::Value(!wasOn));
    const bool fullFocus = defaults.boolean(FullFocusHideTitlebarMode) && !singleDocumentPad;

    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(DocumentFocusModeAnimationWillStart, &root_);

    animation::begin(kAnimationName);
    // A toggle during a running animation then carries on from where the views are instead of
    // jumping.
    animation::setBeginsFromCurrentState(true);
    animation::setDuration(kAnimationDuration);
    animation::setDelegate({}, [this, alive](std::string_view, bool, void*) {
        if (!alive.expired())
            platform::NotificationCenter::defaultCenter().post(DocumentFocusModeAnimationDidStop, &root_);
    });
    RootViewOwner* owner = root_.owner();
    // Raised for the layout pass only and lowered before the commit, so the owner does not see it
    // for the whole half second.
    if (owner) owner->setAnimatingKeyboardOrDocumentFocusMode(true);

    if (button_) {
        if (!wasOn && fullFocus) {
            button_->setImage(platform::Image::named("exitFullScreen.png"), platform::control_state::Normal);
            button_->accessibilityLabel = platform::localized(u"Exit fullscreen mode");
            root_.addSubview(button_);
        } else {
            button_->removeFromSuperview();
        }
        if (auto* themed = dynamic_cast<RefreshesFromDefaults*>(button_.get())) themed->refreshFromDefaults();
    }
    // The panes read the new setting in their own layouts, inside this animation.
    root_.setNeedsLayout();
    // Forces the layout now; left to a later pass, the new frames would be set outside the
    // animation block.
    root_.layoutIfNeeded();

    if (owner) owner->setAnimatingKeyboardOrDocumentFocusMode(false);
    animation::commit();
}

void FocusMode::removeButton() {
    // The button itself is kept, so a later toggle can put it back.
    if (button_) button_->removeFromSuperview();
}

}  // namespace shell
