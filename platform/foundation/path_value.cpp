/*
 * Converts paths to Values and back, picking the string or byte form so that the original bytes
 * survive.
 */
#include "platform/foundation/path_value.hpp"

#include "platform/foundation/text.hpp"

namespace platform {

Value pathValue(std::string_view path) {
    const BytesView bytes(reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
    // Decoding alone is not enough: the text must also encode back to the same bytes, or the path
    // travels as bytes.
    if (std::optional<std::u16string> text = u16Strict(bytes); text && utf8(*text) == path) return Value(std::move(*text));
    return Value(Bytes(bytes.begin(), bytes.end()));
}

std::optional<std::string> pathFromValue(const Value& value) {
    if (const std::u16string* text = value.asString()) return utf8(*text);
    if (const Bytes* bytes = value.asData()) return std::string(bytes->begin(), bytes->end());
    return std::nullopt;
}

}  // namespace platform
