#pragma once
// A horizontal value control. Dragging moves the value along the track and
// sends ValueChanged on every move (continuous) or at the end; setting the
// value from code sends nothing.

#include <optional>

#include "platform/ui/control.hpp"

namespace platform {

class Slider : public Control {
public:
    static constexpr double kThumbSize = 28;

    explicit Slider(Rect frame = {});

    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    void setRange(float minimum, float maximum);
    float value() const { return value_; }
    // Clamped to the range.
    void setValue(float value, bool animated = false);
    bool continuous = true;
    std::optional<Color> tint;

    // The value a point on the track stands for.
    float valueAt(Point point) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    Size sizeThatFits(Size size) const override { return {size.width, 31}; }
    void draw(Context& context, Rect dirty) override;
    std::string className() const override { return "Slider"; }

private:
    void track(const TouchSet& touches, bool ended);
    float minimum_ = 0, maximum_ = 1, value_ = 0;
    bool changedWhileTracking_ = false;
};

}  // namespace platform
