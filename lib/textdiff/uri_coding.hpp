#pragma once
// The percent coding of patch texts, as other implementations of the patch
// text format write it: encodeURI's set left as it is, spaces kept, every
// other code point as its UTF-8 bytes. A lone surrogate, which a diff of
// UTF-16 code units can leave at a patch's edge, is written as the three
// bytes its code unit would have in UTF-8 (as WTF-8 does), so that patch
// texts round-trip. Internal to lib/textdiff.

#include <string>
#include <string_view>

namespace textdiff::detail {

std::u16string encodeUri(std::u16string_view text);

// Throws std::invalid_argument on a malformed escape or invalid UTF-8.
std::u16string decodeUri(std::u16string_view text);

}  // namespace textdiff::detail
