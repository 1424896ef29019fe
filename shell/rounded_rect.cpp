/*
 * Traces the outline from the left edge over the top, right and bottom, each corner arc given by
 * the rectangle's own corner and the point on the next edge where the arc ends.
 */
#include "shell/rounded_rect.hpp"

namespace shell {

platform::Path CGContextAddRoundedRect(int radius, double x, double y, double width, double height) {
    double r = radius;
    platform::Path path;
    path.moveTo({x, y + r});
    // With radius 5 at (10, 20), this arc runs from (10, 25) to (15, 20).
    path.arcToPoint({x, y}, {x + r, y}, r);
    path.lineTo({x + width - r, y});
    path.arcToPoint({x + width, y}, {x + width, y + r}, r);
    path.lineTo({x + width, y + height - r});
    path.arcToPoint({x + width, y + height}, {x + width - r, y + height}, r);
    path.lineTo({x + r, y + height});
    path.arcToPoint({x, y + height}, {x, y + height - r}, r);
    path.lineTo({x, y + r});
    path.close();
    return path;
}

}  // namespace shell
