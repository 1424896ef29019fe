#pragma once
// A numeric stepper: the value with its units on the left, an up and a down
// arrow on the right. A tap in the upper half steps up, in the lower half
// down, within the range; each real change sends ValueChanged. Setting the
// value from code sends nothing.

#include <functional>
#include <string>

#include "platform/ui/control.hpp"

namespace settings {

class UpDownStepper : public platform::Control {
public:
    static constexpr platform::Size kSize{100, 70};
    using ValueFormatter = std::function<std::u16string(float value)>;

    explicit UpDownStepper(platform::Rect frame = platform::Rect({0, 0}, kSize));

    float value() const { return value_; }
    // Clamped to the range.
    void setValue(float value);
    float step = 1, minimum = 0, maximum = 100;
    // Without one the value shows as its shortest decimal text.
    ValueFormatter valueFormatter;
    std::u16string units;

    // What the stepper shows: the formatted value, then the units.
    std::u16string text() const;
    void stepUp() { stepBy(step); }
    void stepDown() { stepBy(-step); }

    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void draw(platform::Context& context, platform::Rect dirty) override;
    std::string className() const override { return "UpDownStepper"; }

private:
    void stepBy(float delta);
    float clamped(float value) const;

    float value_ = 0;
};

}  // namespace settings
