#pragma once
// An on/off control, 94 × 27. A tap flips it and sends ValueChanged;
// setting it from code sends nothing.

#include <optional>

#include "platform/ui/control.hpp"

namespace platform {

class Switch : public Control {
public:
    static constexpr Size kSize{94, 27};

    explicit Switch(Rect frame = {});

    bool on() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTint;

    Size sizeThatFits(Size) const override { return kSize; }
    void draw(Context& context, Rect dirty) override;
    std::string className() const override { return "Switch"; }

private:
    bool on_ = false;
};

}  // namespace platform
