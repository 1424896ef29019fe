#pragma once
// Rows of the outline view are numbered from 0 in display order; the absence
// of a row is the largest signed integer in every row argument and result.

#include <cstdint>

#include "platform/foundation/text.hpp"

namespace outline_view {

inline constexpr std::uint64_t kRowNotFound = static_cast<std::uint64_t>(platform::kNotFound);

// Rows first to first + length, inclusive; {kRowNotFound, 0} when none.
struct RowRange {
    std::uint64_t location = kRowNotFound;
    std::uint64_t length = 0;
    bool empty() const { return location == kRowNotFound; }
    std::uint64_t last() const { return location + length; }
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

}  // namespace outline_view
