#pragma once
// A rectangle with rounded corners, for the popup overlay's border.

#include "platform/graphics/path.hpp"

namespace shell {

// A new closed path around the rectangle whose corners are arcs of the
// radius, starting at (x, y + radius); the caller strokes or fills it.
platform::Path CGContextAddRoundedRect(int radius, double x, double y, double width, double height);

}  // namespace shell
