#pragma once
// The desktop's context-menu gesture, a right click or the Menu key: the
// host sends it to the view under the pointer, or to the key window's first
// responder for the key, and it goes up the responder chain until a
// ContextMenuResponder on it shows a menu for it.

#include <optional>

#include "platform/geometry/geometry.hpp"

namespace platform {

class View;
class Window;

struct ContextMenuRequest {
    Window* window = nullptr;
    // Where a right click went, in the window's coordinates; none for the Menu key.
    std::optional<Point> locationInWindow;

    // The click's place in `view`'s coordinates; none for the Menu key.
    std::optional<Point> location(const View& view) const;
};

// A responder that offers a menu for the gesture mixes this in.
class ContextMenuResponder {
public:
    virtual ~ContextMenuResponder() = default;
    // True when a menu shows; false passes the request up the chain.
    virtual bool contextMenuRequested(const ContextMenuRequest& request) = 0;
};

// A right click at `point` (window coordinates) asks the view hit there; a
// click outside an open popover only closes it, as a touch there does.
// Without a point, an alert in front, else the window's first responder (else
// the window) is asked.
// False when no responder showed a menu.
bool requestContextMenu(Window& window, std::optional<Point> point);

}  // namespace platform
