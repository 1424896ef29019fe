/*
 * Holds the panes, divider, overlay and keyboard button of a window's root view and places them
 * from one set of measured inputs. A keyboard notification becomes a covered height in
 * keyboardHeight_, which layoutInput hands to the layout functions, and layoutSubviews applies the
 * frames they return. Keyboard handlers open an animation, change state, force the layout and then
 * commit, in that order, so the frames move with the keyboard. The controller is looked up at each
 * use and may be absent; the view then still lays itself out.
 */
#include "shell/application_view.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/appearance.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/button_factory.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/image_helpers.hpp"
#include "shell/window_mode_host.hpp"

namespace shell {

using platform::Rect;

namespace {

constexpr double kDividerShade = 0.15;
// A notch phone's keyboard frame reaches below the view by up to the home indicator's height.
constexpr double kNotchKeyboardAllowance = 34;
constexpr const char* kHideKeyboardImage = "hideKeyboard.png";

// Without a UI context both this and isNotch answer false, so the callers take the phone path with
// no notch allowance.
bool isPad() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && ui->device().idiom == platform::Idiom::Pad;
}

bool isNotch() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && platform::isNotchPhone(ui->device());
}

platform::Curve curveOf(int keyboardCurve) {
    switch (keyboardCurve) {
        case 1: return platform::Curve::EaseIn;
        case 2: return platform::Curve::EaseOut;
        case 3: return platform::Curve::Linear;
        default: return platform::Curve::EaseInOut;   // 0, and the keyboard's own curve
    }
}

// Prefers the typed payload and falls back to the raw user info. The result can be empty, so both
// keyboard handlers test it.
std::optional<platform::KeyboardNotificationInfo> keyboardInfo(const platform::Notification& notification) {
    if (auto info = platform::KeyboardNotificationInfo::of(notification)) return info;
    return platform::KeyboardNotificationInfo::fromUserInfo(notification.userInfo);
}

platform::Color dividerShade() {
    ApplicationViewController& hub = applicationHub();
    return dm_colorWithColorLight(hub.inkColorByPercent(kDividerShade), hub.darkInkColorByPercent(kDividerShade));
}

}  // namespace

ApplicationView::ApplicationView(Rect frame) : View(frame), focusMode_(*this) {
    setAutoresizesSubviews(true);
    dividerView_ = std::make_shared<platform::View>();
    addSubview(dividerView_);
    // Needs the divider, which it colours without a test, so this comes after the divider is made.
    // The keyboard button does not exist yet and is skipped by a test there.
    refreshFromDefaults();

    ButtonFactory& buttons = buttonFactory();
    // The button is shared and its callback holds a plain this, so the callback checks this token
    // before it touches the view.
    auto alive = alive_.watch();
    hideKeyboardButton_ = buttons.buttonWithImage(
        platform::Image::named(kHideKeyboardImage), platform::localized(u"Hide Keyboard"), std::nullopt,
        [this, alive](platform::Control&) {
            if (alive.expired()) return;
            if (RootViewOwner* controller = owner()) controller->hideKeyboard();
        },
        {});
    buttons.setBrightness(*hideKeyboardButton_, kDividerShade);
    hideKeyboardButton_->setUserInteractionEnabled(false);
    hideKeyboardButton_->setAlpha(0);
    addSubview(hideKeyboardButton_);

    auto& center = platform::NotificationCenter::defaultCenter();
    showObserver_ = center.observe(std::string(platform::UIKeyboardWillShowNotification), nullptr,
                                   [this](const platform::Notification& n) { keyboardWillShow(n); });
    hideObserver_ = center.observe(std::string(platform::UIKeyboardWillHideNotification), nullptr,
                                   [this](const platform::Notification& n) { keyboardWillHide(n); });

    // A tablet reopens in the focus mode it was left in, without animating:
    // the toggle flips the setting back.
    if (isPad()) {
        auto& defaults = platform::UserDefaults::standard();
        // If true was stored, false is written here and the toggle turns it back to true while
        // entering the mode.
        defaults.set(DocumentFocusModeDefaultsKey, platform::Value(!defaults.boolean(DocumentFocusModeDefaultsKey)));
        platform::animation::setEnabled(false);
        toggleDocumentFocusMode();
        platform::animation::setEnabled(true);
    }
}

