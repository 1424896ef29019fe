#pragma once
// The keyed-archive stand-in: a Value as JSON bytes, in json.hpp's form (data and
// dates as tagged one-key objects). Types that archive themselves (colours, points)
// encode as dictionaries carrying a "$class" tag, which pass through unchanged.

#include <optional>

#include "platform/foundation/value.hpp"

namespace platform {

Bytes archive(const Value&);
std::optional<Value> unarchive(BytesView);   // strict: any decoding failure gives nullopt

}  // namespace platform
