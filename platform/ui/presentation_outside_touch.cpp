#include "platform/ui/presentation_outside_touch.hpp"

#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// The topmost presented controller when `point` lies outside it and it does not cover the window.
UIViewController* presentationInFrontOf(Window& window, Point point) {
    UIViewController* top = window.rootViewController().get();
    if (!top) return nullptr;
    while (top->presentedViewController()) top = top->presentedViewController();
    if (!top->presentingViewController() || top->coversScreen()) return nullptr;
    auto view = top->viewIfLoaded();
    if (!view || view->window() != &window || contains(view->convert(view->bounds(), nullptr), point)) return nullptr;
    return top;
}

}  // namespace

bool isBehindPresentation(Window& window, Point point) { return presentationInFrontOf(window, point) != nullptr; }

bool takeTouchOutsidePresentation(Window& window, Point point) {
    UIViewController* top = presentationInFrontOf(window, point);
    if (!top) return false;
    // A popover already closing takes the touch but closes only once; a sheet or an alert stays
    // until one of its own controls closes it.
    if (top->modalPresentationStyle == PresentationStyle::Popover && !top->isBeingDismissed())
        top->dismissForTouchOutside();
    return true;
}

}  // namespace platform
