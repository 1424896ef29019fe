#pragma once
// Lower-casing one code point at a time by its simple mapping, without context
// or expansion ("İ" is "i", a word-final "Σ" is "σ"): how Dropbox matches names.

#include <string>
#include <string_view>

namespace platform {

std::u16string simpleLower(std::u16string_view text);

}  // namespace platform
