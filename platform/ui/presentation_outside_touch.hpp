#pragma once
// What a window presents on top without covering it (a popover, a sheet, an
// alert) keeps the pointer from the views behind it: a touch that goes down
// outside it reaches nothing else, and outside a popover it also closes the
// popover.

#include "platform/geometry/geometry.hpp"

namespace platform {

class Window;

// True when `point` (window coordinates) is outside the window's topmost
// presented controller while that one does not cover the window: what lies
// there is behind it.
bool isBehindPresentation(Window& window, Point point);

// True when the touch at `point` goes no further (isBehindPresentation); a
// popover there is closing.
bool takeTouchOutsidePresentation(Window& window, Point point);

}  // namespace platform
