#pragma once
// Where the document's popup menus open: on an item of the installed tool
// bar, above it, centred or with one edge aligned.

#include <cstddef>

namespace document {

// The tool bar's items by index, as the menus find their anchors again.
inline constexpr std::size_t kProjectsToolbarItem = 0;
inline constexpr std::size_t kTagToolbarItem = 2;
inline constexpr std::size_t kActionsToolbarItem = 6;

// Relative positions of a menu to its anchor.
inline constexpr int kMenuAboveCentred = 0;
inline constexpr int kMenuAboveRightAligned = 3;
inline constexpr int kMenuAboveLeftAligned = 6;

}  // namespace document
