#include "platform/ui/snapshot_view.hpp"

namespace platform {

SnapshotView::SnapshotView(Rect frame, DisplayList picture) : View(frame), picture_(std::move(picture)) {
    setUserInteractionEnabled(false);
    setNeedsDisplay();
}

void SnapshotView::draw(Context& context, Rect) { picture_.replay(context); }

}  // namespace platform
