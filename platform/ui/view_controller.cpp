/*
 * Loads a controller's view on demand and shows one controller's view over another's in the same
 * window. present checks a request and presentNow links the two controllers, adds the view and
 * schedules the did callbacks; dismiss finds the presenter, whose finishDismissal takes down the
 * whole chain above it. presented_ owns and presenting_ is a raw pointer back, so both must be set
 * and cleared together. While an animated dismissal runs, beingDismissed_ is set and a new
 * presentation waits in pendingPresentation_.
 */
#include "platform/ui/view_controller.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// A sheet or popover lies over what presents it: a thin edge and a shadow set it apart.
void setPresentationEdge(View& view) {
    Layer& layer = view.layer();
    layer.borderWidth = 1;
    layer.borderColor = Color::white(0, 0.18);
    layer.shadow = Shadow{Color::white(0, 1), Size{0, 4}, 14, 0.22};
}

// Both the length of the transition and the delay before the did callbacks, so that views are
// taken away just as the movement ends.
constexpr double kPresentationDuration = 0.3;

std::function<void(const UIViewController&)>& refusedHook() {
    static std::function<void(const UIViewController&)> hook;
    return hook;
}

bool refuse(const UIViewController& presenter, const char16_t* reason) {
    systemLog(std::u16string(u"presentation refused: ") + reason);
    if (refusedHook()) refusedHook()(presenter);
    return false;
}

// Holds a dismissed controller to the end of the turn: the dismissal's closures may own the last
// reference while a method of that controller is still on the stack.
void keepAlive(std::shared_ptr<const void> object) {
    if (hasContext()) RunLoop::main().keepAliveUntilEndOfTurn(std::move(object));
}

}  // namespace

OrientationMask maskOf(Orientation o) {
    switch (o) {
        case Orientation::Portrait: return orientation_mask::Portrait;
        case Orientation::UpsideDown: return orientation_mask::UpsideDown;
        case Orientation::LandscapeRight: return orientation_mask::LandscapeRight;
        case Orientation::LandscapeLeft: return orientation_mask::LandscapeLeft;
    }
    return 0;
}

UIViewController::UIViewController() = default;

