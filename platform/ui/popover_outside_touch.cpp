#include "platform/ui/popover_outside_touch.hpp"

#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {

bool takeTouchOutsidePopover(Window& window, Point point) {
    UIViewController* top = window.rootViewController().get();
    if (!top) return false;
    while (top->presentedViewController()) top = top->presentedViewController();
    if (!top->presentingViewController() || top->modalPresentationStyle != PresentationStyle::Popover ||
        top->coversScreen())
        return false;
    auto view = top->viewIfLoaded();
    if (!view || view->window() != &window || contains(view->convert(view->bounds(), nullptr), point)) return false;
    // A popover already closing takes the touch but closes only once.
    if (!top->isBeingDismissed()) top->dismissForTouchOutside();
    return true;
}

}  // namespace platform
