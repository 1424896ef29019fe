#include "shell/root_view_layout.hpp"

namespace shell {

using platform::EdgeInsets;
using platform::Rect;

namespace {

// The left part of the split takes this share of the width, its last point column being the divider.
constexpr double kPrimaryShare = 0.3125;
constexpr double kPrimarySidePadding = 24;
constexpr EdgeInsets kSinglePadPadding{12, 34, 6, 34};
// Keeps the buttons clear of a notch phone's rounded corner, and of the edge of a window beside another.
constexpr double kCornerClearance = 25;

bool isNotchLandscape(const RootViewLayoutInput& in) { return in.notchPhone && platform::isLandscape(in.orientation); }

}  // namespace

Rect rootViewFrame(const RootViewLayoutInput& in) {
    if (in.notchPhone && platform::isLandscape(in.orientation)) {
        // From the window, not from the view's own bounds, which already lack the status bar.
        double s = in.statusBarHeight;
        return Rect(0, s, in.windowBounds.width(), in.windowBounds.height() - s);
    }
    if (in.notchPhone && platform::isPortrait(in.orientation)) return in.screenBounds;
    return in.bounds;
}

RootViewLayout layOutRootView(const RootViewLayoutInput& in, Rect b) {
    RootViewLayout out;
    out.overlay = in.screenBounds;
    const double x0 = b.origin.x, y0 = b.origin.y, W = b.size.width, H = b.size.height;
    const double m = in.margin;
    const bool pad = in.idiom == platform::Idiom::Pad;

    out.split = pad && (in.fullScreen || in.newCloudWindow);
    if (out.split) {
        const double a = platform::roundHalfAway(W * kPrimaryShare);
        if (in.focusMode) {
            out.primary = Rect(x0 - (a - 1), y0, a - 1, H);
            out.divider = Rect(x0 - 1, y0, 1, H);
            out.secondary = b;
        } else {
            out.primary = Rect(x0, y0, a - 1, H);
            out.divider = Rect(x0 + a - 1, y0, 1, H);
            out.secondary = Rect(x0 + a, y0, W - a, H);
        }
        // The narrow portrait column keeps the landscape column's proportions.
        double p = kPrimarySidePadding;
        if (platform::isPortrait(in.orientation) && !in.focusMode && H > 0) p = kPrimarySidePadding * W / H;
        out.primaryPadding = {12, p, 6, p};
        out.secondaryPadding = {12, m, 6, m};
    } else {
        out.primary = b;
        out.primaryPadding = pad ? kSinglePadPadding : EdgeInsets{0, m, 0, m};
        out.divider = kParkedPaneFrame;
        out.secondary = kParkedPaneFrame;
        out.secondaryPadding = kParkedPanePadding;
    }

    const double side = 2 * platform::roundHalfAway(in.leading);
    const double y = b.maxY() - side - in.keyboardHeight;
    if (in.hasFocusButton) {
        double x = b.maxX() - side;
        // Beside the hide-keyboard button while that shows on a phone.
        if (!pad && in.keyboardHeight != 0) x -= in.hideKeyboardButtonWidth;
        if (isNotchLandscape(in) || !in.fullScreen) x -= kCornerClearance;
        out.focusButton = platform::integral(Rect(x, y, side, side));
    }
    if (in.hasHideKeyboardButton) {
        double x = b.maxX() - side - (isNotchLandscape(in) ? kCornerClearance : 0);
        out.hideKeyboardButton = platform::integral(Rect(x, y, side, side));
    }
    return out;
}

}  // namespace shell
