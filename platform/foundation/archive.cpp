/*
 * Turns a Value into the bytes of its JSON text and back, reducing a parse error to nullopt
 * without its details.
 */
#include "platform/foundation/archive.hpp"

#include "platform/foundation/json.hpp"

namespace platform {

Bytes archive(const Value& value) {
    std::string text = toJson(value);
    return Bytes(text.begin(), text.end());
}

std::optional<Value> unarchive(BytesView bytes) {
    auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

}  // namespace platform
