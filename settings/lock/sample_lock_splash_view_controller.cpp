/*
 * Builds the lock screen in code: two buttons whose taps go to the base class's Touch ID check and
 * code entry. The constructor fixes the layout from the hub's Face ID answer, loadView turns that
 * layout into a button title, and viewDidLoad hides the button when biometrics are not wanted.
 * When a finish is reported as failed, the callback set in the constructor puts an alert on the
 * topmost controller of the windows it picks. Before system 13 that is the application's one
 * window; from 13 on it is the windows of the foreground-active scenes.
 */
#include "settings/lock/sample_lock_splash_view_controller.hpp"

#include <vector>

#include "platform/foundation/localized.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"

namespace settings {
namespace {

constexpr double kButtonWidth = 260, kButtonHeight = 44, kButtonGap = 16;

std::shared_ptr<platform::UIButton> makeButton(std::u16string title, platform::Rect frame) {
    namespace mask = platform::autoresizing;
    auto button = std::make_shared<platform::UIButton>(frame);
    button->setTitle(std::move(title), platform::control_state::Normal);
    button->setTitleColor(platform::Color::systemBlue(), platform::control_state::Normal);
    button->titleLabel().setFont(platform::Font::system(19));
    // With all four margins flexible the button keeps its size and its relative place when the
    // root view is resized, for example on rotation.
    button->setAutoresizingMask(mask::FlexibleLeftMargin | mask::FlexibleRightMargin | mask::FlexibleTopMargin |
                                mask::FlexibleBottomMargin);
    return button;
}

// Follows the chain of presented controllers to its end, so that the alert goes over whatever the
// window already shows. Gives null for a window without a root controller.
platform::UIViewController* topMostPresented(platform::Window& window) {
    platform::UIViewController* top = window.rootViewController().get();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

void presentLimitExceededAlert(platform::Window& window) {
    platform::UIViewController* top = topMostPresented(window);
    if (!top) return;
    auto alert = platform::AlertController::make(
        platform::localized(u"Limit Exceeded"),
        platform::localized(u"You have exceeded the maximum number of passcode attempts"), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    top->present(alert, true);
}

// The app delegate's window; the key window when the delegate is not the shell's.
platform::Window* applicationWindow() {
    platform::Application& application = platform::Application::shared();
    if (auto* shellDelegate = dynamic_cast<shell::ApplicationController*>(application.delegate()))
        return shellDelegate->window().get();
    return application.keyWindow();
}

void showLimitExceeded() {
    platform::Application& application = platform::Application::shared();
    if (!application.device().systemAtLeast(13, 0)) {
        if (platform::Window* window = applicationWindow()) presentLimitExceededAlert(*window);
        return;
    }
    for (platform::WindowScene* scene : application.connectedScenes()) {
        // Scenes that are inactive or in the background get no alert. Two active scenes with one
        // window each get two, since every call makes its own alert object.
        if (scene->activationState() != platform::ActivationState::ForegroundActive) continue;
        for (platform::Window* window : scene->windows()) presentLimitExceededAlert(*window);
    }
}

}  // namespace

SampleLockSplashViewController::SampleLockSplashViewController()
    : layout_(shell::applicationHub().isFaceIDSupported() ? SampleLockLayout::FaceID : SampleLockLayout::TouchID) {
    // On success the base class has already dismissed the lock screen.
    didFinishWithSuccess = [](bool success, LatchkeepUnlockType) {
        // The callback captures nothing, so it does not depend on this controller still being
        // alive when it runs.
        if (!success) showLimitExceeded();
    };
    modalPresentationStyle = platform::PresentationStyle::FullScreen;
}

void SampleLockSplashViewController::loadView() {
    platform::Rect bounds = platform::Screen::main().bounds();
    auto root = std::make_shared<platform::View>(bounds);
    root->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    // Centres the buttons across and ends the first one at mid-height. On a 320 by 568 screen x is
    // (320 - 260) / 2 = 30 and y is 284 - 44 = 240, which puts the second button at 240 + 44 + 16
    // = 300.
    double x = (bounds.size.width - kButtonWidth) / 2, y = bounds.size.height / 2 - kButtonHeight;
    std::u16string biometricsTitle = layout_ == SampleLockLayout::FaceID ? platform::localized(u"Unlock with Face ID")
                                                                         : platform::localized(u"Unlock with Touch ID");
    touchIDButton_ = makeButton(std::move(biometricsTitle), {x, y, kButtonWidth, kButtonHeight});
    // Captures a bare this because the controller owns the button; a shared pointer here would
    // make the controller keep itself alive.
    touchIDButton_->addTarget(platform::ControlEvent::TouchUpInside,
                              [this](platform::Control&) { userTappedShowTouchID(); });
    enterPasscodeButton_ = makeButton(platform::localized(u"Enter Passcode"),
                                      {x, y + kButtonHeight + kButtonGap, kButtonWidth, kButtonHeight});
    enterPasscodeButton_->addTarget(platform::ControlEvent::TouchUpInside,
                                    [this](platform::Control&) { userTappedEnterPasscode(); });
    root->addSubview(touchIDButton_);
    root->addSubview(enterPasscodeButton_);
    setView(root);
}

void SampleLockSplashViewController::viewDidLoad() {
    LatchkeepSplashViewController::viewDidLoad();
    // Needs the button that loadView made. The setting is read here, once the view has loaded, and
    // not again on later appearances.
    touchIDButton_->setHidden(!Latchkeep::shouldUseTouchID());
}

void SampleLockSplashViewController::userTappedShowTouchID() { showTouchID(); }

void SampleLockSplashViewController::userTappedEnterPasscode() { showPasscodeAnimated(true); }

}  // namespace settings