ApplicationView::~ApplicationView() = default;

// Starts at the view itself, so passing the root returns the root; running out of superviews gives
// null.
ApplicationView* ApplicationView::containing(const platform::View& view) {
    for (const platform::View* v = &view; v; v = v->superview())
        if (auto* root = dynamic_cast<const ApplicationView*>(v)) return const_cast<ApplicationView*>(root);
    return nullptr;
}

// Null when there is no controller or it does not implement RootViewOwner, which is why callers
// test the result.
RootViewOwner* ApplicationView::owner() const { return dynamic_cast<RootViewOwner*>(viewController()); }

void ApplicationView::replacePane(std::shared_ptr<PaneView>& slot, std::shared_ptr<PaneView> pane) {
    // A pane that has since moved to another parent is left there; only this view's own child is
    // removed. A null pane just empties the slot.
    if (slot && slot->superview() == this) slot->removeFromSuperview();
    slot = std::move(pane);
    if (slot) addSubview(slot);
}

void ApplicationView::setPrimaryView(std::shared_ptr<PaneView> pane) {
    replacePane(primaryView_, std::move(pane));
    // The new pane was added above its siblings, so the divider is raised again to stay visible.
    bringSubviewToFront(dividerView_.get());
}

void ApplicationView::setSecondaryView(std::shared_ptr<PaneView> pane) { replacePane(secondaryView_, std::move(pane)); }

// The overlay becomes a child of displayVC's view, not of this one, though this view keeps sizing
// it. With a null displayVC it is held but added nowhere; a null overlay removes the current one.
void ApplicationView::setHUDBackgroundView(std::shared_ptr<platform::View> overlay,
                                           platform::UIViewController* displayVC) {
    if (hudBackgroundView_) hudBackgroundView_->removeFromSuperview();
    hudBackgroundView_ = std::move(overlay);
    if (hudBackgroundView_) {
        hudBackgroundView_->setFrame(bounds());
        if (displayVC) displayVC->view()->addSubview(hudBackgroundView_);
    }
    setNeedsLayout();
}

// The count of two covers one hide and one show. With a height of 300 the hide lowers it to 1 and
// the show to 0, and the next notification acts again. Passing false drops a pending count.
void ApplicationView::setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(bool ignore) {
    // Only an on-screen keyboard hides and shows again when the text field changes.
    ignoreCount_ = ignore && keyboardHeight_ > 0 ? 2 : 0;
}

// A swallowed notification leaves keyboardHeight_ and the controller untouched, so the layout
// holds still while the text field changes.
bool ApplicationView::swallowKeyboardNotification() {
    if (ignoreCount_ < 1) return false;
    --ignoreCount_;
    return true;
}

// Leaves the animation block open: the caller makes its changes and must then commit. Beginning
// from the current state lets a show that interrupts a hide continue from where the views are on
// screen.
void ApplicationView::beginKeyboardAnimation(double duration, int curve) {
    namespace animation = platform::animation;
    animation::begin(std::string(kKeyboardAnimationName));
    animation::setBeginsFromCurrentState(true);
    animation::setDuration(duration);
    animation::setCurve(curveOf(curve));
    // The animation can end after the view is gone, so the callback checks the token first.
    auto alive = alive_.watch();
    animation::setDelegate({}, [this, alive](std::string_view, bool, void*) {
        if (!alive.expired()) keyboardAnimationEnded();
    });
}

