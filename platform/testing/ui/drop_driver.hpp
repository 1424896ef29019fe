#pragma once
// Drops items on a view as another program's drag would: at a point in the
// view's coordinates, through the interaction found there.

#include <vector>

#include "platform/geometry/geometry.hpp"
#include "platform/ui/drop_interaction.hpp"

namespace platform {

class View;

// True when the drop was taken and performed; the view must be in a window.
bool simulateDrop(View& view, Point point, std::vector<DropItem> items);

}  // namespace platform
