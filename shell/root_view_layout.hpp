#pragma once
// The numbers of the root view's layout pass: its own frame on notch phones,
// the panes side by side or alone, their padding, the panes sliding aside in
// focus mode, the two corner buttons above the keyboard and the hosted
// overlay. Pure functions of what the pass reads, so every device,
// orientation and window mode is one row of a table.

#include <optional>

#include "platform/ui/device_profile.hpp"
#include "platform/geometry/geometry.hpp"

namespace shell {

struct RootViewLayoutInput {
    platform::Idiom idiom = platform::Idiom::Phone;
    bool notchPhone = false;
    // The status-bar orientation.
    platform::Orientation orientation = platform::Orientation::Portrait;
    // The window's frame equals its screen's bounds (a view in no window counts as in full screen).
    bool fullScreen = true;
    bool newCloudWindow = false;
    bool focusMode = false;
    // The side margin setting, in points.
    double margin = 10;
    // The theme's line height.
    double leading = 0;
    double keyboardHeight = 0;
    double statusBarHeight = 0;
    platform::Rect frame, bounds;
    // The bounds of the root view's window, and of the screen it is on (the window itself
    // where each window is its own screen, so following its resizes).
    platform::Rect windowBounds, screenBounds;
    // The corner buttons that exist, and the hide-keyboard button's current width.
    bool hasFocusButton = false, hasHideKeyboardButton = false;
    double hideKeyboardButtonWidth = 0;
};

struct RootViewLayout {
    bool split = false;
    platform::Rect primary, divider, secondary;
    platform::EdgeInsets primaryPadding, secondaryPadding;
    std::optional<platform::Rect> focusButton, hideKeyboardButton;
    // The hosted overlay covers the screen.
    platform::Rect overlay;
};

// Where the parked secondary pane and divider go when one pane shows.
inline const platform::Rect kParkedPaneFrame{-10000, -10000, -10000, -10000};
inline constexpr platform::EdgeInsets kParkedPanePadding{-10000, -10000, -10000, -10000};

// The frame the root view should have. On a notch phone in landscape it sits
// below the status bar within its window; in portrait it covers the screen.
platform::Rect rootViewFrame(const RootViewLayoutInput& input);

// The children's frames and the panes' padding within the bounds the view
// has after its frame was corrected.
RootViewLayout layOutRootView(const RootViewLayoutInput& input, platform::Rect bounds);

}  // namespace shell