void ApplicationView::keyboardWillShow(const platform::Notification& notification) {
    if (swallowKeyboardNotification()) return;
    auto info = keyboardInfo(notification);
    // Returns before the animation block is opened, so no block is left without its commit.
    if (!info) return;

    // The keyboard's frame is in screen coordinates.
    Rect end = info->endFrame;
    // Subtracting the window's origin gives window coordinates: with the window at y 50, a
    // keyboard top at screen y 700 becomes 650.
    if (platform::Window* w = window()) end = end.offsetBy(-w->frame().origin.x, -w->frame().origin.y);
    // Only the part of the keyboard over this view counts. No overlap gives 0, and the height is
    // measured back in the view's own coordinates.
    Rect overlap = platform::intersection(convert(bounds(), nullptr), end);
    double covered = overlap.isNull() ? 0 : convertFrom(overlap, nullptr).height();
    double reference = info->endFrame.height() - (isNotch() ? kNotchKeyboardAllowance : 0);

    beginKeyboardAnimation(info->duration, info->curve);
    RootViewOwner* controller = owner();
    // Only the shortcut row of a hardware keyboard reaches the screen.
    bool hardware = covered < reference;
    // For a frame 346 high, an ordinary phone must have all 346 covered to count as an on-screen
    // keyboard, a notch phone 312. A row covering 55 falls short, so 0 is stored and the layout
    // sees no keyboard.
    keyboardHeight_ = hardware ? 0 : covered;
    if (controller) {
        controller->setIsHardwareKeyboard(hardware);
        controller->setAnimatingKeyboardOrDocumentFocusMode(true);
        controller->setKeyboardHeight(keyboardHeight_);
    }
    // Posted after the height and the controller's flags are set, so observers that read them get
    // the new state.
    platform::NotificationCenter::defaultCenter().post(KeyboardWillShowNotification, this);
    // Changed inside the animation block, so the button fades in. On a tablet it keeps the zero
    // alpha from construction.
    if (!isPad()) {
        hideKeyboardButton_->setAlpha(1);
        hideKeyboardButton_->setUserInteractionEnabled(true);
    }
    setNeedsLayout();
    // Layout is forced before the commit so that the frame changes belong to the animation; left
    // to a later pass they would jump.
    layoutIfNeeded();
    platform::animation::commit();
}

void ApplicationView::keyboardWillHide(const platform::Notification& notification) {
    if (swallowKeyboardNotification()) return;
    auto info = keyboardInfo(notification);
    // Unlike the show handler, this one goes on without keyboard info, using the standard duration
    // and curve, because the height must return to 0 in any case.
    beginKeyboardAnimation(info ? info->duration : platform::Keyboard::kAnimationDuration,
                           info ? info->curve : platform::Keyboard::kAnimationCurve);
    keyboardHeight_ = 0;
    hideKeyboardButton_->setUserInteractionEnabled(false);
    hideKeyboardButton_->setAlpha(0);
    if (RootViewOwner* controller = owner()) {
        controller->setAnimatingKeyboardOrDocumentFocusMode(true);
        controller->setIsHardwareKeyboard(false);
        // Stays set until keyboardAnimationEnded clears it along with the animating flag.
        controller->setIsClosingKeyboard(true);
        controller->setKeyboardHeight(0);
    }
    platform::NotificationCenter::defaultCenter().post(KeyboardWillHideNotification, this);
    setNeedsLayout();
    layoutIfNeeded();
    platform::animation::commit();
}

// Serves both directions: a show raises only the animating flag, a hide raises both.
void ApplicationView::keyboardAnimationEnded() {
    if (RootViewOwner* controller = owner()) {
        controller->setAnimatingKeyboardOrDocumentFocusMode(false);
        controller->setIsClosingKeyboard(false);
    }
}

void ApplicationView::toggleDocumentFocusMode(const void*) { focusMode_.toggle(); }

void ApplicationView::removeToggleDocumentFocusButton(const void*) { focusMode_.removeButton(); }

