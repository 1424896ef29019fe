#pragma once
// A colour fading to transparent across a rectangle, for the strips that
// soften content scrolling under the bars and for selection backgrounds.

#include "platform/graphics/color.hpp"
#include "platform/graphics/context.hpp"

namespace shell {

// Fills the rectangle with a gradient running in the direction
// (cos angle, −sin angle), y growing downwards: 0 fades from left to right,
// −π/2 from top to bottom, π/2 from bottom to top. The first tenth of the
// way has the full colour. The drawing state is left as it was.
void DrawFadeFunction(platform::Context& context, const platform::Color& color, double x, double y, double width,
                      double height, double angle);

}  // namespace shell
