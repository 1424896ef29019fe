/*
 * Shows a popup in an overlay that covers a window's root view, fading it in and out and placing
 * it at layout time. show records the hub before it hands the overlay to the root view, because
 * layoutSubviews finds the default anchor and the keyboard height through that hub. layoutSubviews
 * gathers the placement inputs, passes them to placeHUD and applies the result to popup and
 * border. show and close share a count and a generation number, which decide whether a finished
 * fade-out still reports didClose.
 */
#include "browser/hud_background_view.hpp"

#include <cassert>

#include "browser/hud_placement.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_view.hpp"
#include "shell/refreshes_from_defaults.hpp"
#include "shell/root_view_owner.hpp"

namespace browser {

using platform::Rect;

namespace {

// A window that shows over this one: made visible, or the keyboard's own.
bool isShownWindow(const platform::Window& window) {
    // A hidden window is left out even when it hosts the keyboard.
    if (window.hidden()) return false;
    platform::Keyboard* keyboard = platform::Keyboard::ifMade();
    return window.isVisible() || (keyboard && keyboard->hostWindow() == &window);
}

bool isShownView(const platform::View& view) { return !view.hidden() && view.alpha() >= 0.01; }

void fade(HUDBackgroundView& overlay, double alpha, std::function<void(bool)> completion = {}) {
    platform::AnimationOptions options;
    // A close halfway through the fade-in starts from the alpha on screen instead of jumping to 1
    // first.
    options.beginFromCurrentState = true;
    platform::animation::animate(HUDBackgroundView::kFadeDuration, 0, options, [&] { overlay.setAlpha(alpha); },
                                 std::move(completion));
}

}  // namespace

HUDBackgroundView::HUDBackgroundView(std::shared_ptr<platform::View> hudView)
    : hudBorderView_(std::make_shared<HUDBorderView>()), hudView_(std::move(hudView)) {
    setOpaque(false);
    setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setAlpha(0);
    addSubview(hudBorderView_);
    if (hudView_) addSubview(hudView_);
}

HUDBackgroundView::~HUDBackgroundView() = default;

platform::View* HUDBackgroundView::hubView() const {
    auto hub = hub_.lock();
    return hub ? hub->viewIfLoaded().get() : nullptr;
}

// Gives 0 when the hub is gone or is not a RootViewOwner.
double HUDBackgroundView::hubKeyboardHeight() const {
    auto* owner = dynamic_cast<shell::RootViewOwner*>(hub_.lock().get());
    return owner ? owner->keyboardHeight() : 0;
}

void HUDBackgroundView::show(platform::UIViewController& hub) {
    auto* root = dynamic_cast<shell::ApplicationView*>(hub.view().get());
    assert(root && "a popup shows over a window's root view");
    if (!root) return;

    shell::refreshSelfAndSubviewsFromDefaults(*this);
    platform::EditMenu::shared().setVisible(false, true);
    // Keeps the count at 0 or 1, so a single close ends an overlay that was shown twice.
    if (showing_ == 0) ++showing_;
    ++generation_;
    setNeedsLayout();
    setNeedsDisplay();
    setAlpha(0);
    hub_ = hub.weak_from_this();
    root->setHUDBackgroundView(std::static_pointer_cast<HUDBackgroundView>(shared_from_this()), &hub);
    // Places the popup before the fade starts, outside the animation block.
    layoutIfNeeded();
    fade(*this, 1);
    if (hudView_) {
        hudView_->setUserInteractionEnabled(true);
        hudView_->becomeFirstResponder();
    }
}

bool HUDBackgroundView::closeForEscape() {
    if (!isShowing()) return false;
    close();
    return true;
}

void HUDBackgroundView::close() {
    if (showing_ == 0) return;
    --showing_;
    // Show, close, show gives generations 1, 2, 3: the completion of that close holds 2, finds 3
    // and leaves the reopened overlay alone.
    const std::uint64_t closing = ++generation_;
    if (hudView_) {
        hudView_->setUserInteractionEnabled(false);
        platform::RunLoop::main().cancelPerforms(hudView_.get());
    }
    // The completion holds the overlay weakly, so a pending fade does not keep it alive.
    std::weak_ptr<platform::View> weak = weak_from_this();
    fade(*this, 0, [weak, closing](bool) {
        auto self = std::static_pointer_cast<HUDBackgroundView>(weak.lock());
        if (self && self->generation_ == closing) self->didClose();
    });
    offsetPosition_ = {};
}

void HUDBackgroundView::closeIfShowing() {
    if (isShowing()) close();
}

void HUDBackgroundView::touchesBegan(const platform::TouchSet&, const platform::Event&) { close(); }

void HUDBackgroundView::didMoveToSuperview() {
    if (!superview()) {
        keyboardShowObserver_.reset();
        keyboardHideObserver_.reset();
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    // Captures a bare this, so the callbacks must not outlive the overlay; their tokens are
    // members and are dropped once it has no superview.
    auto relayout = [this](const platform::Notification&) { setNeedsLayout(); };
    keyboardShowObserver_ = center.observe(std::string(shell::KeyboardWillShowNotification), nullptr, relayout);
    keyboardHideObserver_ = center.observe(std::string(shell::KeyboardWillHideNotification), nullptr, relayout);
}

void HUDBackgroundView::layoutSubviews() {
    platform::View* hubRoot = hubView();
    auto anchor = anchorView_.lock();
    if (!anchor && hubRoot) {
        anchor = hubRoot->shared_from_this();
        // The fallback is stored, so the root view remains the anchor in later layouts until it
        // goes away or another is set.
        anchorView_ = anchor;
    }

    HUDPlacementInput in;
    if (anchor) in.anchor = anchor->convert(anchor->bounds(), this);
    // With a root 667 high and a keyboard of 260, a centred popup 51 high gets y = (407 − 51) / 2
    // = 178.
    if (anchor && anchor.get() == hubRoot) in.keyboardHeight = hubKeyboardHeight();
    in.offset = offsetPosition_;
    in.anchorRelativePosition = anchorRelativePosition_;
    // The last result is also the next input: a subclass must set its wanted size again before
    // each layout, or a popup once shortened starts from the short size.
    in.size = hudViewFrame_.size;
    in.overlayBounds = bounds();
    platform::Application& application = platform::Application::shared();
    in.statusBarHidden = application.statusBarHidden;
    for (platform::Window* other : application.windows()) {
        if (other == window() || !isShownWindow(*other)) continue;
        for (const auto& view : other->subviews())
            if (isShownView(*view)) in.otherWindowViews.push_back(view->convert(view->bounds(), this));
    }

    hudViewFrame_ = placeHUD(in);
    if (hudView_ && hudView_->frame() != hudViewFrame_) hudView_->setFrame(hudViewFrame_);
    const Rect popup = hudView_ ? hudView_->frame() : hudViewFrame_;
    // An inset of -10 turns a popup at (137, 308, 101, 51) into a border at (127, 298, 121, 71).
    hudBorderView_->setFrame(platform::inset(
        popup, platform::EdgeInsets{borderInset_.height, borderInset_.width, borderInset_.height, borderInset_.width}));
}

}  // namespace browser
