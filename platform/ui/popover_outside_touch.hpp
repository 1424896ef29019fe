#pragma once
// A touch that goes down outside the popover a window shows on top closes
// that popover and reaches nothing else.

#include "platform/geometry/geometry.hpp"

namespace platform {

class Window;

// True when the touch at `point` (window coordinates) was outside the
// window's topmost presented controller shown as a popover: the popover is
// closing and the touch goes no further.
bool takeTouchOutsidePopover(Window& window, Point point);

}  // namespace platform
