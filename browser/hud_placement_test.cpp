// Popup placement against its anchor, near every edge of a 375 × 667
// window: each placement code, the offset, the slide and clamp inside the window, the
// status bar, the keyboard and the views of other windows.

#include "browser/hud_placement.hpp"

#include <gtest/gtest.h>

namespace browser {
namespace {

using platform::Rect;
using platform::Size;
namespace code = anchor_position;

HUDPlacementInput against(Rect anchor, int position, Size size) {
    HUDPlacementInput in;
    in.anchor = anchor;
    in.anchorRelativePosition = position;
    in.size = size;
    in.overlayBounds = Rect(0, 0, 375, 667);
    return in;
}

TEST(HUDPlacementTest, PopupFrames) {
    struct Case {
        const char* name;
        HUDPlacementInput in;
        Rect expected;
    };
    const Rect middleButton(165, 100, 44, 30);
    auto hiddenStatusBar = [](HUDPlacementInput in) {
        in.statusBarHidden = true;
        return in;
    };
    auto offset = [](HUDPlacementInput in, double dy) {
        in.offset = {0, dy};
        return in;
    };
    auto keyboard = [](HUDPlacementInput in, double height) {
        in.keyboardHeight = height;
        return in;
    };
    auto beside = [](HUDPlacementInput in, Rect otherWindowView) {
        in.otherWindowViews.push_back(otherWindowView);
        return in;
    };
    const Case cases[] = {
        {"below, centred", against(middleButton, code::BelowCentred, {100, 93}), Rect(137, 135, 100, 93)},
        {"below, centred, offset", offset(against(middleButton, code::BelowCentred, {100, 93}), 12),
         Rect(137, 147, 100, 93)},
        // Above a button near the top the popup is cut below the status bar...
        {"above, centred, near the top", against(Rect(165, 50, 44, 30), code::AboveCentred, {100, 93}),
         Rect(137, 25, 100, 20)},
        // ...and only by the window's margin without one.
        {"above, centred, near the top, no status bar",
         hiddenStatusBar(against(Rect(165, 50, 44, 30), code::AboveCentred, {100, 93})), Rect(137, 10, 100, 35)},
        {"above, right edges, at the bottom right", against(Rect(331, 600, 44, 30), code::AboveRightAligned, {200, 62}),
         Rect(170, 533, 200, 62)},
        {"below, right edges, at the top right", against(Rect(331, 20, 44, 30), code::BelowRightAligned, {200, 62}),
         Rect(170, 55, 200, 62)},
        {"above, left edges, at the left edge", against(Rect(0, 600, 44, 30), code::AboveLeftAligned, {200, 62}),
         Rect(5, 533, 200, 62)},
        {"below, left edges, at the bottom", against(Rect(0, 620, 44, 30), code::BelowLeftAligned, {200, 62}),
         Rect(5, 655, 200, 2)},
        // A popup that fits the window's width slides inside whole, rather than being cut at its edge.
        {"wide, at the right edge", against(Rect(331, 100, 44, 30), code::BelowCentred, {320, 93}),
         Rect(50, 135, 320, 93)},
        {"centred on a title at the left edge", against(Rect(10, 20, 100, 30), code::BelowCentred, {200, 93}),
         Rect(5, 55, 200, 93)},
        {"wider than the window", against(middleButton, code::BelowCentred, {400, 93}), Rect(5, 135, 365, 93)},
        {"wide, in the middle", against(middleButton, code::BelowCentred, {320, 93}), Rect(27, 135, 320, 93)},
        // The window's root view as the anchor, shortened by the keyboard.
        {"centred over the keyboard", keyboard(against(Rect(0, 0, 375, 667), code::Centred, {200, 93}), 260),
         Rect(87, 157, 201, 93)},
        {"code 2: at the origin", against(Rect(50, 60, 44, 30), 2, {100, 93}), Rect(50, 65, 100, 93)},
        {"negative code: at the origin", against(Rect(50, 60, 44, 30), -1, {100, 93}), Rect(50, 65, 100, 93)},
        {"code above 8: at the origin", against(Rect(50, 60, 44, 30), 9, {100, 93}), Rect(50, 65, 100, 93)},
        // A keyboard's accessory row below ends the popup 5 points above it.
        {"above another window's view", beside(against(Rect(165, 300, 44, 30), code::BelowCentred, {100, 93}),
                                               Rect(0, 367, 375, 40)),
         Rect(137, 335, 100, 22)},
        {"other window's view covering it from above",
         beside(against(Rect(165, 300, 44, 30), code::BelowCentred, {100, 93}), Rect(0, 300, 375, 400)),
         Rect(137, 335, 100, 93)},
        {"other window's view elsewhere", beside(against(middleButton, code::BelowCentred, {100, 93}),
                                                 Rect(0, 600, 375, 40)),
         Rect(137, 135, 100, 93)},
        {"wholly outside the window", against(Rect(400, 700, 44, 30), code::BelowCentred, {100, 93}),
         Rect(370, 667, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect placed = placeHUD(c.in);
        EXPECT_EQ(placed, c.expected);
        EXPECT_GE(placed.size.height, 0);
    }
}

}  // namespace
}  // namespace browser
