/*
 * Keeps a stack of controllers and brings the view tree, the bars and the appearance callbacks in
 * line with its top. push, pop and popToRoot change the stack first and then hand over to
 * transition, which inserts the new view, refreshes the bars and either finishes at once or waits
 * for a timed end. While transitioning_ is set, further requests go into queued_, and runQueued
 * replays them in order when the end arrives. finish takes out the old view and lets go of the
 * popped controllers.
 */
#include "platform/ui/navigation_controller.hpp"

#include <algorithm>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"

namespace platform {
namespace {

// The controller's own view: lays out the bars and the top's view.
class NavigationView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
    std::string className() const override { return "NavigationView"; }
};

// The navigation item's title wins; the controller's own title is the fallback when that is empty.
std::u16string titleOf(UIViewController& controller) {
    const std::u16string& own = controller.navigationItem().title;
    return own.empty() ? controller.title : own;
}

}  // namespace

NavigationController::NavigationController(std::shared_ptr<UIViewController> root)
    : bar_(std::make_shared<NavigationBar>()), toolbar_(std::make_shared<UIToolbar>()) {
    if (root) {
        root->navigationController_ = this;
        stack_.push_back(std::move(root));
    }
    updateBars();
}

NavigationController::~NavigationController() {
    // Drops a pending transition end, which is scheduled under this controller.
    if (hasContext()) RunLoop::main().cancelPerforms(this);
    for (auto& controller : stack_)
        if (controller->navigationController_ == this) controller->navigationController_ = nullptr;
}

void NavigationController::loadView() {
    UiContext* ui = UiContext::current();
    auto view = std::make_shared<NavigationView>(ui ? ui->screen().bounds() : Rect());
    view->onLayout = [this] { layoutContent(); };
    view->addSubview(bar_);
    view->addSubview(toolbar_);
    // Index 0 puts the content below both bars.
    if (UIViewController* current = top()) view->insertSubview(current->view(), 0);
    setView(view);
    // Has to follow setView: layoutContent finds the view through viewIfLoaded and returns early
    // without one.
    layoutContent();
}

bool NavigationController::onScreen() const {
    auto view = viewIfLoaded();
    return view && view->window();
}

void NavigationController::layoutContent() {
    auto view = viewIfLoaded();
    if (!view) return;
    double w = view->bounds().size.width, h = view->bounds().size.height;
    bar_->setHidden(barHidden_);
    toolbar_->setHidden(toolbarHidden_);
    bar_->setFrame(Rect(0, 0, w, NavigationBar::kHeight));
    toolbar_->setFrame(Rect(0, h - UIToolbar::kHeight, w, UIToolbar::kHeight));
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    double bottom = toolbarHidden_ ? 0 : UIToolbar::kHeight;
    // In a 320 by 480 view with the navigation bar shown and the tool bar hidden, the content is
    // (0, 44, 320, 436). The height stops at 0 when the bars need more than there is.
    Rect content(0, top, w, std::max(0.0, h - top - bottom));
    // During an animated transition both the old and the new view are children here, so both get
    // the frame; controllers deeper in the stack are skipped without loading their views.
    for (auto& controller : stack_)
        if (auto v = controller->viewIfLoaded(); v && v->superview() == view.get()) v->setFrame(content);
}

void NavigationController::updateBars() {
    UIViewController* current = top();
    if (!current) {
        bar_->show({}, nullptr, nullptr);
        toolbar_->setItems({});
        return;
    }
    NavigationItem& item = current->navigationItem();
    std::shared_ptr<BarButtonItem> left = item.leftItem;
    // Back appears only when the top has no left item of its own, does not hide Back, and has a
    // controller below it to return to.
    if (!left && !item.hidesBackButton && stack_.size() > 1) {
        std::u16string back = titleOf(*stack_[stack_.size() - 2]);
        // A strong reference would let the controller own itself through its bar and the Back
        // item.
        std::weak_ptr<UIViewController> weak = weak_from_this();
        left = BarButtonItem::titled(back.empty() ? u"Back" : back, ItemStyle::Plain, [weak](BarButtonItem&) {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->pop(true);
        });
    }
    bar_->show(titleOf(*current), std::move(left), item.rightItem);
    toolbar_->setItems(current->toolbarItems);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    layoutContent();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    if (hidden == toolbarHidden_) return;
    toolbarHidden_ = hidden;
    layoutContent();
}

void NavigationController::push(std::shared_ptr<UIViewController> controller, bool animated) {
    // A controller already anywhere in the stack is ignored. Queued pushes pass this check again
    // when they run, so the same controller asked for twice during a transition goes in once.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    if (transitioning_) {
        queued_.push_back([this, controller, animated] { push(controller, animated); });
        return;
    }
    std::shared_ptr<UIViewController> from = stack_.empty() ? nullptr : stack_.back();
    controller->navigationController_ = this;
    // The stack changes before transition runs, because updateBars and finish both go by top().
    stack_.push_back(controller);
    transition(from, controller, animated, true, {});
}

