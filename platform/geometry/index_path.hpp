#pragma once
// A row within a section of a table.

#include <compare>

namespace platform {

struct IndexPath {
    int section = 0, row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace platform
