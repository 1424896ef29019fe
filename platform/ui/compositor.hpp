#pragma once
// Draws a view tree onto a context: backgrounds, the views' cached drawings
// and their subviews, at their presentation values (mid-animation frames and
// alphas), with clipping, corners and borders. Subtrees that lie outside
// what is visible are skipped, so the cost follows the visible views.

#include "platform/geometry/geometry.hpp"

namespace platform {

class Context;
class View;

// The root's own frame origin is the context's origin.
void composite(const View& root, Context& context);
// Only the views that show inside `area` (the root's coordinates), for
// bringing one part of a picture up to date; the caller clips to it.
void composite(const View& root, Context& context, Rect area);

}  // namespace platform
