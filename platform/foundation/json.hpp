#pragma once
// Value <-> JSON text (UTF-8). JSON has no data or date, so they are written
// as one-key objects: data as {"$data": "<base64>"}, a date as
// {"$date": <seconds since 1970>}; parsing turns exactly those objects back
// into data and dates. Integers stay integers and reals reals (1.0 is
// written "1.0"); non-finite reals are written as null.

#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

std::string toJson(const Value& value, bool pretty = false);
// Malformed text, ill-formed UTF-8 or nesting deeper than 512 levels give an
// Error ("NSCocoaErrorDomain", 3840, as the platform's JSON reader) whose
// description says what and where.
Result<Value> parseJson(std::string_view text);

}  // namespace platform
