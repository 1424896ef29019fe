#pragma once
// The edit actions every text input answers and the edit menu offers.

#include "platform/foundation/selector.hpp"

namespace platform::action {
inline constexpr Selector Cut{"cut:"};
inline constexpr Selector Copy{"copy:"};
inline constexpr Selector Paste{"paste:"};
inline constexpr Selector Select{"select:"};
inline constexpr Selector SelectAll{"selectAll:"};
}  // namespace platform::action
