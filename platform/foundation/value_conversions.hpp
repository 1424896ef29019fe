#pragma once
// The platform's conversions of a stored value (a setting, a table row's
// value): a missing value reads as off, 0 or no text.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.hpp"

namespace platform {

// A non-zero number, or a text starting (after spaces, a sign and zeros)
// with "Y", "y", "T", "t" or a digit 1-9.
bool boolValue(const std::optional<Value>& value);
// An integer; a real truncated (saturated); a text's leading integer.
std::int64_t integerValue(const std::optional<Value>& value);
// Any number; a text's leading decimal number.
double realValue(const std::optional<Value>& value);
// A text as it is; a number's decimal text ("1"/"0" for a bool); nothing for other values.
std::optional<std::u16string> stringValue(const std::optional<Value>& value);

}  // namespace platform
