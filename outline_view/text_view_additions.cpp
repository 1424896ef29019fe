/*
 * Small helpers over the platform text view for placing the caret, measuring a range and
 * committing pending input.
 */
#include "outline_view/text_view_additions.hpp"

#include <cstdint>
#include <string>

#include "platform/ui/text_view.hpp"

namespace outline_view {

void myMakeSelectionWithPoint(platform::TextView& textView, platform::Point point) {
    textView.setSelectedRange({static_cast<std::int64_t>(textView.closestPosition(point)), 0});
}

platform::Rect myRectForSelection(const platform::TextView& textView, platform::Range range) {
    return textView.rectForRange(range);
}

void myAcceptAutocorrection(platform::TextView& textView) {
    if (textView.markedText().empty()) return;
    // The copy keeps the inserted text independent of the view's marked text while the insertion
    // changes the view.
    const std::u16string pending = textView.markedText();
    textView.insertText(pending);
}

}  // namespace outline_view
