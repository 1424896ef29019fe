/*
 * Finds the responder a context-menu request starts from, then walks up the responder chain until
 * one reports that it showed a menu. A visible edit menu is closed before the start is chosen. The
 * point travels in window coordinates, and a responder converts it for its own view through the
 * request.
 */
#include "platform/ui/context_menu_request.hpp"

#include "platform/ui/alert_controller.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/presentation_outside_touch.hpp"
#include "platform/ui/responder.hpp"
#include "platform/ui/window.hpp"

namespace platform {

std::optional<Point> ContextMenuRequest::location(const View& view) const {
    if (!locationInWindow) return std::nullopt;
    return view.convertFrom(*locationInWindow, window);
}

bool requestContextMenu(Window& window, std::optional<Point> point) {
    // A menu already showing gives way to the new one.
    if (EditMenu* menu = EditMenu::ifMade(); menu && menu->isVisible()) menu->setVisible(false, true);
    Responder* first = nullptr;
    if (point) {
        // Comes before the hit test, so a click that this call takes is used up: no responder is
        // asked and the result is false.
        if (takeTouchOutsidePresentation(window, *point)) return false;
        first = window.hitTest(*point, nullptr);
    } else if (AlertController* alert = AlertController::shownIn(window)) {
        first = alert;   // the Menu key, like every key, stays with an alert in front
    } else {
        first = window.firstResponder();
    }
    // The hit test may find no view and the window may have no first responder; the window itself
    // then starts the chain.
    if (!first) first = &window;
    const ContextMenuRequest request{&window, point};
    // ContextMenuResponder is not a Responder, hence the cross cast. Responders without it, and
    // those that decline, are passed over.
    for (Responder* responder = first; responder; responder = responder->nextResponder())
        if (auto* offers = dynamic_cast<ContextMenuResponder*>(responder); offers && offers->contextMenuRequested(request))
            return true;
    return false;
}

}  // namespace platform
