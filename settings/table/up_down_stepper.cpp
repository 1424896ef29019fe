/*
 * Draws a number beside two arrows and changes it by one step for a tap. touchesEnded picks the
 * direction and calls stepUp or stepDown, which lead to stepBy; that clamps, redraws and sends
 * ValueChanged, while setValue does the same without sending. The range is applied only when a
 * value is set or stepped, so changing minimum or maximum leaves the current value as it is until
 * then.
 */
#include "settings/table/up_down_stepper.hpp"

#include <algorithm>
#include <charconv>

#include "platform/foundation/text.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/path.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/touch.hpp"

namespace settings {
namespace {

constexpr double kArrowWidth = 36, kArrowInset = 10;

platform::Path arrow(platform::Rect box, bool up) {
    platform::Path path;
    double top = box.minY() + kArrowInset, bottom = box.maxY() - kArrowInset;
    double left = box.minX() + kArrowInset, right = box.maxX() - kArrowInset;
    // The tip and the base swap edges with the direction, so one path serves both arrows.
    double tip = up ? top : bottom, base = up ? bottom : top;
    path.moveTo({left, base});
    path.lineTo({(left + right) / 2, tip});
    path.lineTo({right, base});
    path.close();
    return path;
}

}  // namespace

UpDownStepper::UpDownStepper(platform::Rect frame) : Control(frame) { setOpaque(false); }

float UpDownStepper::clamped(float value) const {
    // A range given the wrong way round keeps its minimum.
    return std::max(minimum, std::min(maximum, value));
}

void UpDownStepper::setValue(float value) {
    float next = clamped(value);
    if (next == value_) return;
    value_ = next;
    setNeedsDisplay();
}

void UpDownStepper::stepBy(float delta) {
    float next = clamped(value_ + delta);
    // At the limit nothing changes and nothing is sent; a step that would pass it is cut short, so
    // 4 plus 2 with a maximum of 5 gives 5.
    if (next == value_) return;
    value_ = next;
    setNeedsDisplay();
    sendActions(platform::ControlEvent::ValueChanged);
}

std::u16string UpDownStepper::text() const {
    std::u16string shown;
    if (valueFormatter) {
        shown = valueFormatter(value_);
    } else {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value_);
        shown = platform::u16(std::string_view(buf, size_t(end - buf)));
    }
    if (!units.empty()) shown += u" " + units;
    return shown;
}

void UpDownStepper::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    // Read first, since the base class can end the tracking when it handles the lifted touch.
    bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || !enabled() || touches.empty()) return;
    platform::Point point = touches.front()->location(this);
    // The whole half counts, not just its arrow; a finger lifted outside the stepper changes
    // nothing.
    if (!platform::contains(platform::Rect(0, 0, bounds().size.width, bounds().size.height), point)) return;
    if (point.y < bounds().size.height / 2)
        stepUp();
    else
        stepDown();
}

void UpDownStepper::draw(platform::Context& context, platform::Rect) {
    platform::Size size = bounds().size;
    platform::Color ink = platform::Color::white(enabled() ? 0.2 : 0.6);
    double half = size.height / 2, arrowX = size.width - kArrowWidth;
    context.fillRect(platform::Rect(arrowX, 0, 1, size.height), platform::Color::white(0.8));
    context.fillRect(platform::Rect(arrowX, half, kArrowWidth, 1), platform::Color::white(0.8));
    context.fillPath(arrow(platform::Rect(arrowX, 0, kArrowWidth, half), true), ink);
    context.fillPath(arrow(platform::Rect(arrowX, half, kArrowWidth, half), false), ink);

    platform::TextStyle style;
    style.font = platform::Font::system(17);
    style.color = ink;
    style.alignment = platform::Alignment::Center;
    style.maxLines = 2;
    // The text gets the width left of the arrows: 64 in a stepper 100 wide.
    platform::TextLayout layout(text(), style, arrowX);
    context.drawText(layout, {0, (size.height - layout.size().height) / 2});
}

}  // namespace settings
