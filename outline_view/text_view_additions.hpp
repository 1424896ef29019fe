#pragma once
// Caret placement, selection geometry and the acceptance of what the
// keyboard offers, as the row editor and the typing rules use them.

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
// Takes what the keyboard is offering into the text, as typed: the input
// method's pending composition, which would otherwise be lost when a
// return splits the row. Nothing when none is pending.
void myAcceptAutocorrection(platform::TextView& textView);

}  // namespace outline_view
