#pragma once
// Fuzz inputs read as texts of UTF-16 code units: every unit, lone surrogates
// included, is reached, and one input holds several texts.

#include <string>
#include <string_view>
#include <vector>

namespace textdiff::testing {

// The input's bytes as UTF-16 code units, so that every unit, lone surrogates included, is reached.
inline std::u16string unitsOf(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    return units;
}

// Texts cut from the input at each NUL unit.
inline std::vector<std::u16string> textsOf(std::string_view input, std::size_t count) {
    std::vector<std::u16string> texts(count);
    std::size_t index = 0;
    for (char16_t unit : unitsOf(input)) {
        if (unit == 0 && index + 1 < count) ++index;
        else texts[index] += unit;
    }
    return texts;
}

}  // namespace textdiff::testing
