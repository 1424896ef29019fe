/*
 * Presents a content view controller as a popover, anchored to a bar button item or to a rectangle
 * in a view. Both ways set the anchor first and then share one step that picks the presenter and
 * makes this object the popover's delegate. The dismissal comes back through that role and is
 * passed on to this object's own delegate.
 */
#include "document/popover_controller.hpp"

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace document {

PopoverController::PopoverController(std::shared_ptr<platform::UIViewController> content)
    : content_(std::move(content)) {}

PopoverController::~PopoverController() {
    // Cleared only while it still points here, so another controller that has taken over the same
    // content stays its delegate.
    if (content_ && content_->popover().delegate == this) content_->popover().delegate = nullptr;
}

bool PopoverController::isPopoverVisible() const {
    return content_->presentingViewController() && !content_->isBeingDismissed();
}

bool PopoverController::presentFromBarButtonItem(platform::BarButtonItem& item, std::uint32_t arrowDirections,
                                                 bool animated) {
    platform::PopoverPresentation& popover = content_->popover();
    popover.barButtonItem = item.shared_from_this();
    // The other kind of anchor is cleared, as the same content may have been shown from a
    // rectangle before.
    popover.sourceView = nullptr;
    auto view = item.view();
    return presentIn(view ? view->window() : nullptr, arrowDirections, animated);
}

bool PopoverController::presentFromRect(platform::Rect rect, platform::View& inView, std::uint32_t arrowDirections,
                                        bool animated) {
    platform::PopoverPresentation& popover = content_->popover();
    popover.barButtonItem.reset();
    popover.sourceView = &inView;
    popover.sourceRect = rect;
    return presentIn(inView.window(), arrowDirections, animated);
}

bool PopoverController::presentIn(platform::Window* window, std::uint32_t arrowDirections, bool animated) {
    // Content that still has a presenter is refused, even while it is being dismissed and
    // isPopoverVisible() already returns false.
    if (!window || !window->rootViewController() || content_->presentingViewController()) return false;
    platform::UIViewController* presenter = window->rootViewController().get();
    // Climbs to the topmost controller that is staying. If the root shows A and A shows B, B
    // presents; if B is being dismissed, A does.
    while (presenter->presentedViewController() && !presenter->presentedViewController()->isBeingDismissed())
        presenter = presenter->presentedViewController();
    content_->modalPresentationStyle = platform::PresentationStyle::Popover;
    content_->popover().permittedArrowDirections = arrowDirections;
    content_->popover().delegate = this;
    return presenter->present(content_, animated);
}

void PopoverController::didDismiss(platform::UIViewController&) {
    // The delegate may let this controller go.
    auto keep = weak_from_this().lock();
    if (delegate) delegate->popoverControllerDidDismissPopover(*this);
}

void PopoverController::dismissPopover(bool animated) {
    if (isPopoverVisible()) content_->dismiss(animated);
}

}  // namespace document
