/*
 * Classes single UTF-16 units, by plain ranges for ASCII and by ICU properties beyond; half of a
 * surrogate pair falls in neither class.
 */
#include "lib/textdiff/character_classes.hpp"

#include <unicode/uchar.h>

namespace textdiff::detail {

bool isAlphanumeric(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0 || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhitespace(char16_t c) {
    if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    // Both tests are needed: no-break space U+00A0 passes only this one, NEL U+0085 only the
    // direction test.
    if (u_charType(c) == U_SPACE_SEPARATOR) return true;
    const UCharDirection direction = u_charDirection(c);
    return direction == U_WHITE_SPACE_NEUTRAL || direction == U_BLOCK_SEPARATOR || direction == U_SEGMENT_SEPARATOR;
}

}  // namespace textdiff::detail
