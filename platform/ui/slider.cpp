#include "platform/ui/slider.hpp"

#include <algorithm>

#include "platform/graphics/context.hpp"

namespace platform {

Slider::Slider(Rect frame) : Control(frame) {}

void Slider::setRange(float minimum, float maximum) {
    if (maximum < minimum) std::swap(minimum, maximum);
    minimum_ = minimum;
    maximum_ = maximum;
    setValue(value_);
}

void Slider::setValue(float value, bool) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_) return;
    value_ = value;
    setNeedsDisplay();
}

float Slider::valueAt(Point point) const {
    double travel = bounds().size.width - kThumbSize;
    if (travel <= 0 || maximum_ == minimum_) return minimum_;
    double fraction = std::clamp((point.x - kThumbSize / 2) / travel, 0.0, 1.0);
    return static_cast<float>(minimum_ + fraction * (maximum_ - minimum_));
}

void Slider::track(const TouchSet& touches, bool ended) {
    if (touches.empty() || !enabled()) return;
    float before = value_;
    setValue(valueAt(touches.front()->location(this)));
    if (value_ != before) changedWhileTracking_ = true;
    if (continuous && value_ != before) sendActions(ControlEvent::ValueChanged);
    if (ended && !continuous && changedWhileTracking_) sendActions(ControlEvent::ValueChanged);
}

void Slider::touchesBegan(const TouchSet& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    changedWhileTracking_ = false;
    track(touches, false);
}

void Slider::touchesMoved(const TouchSet& touches, const Event& event) {
    Control::touchesMoved(touches, event);
    track(touches, false);
}

void Slider::touchesEnded(const TouchSet& touches, const Event& event) {
    track(touches, true);
    Control::touchesEnded(touches, event);
}

void Slider::draw(Context& context, Rect) {
    Rect b(0, 0, bounds().size.width, bounds().size.height);
    double travel = std::max(0.0, b.size.width - kThumbSize);
    double fraction = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    double thumbX = travel * fraction;
    double trackY = b.size.height / 2 - 1;
    context.fillRect(Rect(kThumbSize / 2, trackY, thumbX, 2), tint.value_or(Color::rgba(0, 0.478, 1)));
    context.fillRect(Rect(kThumbSize / 2 + thumbX, trackY, travel - thumbX, 2), Color::white(0.8));
    context.fillRect(Rect(thumbX, (b.size.height - kThumbSize) / 2, kThumbSize, kThumbSize), Color::white(1));
}

}  // namespace platform
