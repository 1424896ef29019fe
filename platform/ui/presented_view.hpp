#pragma once
// A view as the screen shows it at this moment: its presentation values
// (mid-animation frames and alphas), where its pixels may go, and which of
// its subviews show inside a rectangle. The compositor draws from these and
// the screen's damage is worked out from the same, so the two always agree.

#include <optional>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class Animator;
class View;

struct PresentedView {
    Rect frame, bounds;   // bounds.size is frame.size
    double alpha;
    std::optional<Color> background;
    // Where the view may put pixels, in its superview's coordinates.
    Rect drawnFrame;
};

// `animator`: the running animations, if any (looked up once for a whole tree).
PresentedView presented(const View& view, const Animator* animator);

// The subviews that may show inside `inside` (the view's bounds
// coordinates), back to front, with those of `animating` (the views that
// animations move) that lie where their model frames do not.
std::vector<View*> shownSubviews(const View& view, Rect inside, const std::vector<const View*>& animating);

}  // namespace platform
