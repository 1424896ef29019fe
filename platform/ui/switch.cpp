#include "platform/ui/switch.hpp"

#include "platform/graphics/context.hpp"

namespace platform {

Switch::Switch(Rect frame) : Control(frame.size.width > 0 ? frame : Rect(frame.origin, kSize)) {
    // Registered first, so the caller's targets see the new value.
    addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (!enabled()) return;
        setOn(!on_);
        sendActions(ControlEvent::ValueChanged);
    });
}

void Switch::setOn(bool on, bool) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::draw(Context& context, Rect) {
    Rect b(0, 0, bounds().size.width, bounds().size.height);
    Color track = on_ ? onTint.value_or(Color::rgba(0.298, 0.851, 0.392)) : Color::white(0.9);
    context.fillRect(b, track);
    double knob = b.size.height - 4;
    double x = on_ ? b.size.width - knob - 2 : 2;
    context.fillRect(Rect(x, 2, knob, knob), Color::white(1));
}

}  // namespace platform
