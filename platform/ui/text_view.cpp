#include "platform/ui/text_view.hpp"

#include <algorithm>

#include "platform/foundation/notification_center.hpp"

namespace platform {

TextView::TextView(Rect frame) : TextInput(frame) { setContentMode(ContentMode::Redraw); }

double TextView::layoutWidth() const { return std::max(0.0, bounds().size.width - 2 * kInset); }

Size TextView::sizeThatFits(Size size) const {
    TextStyle style;
    style.font = font();
    style.alignment = alignment();
    TextLayout layout(displayText(), style, std::max(0.0, size.width - 2 * kInset));
    return {size.width, layout.size().height + 2 * kInset};
}

void TextView::announceChange() { NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, this); }

}  // namespace platform
