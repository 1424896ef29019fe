#pragma once
// Where a popup goes against its anchor: above, below or centred on it,
// with centred, left or right edges, then kept clear of views of other
// windows (the keyboard's accessory row), inside the overlay and below the
// status bar.

#include <vector>

#include "platform/geometry/geometry.hpp"

namespace browser {

// The placement codes.
namespace anchor_position {
inline constexpr int AboveCentred = 0, BelowCentred = 1, AboveRightAligned = 3, BelowRightAligned = 4,
                     AboveLeftAligned = 6, BelowLeftAligned = 7, Centred = 8;
}

struct HUDPlacementInput {
    // The anchor's bounds in the overlay's coordinates.
    platform::Rect anchor;
    // Taken off the anchor's height: the software keyboard, when the anchor is the window's root view.
    double keyboardHeight = 0;
    platform::Point offset;
    int anchorRelativePosition = 0;
    // The popup's wanted size.
    platform::Size size;
    platform::Rect overlayBounds;
    bool statusBarHidden = false;
    // The visible top-level views of the app's other windows, in the overlay's coordinates.
    std::vector<platform::Rect> otherWindowViews;
};

// The popup's frame, in whole points; never of negative height.
platform::Rect placeHUD(const HUDPlacementInput& input);

}  // namespace browser