std::shared_ptr<UIViewController> NavigationController::pop(bool animated) {
    if (transitioning_) {
        // The waiting pop takes whichever controller is on top when it runs, and its result
        // reaches no one.
        queued_.push_back([this, animated] { pop(animated); });
        return nullptr;
    }
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    transition(popped, stack_.back(), animated, false, {popped});
    return popped;
}

void NavigationController::popToRoot(bool animated) {
    if (transitioning_) {
        queued_.push_back([this, animated] { popToRoot(animated); });
        return;
    }
    if (stack_.size() <= 1) return;
    auto from = stack_.back();
    // Everything above the root is released: with root, a and b stacked, that is a and b, while
    // only b is passed as the old top.
    std::vector<std::shared_ptr<UIViewController>> released(stack_.begin() + 1, stack_.end());
    stack_.resize(1);
    transition(from, stack_.front(), animated, false, std::move(released));
}

void NavigationController::transition(std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to,
                                      bool animated, bool forward,
                                      std::vector<std::shared_ptr<UIViewController>> released) {
    auto view = viewIfLoaded();
    // Without a loaded view there is nothing to insert; loadView adds the current top later.
    if (view && to) {
        auto toView = to->view();
        if (toView->superview() != view.get()) view->insertSubview(toView, 0);
        layoutContent();
    }
    // Done before the on-screen test so that a stack not yet shown has its bars up to date too.
    updateBars();
    if (!onScreen()) {
        finish(from, to, false, released);
        return;
    }
    if (from) from->viewWillDisappear(animated);
    if (to) to->viewWillAppear(animated);
    // The new top may set its bar items as it appears.
    updateBars();
    // Without animation the old view is already out of the tree when the did-callbacks run, and
    // transitioning_ stays false throughout.
    if (!animated) {
        finish(from, to, false, released);
        if (from) from->viewDidDisappear(false);
        if (to) to->viewDidAppear(false);
        return;
    }
    transitioning_ = true;
    Transition t;
    t.type = TransitionType::Push;
    t.subtype = forward ? TransitionSubtype::FromRight : TransitionSubtype::FromLeft;
    t.duration = kTransitionDuration;
    view->layer().addAnimation(t, "navigation");
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // The closure holds from, to and the released controllers until the transition ends.
    RunLoop::main().performAfter(kTransitionDuration, {this, "navigationTransitionDidEnd"}, [weak, this, from, to, released] {
        // The strong reference keeps this controller alive through callbacks that might drop the
        // last other one.
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the callbacks, so a push or pop made in them starts right away instead of
        // queueing.
        transitioning_ = false;
        finish(from, to, true, released);
        if (from) from->viewDidDisappear(true);
        if (to) to->viewDidAppear(true);
        runQueued();
    });
}

void NavigationController::finish(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>&,
                                  bool, const std::vector<std::shared_ptr<UIViewController>>& released) {
    // The old top's view leaves unless it is on top again.
    if (from && from.get() != top())
        if (auto v = from->viewIfLoaded(); v && v->superview() == viewIfLoaded().get()) v->removeFromSuperview();
    for (const auto& controller : released) {
        // Skipped for a controller that another stack has adopted meanwhile.
        if (controller->navigationController_ == this) controller->navigationController_ = nullptr;
        // A popped controller stays usable for the rest of the turn even if the caller drops the
        // result of pop.
        if (hasContext()) RunLoop::main().keepAliveUntilEndOfTurn(controller);
    }
}

void NavigationController::runQueued() {
    // Stops as soon as a request starts an animated transition; the rest wait for that one's end.
    // Unanimated requests run one after another in the same call.
    while (!transitioning_ && !queued_.empty()) {
        // Taken off the queue before the call, which may itself add requests or come back here.
        auto next = std::move(queued_.front());
        queued_.pop_front();
        next();
    }
}

void NavigationController::viewWillAppear(bool animated) {
    if (UIViewController* current = top()) current->viewWillAppear(animated);
    // After the top's callback, which may have set its bar items.
    updateBars();
}
void NavigationController::viewDidAppear(bool animated) {
    if (UIViewController* current = top()) current->viewDidAppear(animated);
}
void NavigationController::viewWillDisappear(bool animated) {
    if (UIViewController* current = top()) current->viewWillDisappear(animated);
}
void NavigationController::viewDidDisappear(bool animated) {
    if (UIViewController* current = top()) current->viewDidDisappear(animated);
}

}  // namespace platform
