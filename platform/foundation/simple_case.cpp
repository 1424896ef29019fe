/*
 * Lowers UTF-16 text in one pass, joining surrogate pairs before the lookup and splitting the
 * result again.
 */
#include "platform/foundation/simple_case.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace platform {

std::u16string simpleLower(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c = text[i];
        std::size_t length = 1;
        // An unpaired surrogate fails this test and is looked up alone; it has no lower-case
        // mapping, so it comes out unchanged.
        if (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(text[i], text[i + 1]);
            length = 2;
        }
        const UChar32 lowered = u_tolower(c);
        if (U_IS_BMP(lowered)) {
            out += static_cast<char16_t>(lowered);
        } else {
            out += static_cast<char16_t>(U16_LEAD(lowered));
            out += static_cast<char16_t>(U16_TRAIL(lowered));
        }
        i += length;
    }
    return out;
}

}  // namespace platform
