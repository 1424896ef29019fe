// The root view's layout as a table: phone, notch phone, tablet in full
// screen and beside another app, both orientations, keyboard up and down,
// focus mode, and the single-document window.

#include "shell/root_view_layout.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace shell {
namespace {

using platform::EdgeInsets;
using platform::Idiom;
using platform::Orientation;
using platform::Rect;

// A tablet in full screen, with every rectangle the same. The line height of 23 makes the corner
// buttons 46 points square, and the hide-keyboard button's width is set to match, as after a first
// pass.
RootViewLayoutInput pad(double width, double height, Orientation orientation) {
    RootViewLayoutInput in;
    in.idiom = Idiom::Pad;
    in.orientation = orientation;
    in.margin = 50;
    in.leading = 23;
    in.bounds = in.frame = in.windowBounds = in.screenBounds = Rect(0, 0, width, height);
    in.hasFocusButton = in.hasHideKeyboardButton = true;
    in.hideKeyboardButtonWidth = 46;
    return in;
}

// Differs from the tablet only in idiom and margin, so both buttons exist here too.
RootViewLayoutInput phone(double width, double height, Orientation orientation = Orientation::Portrait) {
    RootViewLayoutInput in = pad(width, height, orientation);
    in.idiom = Idiom::Phone;
    in.margin = 10;
    return in;
}

// For a width of 1024, the share of 0.3125 gives 320: the primary pane takes 319, the divider the
// column at 319, and the secondary pane the 704 from 320 on. The three always fill the width
// outside focus mode.
TEST(RootViewLayoutTest, PanesAndTheirPadding) {
    struct Case {
        const char* name;
        RootViewLayoutInput in;
        Rect primary, divider, secondary;
        EdgeInsets primaryPadding, secondaryPadding;
    };
    // Takes its input by value, like the other helpers, so the input passed in stays unchanged for
    // other rows.
    auto focus = [](RootViewLayoutInput in) {
        in.focusMode = true;
        return in;
    };
    // Outside full screen only a single-document window keeps the split. At a width of 507,
    // 158.4375 rounds to 158, which leaves 157, 1 and 349; a folder window gets one pane and parks
    // the rest.
    auto besideAnotherApp = [](RootViewLayoutInput in, bool singleDocument) {
        in.fullScreen = false;
        in.newCloudWindow = singleDocument;
        return in;
    };
    const Rect parked = kParkedPaneFrame;
    const EdgeInsets parkedPadding = kParkedPanePadding;
    // In focus mode the primary pane and divider slide out to the left by their own width, and the
    // secondary pane takes the full bounds. The portrait scaling is then off, so the side padding
    // is 24 and not 18. A phone has no split, so focus mode changes nothing there. The small
    // tablet's padding is written in the order the layout computes it, so both sides round alike.
    const Case cases[] = {
        {"tablet landscape", pad(1024, 768, Orientation::LandscapeLeft), Rect(0, 0, 319, 768), Rect(319, 0, 1, 768),
         Rect(320, 0, 704, 768), {12, 24, 6, 24}, {12, 50, 6, 50}},
        // The portrait column's side padding keeps the landscape proportion: 24 × 768 / 1024.
        {"tablet portrait", pad(768, 1024, Orientation::Portrait), Rect(0, 0, 239, 1024), Rect(239, 0, 1, 1024),
         Rect(240, 0, 528, 1024), {12, 18, 6, 18}, {12, 50, 6, 50}},
        // 426.875 and 260.625 round to 427 and 261.
        {"wide tablet", pad(1366, 1024, Orientation::LandscapeRight), Rect(0, 0, 426, 1024), Rect(426, 0, 1, 1024),
         Rect(427, 0, 939, 1024), {12, 24, 6, 24}, {12, 50, 6, 50}},
        {"small tablet", pad(834, 1194, Orientation::UpsideDown), Rect(0, 0, 260, 1194), Rect(260, 0, 1, 1194),
         Rect(261, 0, 573, 1194), {12, 24 * 834 / 1194.0, 6, 24 * 834 / 1194.0}, {12, 50, 6, 50}},
        {"tablet focus", focus(pad(1024, 768, Orientation::LandscapeLeft)), Rect(-319, 0, 319, 768),
         Rect(-1, 0, 1, 768), Rect(0, 0, 1024, 768), {12, 24, 6, 24}, {12, 50, 6, 50}},
        {"tablet focus portrait", focus(pad(768, 1024, Orientation::Portrait)), Rect(-239, 0, 239, 1024),
         Rect(-1, 0, 1, 1024), Rect(0, 0, 768, 1024), {12, 24, 6, 24}, {12, 50, 6, 50}},
        {"single document beside another app", besideAnotherApp(pad(507, 768, Orientation::LandscapeLeft), true),
         Rect(0, 0, 157, 768), Rect(157, 0, 1, 768), Rect(158, 0, 349, 768), {12, 24, 6, 24}, {12, 50, 6, 50}},
        {"folders beside another app", besideAnotherApp(pad(507, 768, Orientation::LandscapeLeft), false),
         Rect(0, 0, 507, 768), parked, parked, {12, 34, 6, 34}, parkedPadding},
        {"phone", phone(375, 667), Rect(0, 0, 375, 667), parked, parked, {0, 10, 0, 10}, parkedPadding},
        {"phone in focus mode", focus(phone(375, 667)), Rect(0, 0, 375, 667), parked, parked, {0, 10, 0, 10},
         parkedPadding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootViewLayout out = layOutRootView(c.in, c.in.bounds);
        EXPECT_EQ(out.primary, c.primary);
        EXPECT_EQ(out.divider, c.divider);
        EXPECT_EQ(out.secondary, c.secondary);
        EXPECT_EQ(out.primaryPadding, c.primaryPadding);
        EXPECT_EQ(out.secondaryPadding, c.secondaryPadding);
        // The overlay follows the screen and not the panes, in every row.
        EXPECT_EQ(out.overlay, c.in.screenBounds);
    }
}

// The bounds passed in count, not those in the input, which still say 768 high: each pane starts
// at 20 and is 748 high.
TEST(RootViewLayoutTest, PanesKeepTheBoundsOrigin) {
    RootViewLayoutInput in = pad(1024, 768, Orientation::LandscapeLeft);
    RootViewLayout out = layOutRootView(in, Rect(0, 20, 1024, 748));
    EXPECT_EQ(out.primary, Rect(0, 20, 319, 748));
    EXPECT_EQ(out.divider, Rect(319, 20, 1, 748));
    EXPECT_EQ(out.secondary, Rect(320, 20, 704, 748));
}

// With the keyboard up on the phone, both buttons stand at 667 - 46 - 300 = 321. The hide-keyboard
// button is at 375 - 46 = 329, and the focus button one button width further left, at 283.
TEST(RootViewLayoutTest, CornerButtons) {
    struct Case {
        const char* name;
        RootViewLayoutInput in;
        std::optional<Rect> focusButton, hideKeyboardButton;
    };
    auto keyboard = [](RootViewLayoutInput in, double height) {
        in.keyboardHeight = height;
        return in;
    };
    // The focus button moves by the current width of its neighbour, not by the final one: 329 - 24
    // = 305, so the two overlap until the next pass.
    auto notLaidOut = [](RootViewLayoutInput in) {
        in.hideKeyboardButtonWidth = 24;   // the image's own width, before the first pass
        return in;
    };
    auto withoutFocusButton = [](RootViewLayoutInput in) {
        in.hasFocusButton = false;
        return in;
    };
    // The height is what a 375-point window keeps below a status bar of 44. Both buttons move in
    // by 25 for the rounded corner, to 812 - 46 - 25 = 741; with the keyboard up, the focus button
    // goes on to 695.
    RootViewLayoutInput notch = phone(812, 331, Orientation::LandscapeLeft);
    notch.notchPhone = true;
    // Here only the focus button keeps clear of the window's edge, at 436 against 461. On a tablet
    // it does not make room for the hide-keyboard button either, so with the keyboard up in full
    // screen both share one place.
    RootViewLayoutInput besideAnotherApp = pad(507, 768, Orientation::LandscapeLeft);
    besideAnotherApp.fullScreen = false;
    // Rounding comes before doubling: 22.5 becomes 23 and then 46, where doubling first would give
    // 45.
    RootViewLayoutInput halfPoints = phone(375, 667);
    halfPoints.leading = 22.5;   // rounds to 23, away from zero
    const Case cases[] = {
        // A keyboard of 300 with a line height of 23: the focus button sits left of the hide-keyboard button.
        {"phone, keyboard up", keyboard(phone(375, 667), 300), Rect(283, 321, 46, 46), Rect(329, 321, 46, 46)},
        {"phone, keyboard up, first pass", notLaidOut(keyboard(phone(375, 667), 300)), Rect(305, 321, 46, 46),
         Rect(329, 321, 46, 46)},
        // Hardware keyboard or none: both in the corner, the hide-keyboard button on top.
        {"phone, keyboard down", phone(375, 667), Rect(329, 621, 46, 46), Rect(329, 621, 46, 46)},
        {"phone, half-point line height", halfPoints, Rect(329, 621, 46, 46), Rect(329, 621, 46, 46)},
        {"notch phone landscape", notch, Rect(741, 285, 46, 46), Rect(741, 285, 46, 46)},
        {"notch phone landscape, keyboard up", keyboard(notch, 150), Rect(695, 135, 46, 46), Rect(741, 135, 46, 46)},
        {"tablet, keyboard up", keyboard(pad(1024, 768, Orientation::LandscapeLeft), 398), Rect(978, 324, 46, 46),
         Rect(978, 324, 46, 46)},
        {"tablet beside another app", besideAnotherApp, Rect(436, 722, 46, 46), Rect(461, 722, 46, 46)},
        {"no focus button yet", withoutFocusButton(phone(375, 667)), std::nullopt, Rect(329, 621, 46, 46)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootViewLayout out = layOutRootView(c.in, c.in.bounds);
        // An empty optional is expected where the button does not exist, so a frame made up for it
        // would fail.
        EXPECT_EQ(out.focusButton, c.focusButton);
        EXPECT_EQ(out.hideKeyboardButton, c.hideKeyboardButton);
    }
}

// Only notch phones have their frame corrected: in landscape from the window, in portrait from the
// screen. Other devices get their own bounds back.
TEST(RootViewLayoutTest, OwnFrame) {
    struct Case {
        const char* name;
        RootViewLayoutInput in;
        Rect frame;
    };
    // The window is 375 high and the status bar 44, so the view starts at 44 and is 331 high.
    RootViewLayoutInput landscape = phone(812, 375, Orientation::LandscapeLeft);
    landscape.notchPhone = true;
    landscape.statusBarHeight = 44;
    // A second pass finds the view already below the status bar: the frame still
    // comes from the window, so it does not shrink again.
    RootViewLayoutInput secondPass = landscape;
    secondPass.frame = Rect(0, 44, 812, 331);
    // Taking the status bar off these bounds again would give 287.
    secondPass.bounds = Rect(0, 0, 812, 331);
    // Only frame and bounds are changed, so the screen still measures 812 and the view returns to
    // it from 768.
    RootViewLayoutInput drifted = phone(375, 812);
    drifted.notchPhone = true;
    drifted.frame = Rect(0, 44, 375, 768);
    drifted.bounds = Rect(0, 0, 375, 768);
    // The bounds are returned as they are, so the origin is 0 even though the frame starts at 20.
    RootViewLayoutInput oldPhone = phone(375, 667);
    oldPhone.frame = Rect(0, 20, 375, 647);
    oldPhone.bounds = Rect(0, 0, 375, 647);
    RootViewLayoutInput tablet = pad(1024, 768, Orientation::LandscapeRight);
    const Case cases[] = {
        {"notch phone landscape", landscape, Rect(0, 44, 812, 331)},
        {"notch phone landscape, second pass", secondPass, Rect(0, 44, 812, 331)},
        {"notch phone portrait drifted", drifted, Rect(0, 0, 375, 812)},
        {"other phone", oldPhone, Rect(0, 0, 375, 647)},
        {"tablet", tablet, Rect(0, 0, 1024, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rootViewFrame(c.in), c.frame);
    }
}

}  // namespace
}  // namespace shell
