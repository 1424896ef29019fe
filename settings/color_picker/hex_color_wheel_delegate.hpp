#pragma once
// The opener of a colour picker: it gets every colour the user sets, at once,
// with the tag it gave the picker.

#include <cstdint>

#include "platform/graphics/color.hpp"

namespace settings {

class HexColorViewController;

struct HexColorWheelDelegate {
    virtual ~HexColorWheelDelegate() = default;
    virtual void colorPicker(HexColorViewController& picker, const platform::Color& color, std::int64_t userTag) = 0;
};

}  // namespace settings