// Clears the raw pointers to this controller, since its view and the controller it presents are
// shared and may outlive it. The checks matter: a view that setView gave to another controller
// already names that one.
UIViewController::~UIViewController() {
    if (hasContext()) RunLoop::main().cancelPerforms(this);
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

std::shared_ptr<View> UIViewController::view() {
    // loading_ stops recursion: a loadView that calls view() gets back what is set so far, perhaps
    // null. A view given through setView beforehand skips this block, so neither loadView nor
    // viewDidLoad runs.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_) setView(std::make_shared<View>(UiContext::current() ? Screen::main().bounds() : Rect()));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void UIViewController::loadView() {}

OrientationMask UIViewController::supportedInterfaceOrientations() const {
    UiContext* ui = UiContext::current();
    // All is 30 and UpsideDown is 4, so a phone gets 26: portrait and both landscapes.
    if (ui && ui->device().idiom == Idiom::Phone) return orientation_mask::All & ~orientation_mask::UpsideDown;
    return orientation_mask::All;
}

void UIViewController::setNeedsStatusBarAppearanceUpdate() {
    if (UiContext* ui = UiContext::current()) ui->application().updateStatusBarAppearance();
}

Responder* UIViewController::nextResponder() const {
    // The presenter comes next only while the view is unloaded or has no superview; a presented
    // view sits in the window, so there the chain goes on to the window.
    if (view_ && view_->superview()) return view_->superview();
    return presenting_;
}

Window* UIViewController::responderWindow() const { return view_ ? view_->window() : nullptr; }

void UIViewController::setRefusedPresentationHook(std::function<void(const UIViewController&)> hook) {
    refusedHook() = std::move(hook);
}

void UIViewController::dismissForTouchOutside() {
    // The captured reference keeps the controller alive until the completion runs, when its
    // presenter has already let go of it.
    auto self = shared_from_this();
    dismiss(true, [self] { self->tellPopoverDelegateDismissed(); });
}

void UIViewController::tellPopoverDelegateDismissed() {
    if (popover_ && popover_->delegate) popover_->delegate->didDismiss(*this);
}

bool UIViewController::coversScreen() const {
    if (modalPresentationStyle == PresentationStyle::FullScreen) return true;
    // Popover settings, once made, decide for themselves; a popover style without them falls
    // through to the phone rule below.
    if (modalPresentationStyle == PresentationStyle::Popover && popover_)
        return popover_->adaptsToFullScreen(const_cast<UIViewController&>(*this));
    UiContext* ui = UiContext::current();
    return ui && ui->device().idiom == Idiom::Phone;   // sheets and popovers adapt on a phone
}

// In bounds of 1024 by 768, a form sheet without a preferred size is 540 by 620 at x 512 - 270 =
// 242, y 384 - 310 = 74, and a page sheet is 768 by 768 at x 128. A preferred size counts only if
// its width is above zero.
Rect UIViewController::presentedFrame(const UIViewController& controller, Rect bounds) const {
    if (controller.coversScreen()) return bounds;
    Size size;
    switch (controller.modalPresentationStyle) {
        case PresentationStyle::FormSheet:
            size = controller.preferredContentSize.width > 0 ? controller.preferredContentSize : Size{540, 620};
            break;
        case PresentationStyle::PageSheet: size = {std::min(768.0, bounds.size.width), bounds.size.height}; break;
        default:
            size = controller.preferredContentSize.width > 0 ? controller.preferredContentSize : Size{320, 480};
            break;
    }
    if (controller.modalPresentationStyle == PresentationStyle::Popover && controller.popover_)
        return controller.popover_->frameFor(size, bounds);
    size.width = std::min(size.width, bounds.size.width);
    size.height = std::min(size.height, bounds.size.height);
    return Rect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
}

bool UIViewController::present(std::shared_ptr<UIViewController> controller, bool animated,
                               std::function<void()> completion) {
    if (!controller) return false;
    if (presented_ && !presented_->beingDismissed_) return refuse(*this, u"the presenter already presents a controller");
    if (!view_ || !view_->window()) return refuse(*this, u"the presenter's view is in no window");
    if (controller->presenting_) return refuse(*this, u"the controller is already presented");
    if (presented_) {
        // Wait for the animated dismissal in progress.
        pendingPresentation_ = Pending{std::move(controller), animated, std::move(completion)};
        // True means accepted, not shown: the window is checked again when the dismissal ends, and
        // the presentation can still be refused then.
        return true;
    }
    presentNow(std::move(controller), animated, std::move(completion));
    return true;
}

// The caller must have checked that the view is in a window. The will callbacks run inside this
// call, the did callbacks from the run loop, even unanimated, where the delay is 0.
void UIViewController::presentNow(std::shared_ptr<UIViewController> controller, bool animated,
                                  std::function<void()> completion) {
    Window* window = view_->window();
    // Linked before the view loads, so that loadView and viewDidLoad can already reach the
    // presenter.
    presented_ = controller;
    controller->presenting_ = this;
    auto view = controller->view();
    // Asked once and captured below, so that the presenter's willDisappear and didDisappear stay a
    // pair even if the style changes in between.
    bool covers = controller->coversScreen();
    view->setFrame(presentedFrame(*controller, window->bounds()));
    if (covers) view->setAutoresizingMask(autoresizing::FlexibleWidth | autoresizing::FlexibleHeight);
    else setPresentationEdge(*view);
    controller->viewWillAppear(animated);
    if (covers) viewWillDisappear(animated);
    window->addSubview(view);
    if (animated) {
        Transition t;
        t.type = controller->modalTransitionStyle == TransitionStyle::CrossDissolve ? TransitionType::Fade
                                                                                    : TransitionType::MoveIn;
        t.subtype = controller->modalTransitionStyle == TransitionStyle::CrossDissolve ? TransitionSubtype::None
                                                                                       : TransitionSubtype::FromBottom;
        t.duration = kPresentationDuration;
        view->layer().addAnimation(t, "presentation");
    }
    auto self = shared_from_this();
    RunLoop::main().performAfter(animated ? kPresentationDuration : 0, {this, "presentationDidEnd"},
                                 [self, controller, covers, animated, completion] {
                                     controller->viewDidAppear(animated);
                                     if (covers) self->viewDidDisappear(animated);
                                     if (completion) completion();
                                 });
}

void UIViewController::dismiss(bool animated, std::function<void()> completion) {
    // A controller pushed onto a presented navigation controller dismisses that sheet.
    if (!presented_ && !presenting_ && navigationController_)
        return navigationController_->dismiss(animated, std::move(completion));
    // With root presenting a and a presenting b, both a and b resolve to a here, so either call
    // removes only b; root would remove both.
    UIViewController* presenter = presented_ ? this : presenting_;
    if (!presenter || !presenter->presented_) {
        if (completion) RunLoop::main().post(std::move(completion));
        return;
    }
    // A repeated call during the animated dismissal is ignored, together with its completion.
    if (presenter->presented_->beingDismissed_) return;
    presenter->finishDismissal(animated, std::move(completion));
}

// Runs on the presenter. The will callbacks go out at once; takeDown and didEnd then do the rest,
// split so that an unanimated dismissal can unlink now and still send its did callbacks on a later
// turn.
void UIViewController::finishDismissal(bool animated, std::function<void()> completion) {
    std::vector<std::shared_ptr<UIViewController>> chain;
    // Strong references, because takeDown resets the links that own these controllers.
    for (auto c = presented_; c; c = c->presented_) chain.push_back(c);
    // Only the first in the chain lies directly over this controller, so it alone decides whether
    // this one reappears.
    bool covers = chain.front()->coversScreen();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->viewWillDisappear(animated);
    if (covers) viewWillAppear(animated);

    auto self = shared_from_this();
    // Unlinks the chain and takes its views away; a first responder inside resigns.
    auto takeDown = [self, chain] {
        self->presented_.reset();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto& c = *it;
            if (auto v = c->viewIfLoaded()) v->removeFromSuperview();
            c->presented_.reset();
            c->presenting_ = nullptr;
            c->beingDismissed_ = false;
            keepAlive(c);
        }
    };
    auto didEnd = [self, chain, covers, animated, completion] {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->viewDidDisappear(animated);
        if (covers) self->viewDidAppear(animated);
        if (completion) completion();
        // The slot is emptied before the queued controller is presented, after the old chain's
        // callbacks and completion have run.
        if (auto pending = std::exchange(self->pendingPresentation_, std::nullopt)) {
            if (self->view_ && self->view_->window())
                self->presentNow(std::move(pending->controller), pending->animated, std::move(pending->completion));
            else
                refuse(*self, u"the presenter's view left its window during a dismissal");
        }
    };
    if (!animated) {
        takeDown();
        RunLoop::main().performAfter(0, {this, "dismissalDidEnd"}, didEnd);
        return;
    }
    // presented_ stays set during the transition; this flag is what makes present queue and
    // dismiss return early. Only the first view is animated, and the views above it stay until
    // takeDown.
    chain.front()->beingDismissed_ = true;
    if (auto v = chain.front()->viewIfLoaded()) {
        Transition t;
        t.type = TransitionType::Reveal;
        t.subtype = TransitionSubtype::FromTop;
        t.duration = kPresentationDuration;
        v->layer().addAnimation(t, "presentation");
    }
    RunLoop::main().performAfter(kPresentationDuration, {this, "dismissalDidEnd"}, [takeDown, didEnd] {
        takeDown();
        didEnd();
    });
}

}  // namespace platform
