#pragma once
// Caret placement and selection geometry of a text view, as the row editor
// and the typing rules use them. The platform has no pending
// autocorrection, so there is nothing to accept before a row is split.

#include "platform/foundation/text.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {
class TextView;
}

namespace outline_view {

// Puts the caret at the character nearest to the point (text view coordinates).
void myMakeSelectionWithPoint(platform::TextView& textView, platform::Point point);
// The rectangle of the range in the text view's coordinates.
platform::Rect myRectForSelection(const platform::TextView& textView, platform::Range range);

}  // namespace outline_view
