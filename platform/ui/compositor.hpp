#pragma once
// Draws a view tree onto a context: backgrounds, the views' cached drawings
// and their subviews, at their presentation values (mid-animation frames and
// alphas), with clipping, corners and borders. Subtrees that lie outside
// what is visible are skipped, so the cost follows the visible views.

namespace platform {

class Context;
class View;

// The root's own frame origin is the context's origin.
void composite(const View& root, Context& context);

}  // namespace platform