// Can run again whenever the theme changes. The constructor calls it before there is a window or a
// keyboard button, hence the tests for both.
void ApplicationView::refreshFromDefaults() {
    ApplicationViewController& hub = applicationHub();
    platform::Color paper = dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor());
    setBackgroundColor(paper);
    if (platform::Window* w = window()) w->setBackgroundColor(paper);
    platform::Color shade = dividerShade();
    dividerView_->setBackgroundColor(shade);
    if (hideKeyboardButton_) {
        // The tint is drawn into the image now, so the shade has to resolve to light or dark under
        // this view's own appearance.
        platform::AppearanceScope scope(appearance());
        hideKeyboardButton_->setImage(colorizeImage(platform::Image::named(kHideKeyboardImage), shade),
                                      platform::control_state::Normal);
    }
    setNeedsLayout();
}

RootViewLayoutInput ApplicationView::layoutInput() const {
    // The hub first: making it registers the margin's default.
    ApplicationViewController& hub = applicationHub();
    RootViewLayoutInput in;
    platform::Window* w = window();
    if (platform::UiContext* ui = platform::UiContext::current()) {
        in.idiom = ui->device().idiom;
        in.notchPhone = platform::isNotchPhone(ui->device());
        // Where each window is its own screen, the screen is as large as the window is now.
        in.screenBounds = w ? w->screenBounds() : ui->screen().bounds();
    }
    platform::Application& application = platform::Application::shared();
    in.orientation = application.statusBarOrientation();
    in.statusBarHeight = application.statusBarFrame().height();
    in.fullScreen = !w || w->isFullScreen();
    // Uses the screen bounds filled in above, so it must follow them. A view without a window is
    // measured as full screen.
    in.windowBounds = w ? w->bounds() : in.screenBounds;
    in.newCloudWindow = isNewCloudMode(static_cast<const platform::View*>(this));
    in.focusMode = FocusMode::isOn();
    in.margin = static_cast<float>(platform::UserDefaults::standard().real(SpaceMarginMultipleDefaultsKey));
    in.leading = hub.leading();
    in.keyboardHeight = keyboardHeight_;
    in.frame = frame();
    in.bounds = bounds();
    in.hasFocusButton = toggleDocumentFocusButton() != nullptr;
    in.hasHideKeyboardButton = hideKeyboardButton_ != nullptr;
    in.hideKeyboardButtonWidth = hideKeyboardButton_ ? hideKeyboardButton_->frame().width() : 0;
    return in;
}

void ApplicationView::layoutSubviews() {
    const RootViewLayoutInput in = layoutInput();
    // The view corrects its own frame first, and only when it differs, so a settled view does not
    // set it again on each pass.
    if (Rect wanted = rootViewFrame(in); wanted != frame()) setFrame(wanted);
    // Takes bounds afresh, because in was filled before the frame changed: if the height went from
    // 1024 to 1000, in.bounds still says 1024.
    const RootViewLayout out = layOutRootView(in, bounds());

    if (hudBackgroundView_) hudBackgroundView_->setFrame(out.overlay);
    // Paddings go in before frames, so whatever a pane does on a frame change already uses its new
    // padding.
    if (primaryView_) primaryView_->setPadding(out.primaryPadding);
    if (secondaryView_) secondaryView_->setPadding(out.secondaryPadding);
    if (primaryView_) primaryView_->setFrame(out.primary);
    if (secondaryView_) secondaryView_->setFrame(out.secondary);
    dividerView_->setFrame(out.divider);

    if (platform::UIButton* focus = toggleDocumentFocusButton(); focus && out.focusButton) {
        focus->setFrame(*out.focusButton);
        // Panes set later are added on top, so the buttons are raised again in each pass that
        // places them.
        bringSubviewToFront(focus);
    }
    if (out.hideKeyboardButton) {
        hideKeyboardButton_->setFrame(*out.hideKeyboardButton);
        bringSubviewToFront(hideKeyboardButton_.get());
    }
    // The overlay lives in another controller's view, so it is laid out explicitly here, within
    // any keyboard animation that is open.
    if (hudBackgroundView_) {
        hudBackgroundView_->setNeedsLayout();
        hudBackgroundView_->layoutIfNeeded();
    }
}

}  // namespace shell
