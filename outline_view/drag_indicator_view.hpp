#pragma once
// Where a dragged row will land: a small ring at the drop level's
// indentation with a line running to 8 points short of the right edge,
// centred on the edge of the row the drop goes next to.

#include "platform/ui/view.hpp"

namespace outline_view {

class DragIndicatorView : public platform::View {
public:
    static constexpr double kHeight = 12;

    // Not opaque; redrawn at every size change.
    DragIndicatorView();

    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "DragIndicatorView"; }
};

}  // namespace outline_view
