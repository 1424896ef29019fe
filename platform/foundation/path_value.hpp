#pragma once
// A file path carried in a Value (a user activity's or a notification's user
// information). A name need not be UTF-8, and a string Value would change such
// a path into another: a path that is valid UTF-8 travels as a string, as it
// always has, and any other as its bytes.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace platform {

Value pathValue(std::string_view path);
// The path a Value carries, as a string or as bytes; nullopt for anything else.
std::optional<std::string> pathFromValue(const Value& value);

}  // namespace platform
