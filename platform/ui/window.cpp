#include "platform/ui/window.hpp"

#include <cassert>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window_scene.hpp"

namespace platform {
namespace {
constexpr int kMaxLayoutPasses = 8;
}

Window::Window(Rect frame) : View(frame) {
    window_ = this;
    if (UiContext* ui = UiContext::current()) ui->application().registerWindow(this);
}

Window::Window(WindowScene& scene) : Window(Rect()) {
    scene_ = &scene;
    scene.windows_.push_back(this);
    if (UiContext* ui = UiContext::current()) setFrame(ui->screen().bounds());
}

Window::~Window() {
    if (firstResponder_) {
        firstResponder_->firstOf_ = nullptr;
        firstResponder_ = nullptr;
    }
    if (scene_) std::erase(scene_->windows_, this);
    if (UiContext* ui = UiContext::current()) ui->application().unregisterWindow(this);
    if (hasContext()) RunLoop::main().cancelPerforms(this);
}

void Window::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (controller == root_) return;
    if (auto old = root_) {
        if (auto oldView = old->viewIfLoaded()) {
            oldView->resignFirstResponderInside(true);
            if (old->presentedViewController()) old->dismiss(false);
            if (oldView->superview() == this) oldView->removeFromSuperview();
        }
        if (hasContext()) RunLoop::main().keepAliveUntilEndOfTurn(old);
    }
    root_ = controller;
    if (!controller) return;
    auto view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(autoresizing::FlexibleWidth | autoresizing::FlexibleHeight);
    controller->viewWillAppear(false);
    insertSubview(view, 0);
    view->layoutIfNeeded();
    std::weak_ptr<UIViewController> weak = controller;
    RunLoop::main().performAfter(0, {this, "rootViewDidAppear"}, [weak, this] {
        if (auto c = weak.lock(); c && c == root_) c->viewDidAppear(false);
    }, controller);
}

namespace {
bool closeTopmost(View& view) {
    const auto& children = view.subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        std::shared_ptr<View> child = *it;
        if (child->hidden()) continue;
        if (child->closeForEscape() || closeTopmost(*child)) return true;
    }
    return false;
}
}  // namespace

bool Window::closeTopmostOverlay() { return closeTopmost(*this); }

bool Window::endEditingForEscape() {
    auto* input = dynamic_cast<TextInput*>(firstResponder_);
    // An invisible input (the lock screen's digits) could not be clicked into again: it keeps the keys.
    if (!input || input->alpha() <= 0 || input->hidden()) return false;
    if (input->delegate && input->delegate->escapePressed(*input)) return true;
    std::shared_ptr<View> before = focusBeforeEditing_.lock();
    if (!input->resignFirstResponder()) return true;
    if (!firstResponder_ && before && before->window() == this) before->becomeFirstResponder();
    return true;
}

void Window::makeKeyAndVisible() {
    visible_ = true;
    setHidden(false);
    if (UiContext* ui = UiContext::current()) ui->application().setKeyWindow(this);
}

bool Window::isKey() const {
    UiContext* ui = UiContext::current();
    return ui && ui->application().keyWindow() == this;
}

void Window::setOverrideAppearance(std::optional<Appearance> appearance) {
    Appearance before = effectiveAppearance();
    overrideAppearance_ = appearance;
    if (effectiveAppearance() != before) propagateAppearanceChange();
}

void Window::screenAppearanceDidChange() { propagateAppearanceChange(); }

Appearance Window::effectiveAppearance() const {
    if (overrideAppearance_) return *overrideAppearance_;
    if (UiContext* ui = UiContext::current()) return ui->screen().appearance();
    return Appearance::Light;
}

Rect Window::screenBounds() const {
    UiContext* ui = UiContext::current();
    if (!ui || ui->device().windowIsOwnScreen) return Rect(0, 0, frame().size.width, frame().size.height);
    return ui->screen().bounds();
}

bool Window::isFullScreen() const {
    UiContext* ui = UiContext::current();
    if (!ui || ui->device().windowIsOwnScreen) return true;
    return frame() == ui->screen().bounds();
}

Responder* Window::nextResponder() const {
    UiContext* ui = UiContext::current();
    return ui ? &ui->application() : nullptr;
}

void Window::runLayoutPass() {
    auto keep = weak_from_this().lock();
    for (int pass = 0; pass < kMaxLayoutPasses && subtreeNeedsLayout(); ++pass) layoutSubtreeIfNeeded();
    if (subtreeNeedsLayout()) {
        systemLog(u"layout did not settle after 8 passes: a view keeps marking itself for layout");
        assert(!"layout loop");
    }
}

void Window::runDisplayPass() {
    auto keep = weak_from_this().lock();
    displaySubtreeIfNeeded();
}

}  // namespace platform
