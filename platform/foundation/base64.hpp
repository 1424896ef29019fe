#pragma once
// Standard base64 (RFC 4648 alphabet, with padding).

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace platform {

std::string base64Encode(BytesView data);
// nullopt for any character outside the alphabet or a wrong length/padding.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace platform
