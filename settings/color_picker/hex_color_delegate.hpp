#pragma once
// What the colour picker's view tells its controller: each new colour, as
// six hexadecimal digits.

#include <string>

namespace settings {

struct HexColorDelegate {
    virtual ~HexColorDelegate() = default;
    virtual void callSelectedColorWithTag(const std::u16string& hex) = 0;
};

}  // namespace settings
