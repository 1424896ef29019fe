#pragma once
// What a screenshot of the program's first window shows where the screen map
// says rows are: whether they hold text (dark pixels of their letters).

#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/desktop_window.hpp"

namespace app::testing::screen {

namespace detail {
inline bool darkPixelIn(const platform::desktop::Screenshot& shot, int left, int right, int middleY) {
    for (int y = middleY - 8; y < middleY + 8; ++y)
        for (int x = left; x < right; ++x)
            if (shot.distance(x, y, 0x000000) < 0x60) return true;
    return false;
}
}  // namespace detail

// Some of the outline row's text is drawn.
inline bool rowShowsText(const platform::desktop::Screenshot& shot, int row) {
    const Spot spot = outlineRow(row);
    const int x = static_cast<int>(spot.x);
    return detail::darkPixelIn(shot, x, x + 200, static_cast<int>(spot.y));
}

// The folder list's row names an item.
inline bool folderRowShowsText(const platform::desktop::Screenshot& shot, int row) {
    const Spot spot = folderRow(row);
    const int x = static_cast<int>(spot.x);
    return detail::darkPixelIn(shot, x - 50, x + 100, static_cast<int>(spot.y));
}

// The document browser's row names an item.
inline bool browserRowShowsText(const platform::desktop::Screenshot& shot, int row) {
    const Spot spot = browserRow(row);
    const int x = static_cast<int>(spot.x);
    return detail::darkPixelIn(shot, x - 50, x + 100, static_cast<int>(spot.y));
}

}  // namespace app::testing::screen
