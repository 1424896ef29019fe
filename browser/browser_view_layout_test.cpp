/*
 * Checks layoutContainer as a pure function: a plain input goes in, and the returned frames,
 * insets and flags are compared with numbers worked out by hand. Small builders make a phone, a
 * notch phone or a tablet, and with() changes single fields of a copy, so a case states only what
 * sets it apart. The tests walk through tables of such cases and look at one group of results
 * each. No views, window or run loop are involved, and no state passes from one case to the next.
 */
#include "browser/browser_view_layout.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::Rect;
using Fade = ContainerLayout::Fade;

// Bars 44 points high; content installed at its top with no inset yet.
ContainerLayoutInput pane(Rect bounds, EdgeInsets padding, double statusBar) {
    // Fields not set here keep their defaults: full screen, status bar shown, search bar hidden,
    // no keyboard, offset 0 and an empty inset. The empty inset makes the layout report a new one
    // as soon as a bar is visible.
    ContainerLayoutInput in;
    in.bounds = bounds;
    in.padding = padding;
    in.statusBarHeight = statusBar;
    in.titlebarHeight = in.searchbarHeight = in.toolbarHeight = 44;
    // The bar's 44 points plus the 5 it is lifted by. The layout reads this only with a keyboard
    // up and the tool bar still visible.
    in.toolbarFrameHeight = 49;
    in.hasContent = true;
    return in;
}

// The phone of the worked example: no notch, portrait, status bar 20 points, side padding 16.
ContainerLayoutInput phone() { return pane(Rect(0, 0, 375, 667), {0, 16, 0, 16}, 20); }
// The status bar is 44 points in both orientations, so the landscape case also shows that its
// height is left out of the frames there.
ContainerLayoutInput notchPhone(bool landscape) {
    ContainerLayoutInput in =
        pane(landscape ? Rect(0, 0, 812, 375) : Rect(0, 0, 375, 812), {0, 10, 0, 10}, 44);
    in.notch = true;
    in.landscape = landscape;
    return in;
}
// A tablet pane with the root view's padding: top 12, bottom 6.
ContainerLayoutInput tablet(Rect bounds, double side, bool fullScreen = true) {
    // The side value serves as both left and right padding. With fullScreen false the keyboard is
    // treated as on a phone and hides the tool bar.
    ContainerLayoutInput in = pane(bounds, {12, side, 6, side}, 20);
    in.pad = true;
    in.fullScreen = fullScreen;
    // 44 points of bar, 6 of bottom padding and 5 of lift.
    in.toolbarFrameHeight = 55;
    return in;
}

// Takes the input by value, so the change stays in the copy. It is a template because each lambda
// passed in has a type of its own.
template <class F>
ContainerLayoutInput with(ContainerLayoutInput in, F change) {
    change(in);
    return in;
}

// Each row lists the input, three flags and then the frames in the order of the fields below. For
// the plain phone the header is 44 + 20 = 64 high, the tool bar starts at 667 - 44 - 5 = 618, and
// the scroller gets the 667 - 64 - 49 = 554 points between them.
TEST(ContainerLayoutTest, BarsContentAndScrollerForEveryDeviceOrientationKeyboardAndFocusState) {
    struct Case {
        const char* name;
        ContainerLayoutInput in;
        // The third flag only says which bar headerFrame belongs to. In full focus it is false
        // although the search bar is hidden as well.
        bool titlebarHidden, toolbarHidden, headerIsTitlebar;
        // Given even when both header bars are hidden: the width is then 0 and the height is what
        // the status bar adds, 20 in the full-focus rows.
        Rect header;
        // Absent means that the strip or the bar is hidden. On a phone with a 216-point keyboard
        // the tool bar disappears, but its old 49 points still count: 667 - 216 + 49 = 500.
        std::optional<Rect> headerFade, toolbar;
        // Leaves out the side padding and, except on a notch phone, starts below the status bar.
        // On the notch phone in landscape the x is 10 + 25 = 35 and the width 812 - 20 - 40 = 752.
        Rect content;
        // Absent when the pane already has the right inset, which in full focus without a search
        // is the empty one it starts with.
        std::optional<EdgeInsets> contentInset;
        // Runs along the right edge, 10 points wide. With the 336-point keyboard coming up on the
        // notch phone, the area is 724 - (336 - 50) + 44 = 482 high, and 44 of header leave 438.
        Rect scroller;
    } cases[] = {
        // The worked example: the first row starts at 64, the scroller runs from there to the tool bar.
        {"phone", phone(), false, false, true, Rect(0, 0, 375, 64), Rect(16, 64, 343, 8), Rect(0, 618, 375, 49),
         Rect(16, 20, 343, 647), EdgeInsets{44, 0, 44, 0}, Rect(365, 64, 10, 554)},
        {"phone in landscape", pane(Rect(0, 0, 667, 375), {0, 10, 0, 10}, 20), false, false, true,
         Rect(0, 0, 667, 64), Rect(10, 64, 647, 8), Rect(0, 326, 667, 49), Rect(10, 20, 647, 355),
         EdgeInsets{44, 0, 44, 0}, Rect(657, 64, 10, 262)},
        // The status bar's height comes off the top and once more off the bottom.
        {"notch phone", notchPhone(false), false, false, true, Rect(0, 0, 375, 88), Rect(10, 88, 355, 8),
         Rect(0, 724, 375, 44), Rect(10, 44, 355, 724), EdgeInsets{44, 0, 44, 0}, Rect(365, 88, 10, 636)},
        // Inset from the rounded corners, with no status-bar height anywhere.
        {"notch phone in landscape", notchPhone(true), false, false, true, Rect(30, 0, 772, 44), Rect(10, 44, 792, 8),
         Rect(25, 316, 772, 59), Rect(35, 0, 752, 375), EdgeInsets{44, 0, 44, 0}, Rect(802, 44, 10, 272)},
        {"tablet, primary pane of the split", tablet(Rect(0, 0, 239, 1024), 18), false, false, true,
         Rect(0, 0, 239, 76), Rect(18, 76, 203, 8), Rect(0, 969, 239, 55), Rect(18, 20, 203, 1004),
         EdgeInsets{56, 0, 50, 0}, Rect(229, 76, 10, 893)},
        {"tablet in landscape, document pane", tablet(Rect(0, 0, 704, 768), 50), false, false, true,
         Rect(0, 0, 704, 76), Rect(50, 76, 604, 8), Rect(0, 713, 704, 55), Rect(50, 20, 604, 748),
         EdgeInsets{56, 0, 50, 0}, Rect(694, 76, 10, 637)},
        // A tool bar that stays visible under the keyboard counts back in; this pass hides it.
        {"phone, keyboard comes up", with(phone(), [](auto& in) { in.keyboardHeight = 216; }), false, true, true,
         Rect(0, 0, 375, 64), Rect(16, 64, 343, 8), std::nullopt, Rect(16, 20, 343, 480), EdgeInsets{44, 0, 0, 0},
         Rect(365, 64, 10, 436)},
        {"phone, keyboard up",
         with(phone(), [](auto& in) { in.keyboardHeight = 216; in.toolbarHidden = true; }), false, true, true,
         Rect(0, 0, 375, 64), Rect(16, 64, 343, 8), std::nullopt, Rect(16, 20, 343, 431), EdgeInsets{44, 0, 0, 0},
         Rect(365, 64, 10, 387)},
        // The search bar takes the title bar's place and keeps the tool bar with it.
        {"phone, keyboard up during a search",
         with(phone(), [](auto& in) { in.keyboardHeight = 216; in.searchbarHidden = false; }), true, false, false,
         Rect(0, 0, 375, 64), Rect(16, 64, 343, 8), Rect(0, 451, 375, 49), Rect(16, 20, 343, 480),
         EdgeInsets{44, 0, 44, 0}, Rect(365, 64, 10, 387)},
        {"notch phone, keyboard comes up",
         with(notchPhone(false), [](auto& in) { in.keyboardHeight = 336; in.toolbarFrameHeight = 44; }), false, true,
         true, Rect(0, 0, 375, 88), Rect(10, 88, 355, 8), std::nullopt, Rect(10, 44, 355, 482),
         EdgeInsets{44, 0, 0, 0}, Rect(365, 88, 10, 438)},
        // The keyboard only shortens a full-screen tablet's pane; its tool bar stays above it.
        {"full-screen tablet, keyboard up",
         with(tablet(Rect(0, 0, 528, 1024), 50), [](auto& in) { in.keyboardHeight = 398; }), false, false, true,
         Rect(0, 0, 528, 76), Rect(50, 76, 428, 8), Rect(0, 571, 528, 55), Rect(50, 20, 428, 606),
         EdgeInsets{56, 0, 50, 0}, Rect(518, 76, 10, 495)},
        {"tablet in split view, keyboard comes up",
         with(tablet(Rect(0, 0, 507, 1024), 34, false), [](auto& in) { in.keyboardHeight = 300; }), false, true, true,
         Rect(0, 0, 507, 76), Rect(34, 76, 439, 8), std::nullopt, Rect(34, 20, 439, 759), EdgeInsets{56, 0, 0, 0},
         Rect(497, 76, 10, 703)},
        // Every bar hidden, yet the header fade lies below the status bar.
        {"phone in full focus", with(phone(), [](auto& in) { in.fullFocus = true; }), true, true, false,
         Rect(0, 0, 0, 20), Rect(16, 20, 343, 8), std::nullopt, Rect(16, 20, 343, 647), std::nullopt,
         Rect(365, 20, 10, 647)},
        {"full-screen tablet in full focus with a search",
         with(tablet(Rect(0, 0, 528, 1024), 50), [](auto& in) { in.fullFocus = true; in.searchbarHidden = false; }),
         true, false, false, Rect(0, 0, 528, 76), Rect(50, 76, 428, 8), Rect(0, 969, 528, 55),
         Rect(50, 20, 428, 1004), EdgeInsets{56, 0, 50, 0}, Rect(518, 76, 10, 893)},
        {"full-screen tablet in full focus", with(tablet(Rect(0, 0, 528, 1024), 50), [](auto& in) { in.fullFocus = true; }),
         true, true, false, Rect(0, 0, 0, 20), Rect(50, 20, 428, 8), std::nullopt, Rect(50, 20, 428, 1004),
         std::nullopt, Rect(518, 20, 10, 1004)},
        // Scrolling headings sit at 0 with the content at its top, and follow it.
        {"phone, headings scroll, at the top", with(phone(), [](auto& in) {
             // The inset is already in place, so no new one is reported. The header's y is 44 - 44
             // = 0, and the scroller starts at 0 because a moving header takes nothing off it: 667
             // - 49 = 618.
             in.headerBarsScroll = true; in.contentOffsetY = -44; in.contentInset = {44, 0, 44, 0};
         }),
         false, false, true, Rect(0, 0, 375, 64), std::nullopt, Rect(0, 618, 375, 49), Rect(16, 20, 343, 647),
         std::nullopt, Rect(365, 0, 10, 618)},
        {"phone, headings scroll, scrolled down", with(phone(), [](auto& in) {
             // The header's y is -100 - 44 = -144. It is 64 high, so it lies wholly above the
             // pane.
             in.headerBarsScroll = true; in.contentOffsetY = 100; in.contentInset = {44, 0, 44, 0};
         }),
         false, false, true, Rect(0, -144, 375, 64), std::nullopt, Rect(0, 618, 375, 49), Rect(16, 20, 343, 647),
         std::nullopt, Rect(365, 0, 10, 618)},
        {"phone, status bar hidden", with(phone(), [](auto& in) {
             // Three separate inputs that the layout does not derive from one another, so they are
             // set together to describe one state.
             in.statusBarHeight = 0; in.statusBarShown = false; in.statusBarHidden = true;
         }),
         false, false, true, Rect(0, 0, 375, 44), Rect(16, 44, 343, 8), Rect(0, 618, 375, 49), Rect(16, 0, 343, 667),
         EdgeInsets{44, 0, 44, 0}, Rect(365, 44, 10, 574)},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure, since the line number alone would be the same for the
        // whole table.
        SCOPED_TRACE(c.name);
        const ContainerLayout out = layoutContainer(c.in);
        EXPECT_EQ(out.titlebarHidden, c.titlebarHidden);
        EXPECT_EQ(out.toolbarHidden, c.toolbarHidden);
        EXPECT_EQ(out.headerIsTitlebar, c.headerIsTitlebar);
        EXPECT_EQ(out.headerFrame, c.header);
        // Comparing optionals checks presence and value at once: a strip that should be absent
        // fails just like one in the wrong place.
        EXPECT_EQ(out.headerFadeFrame, c.headerFade);
        EXPECT_EQ(out.toolbarFrame, c.toolbar);
        EXPECT_EQ(out.contentFrame, c.content);
        EXPECT_EQ(out.contentInset, c.contentInset);
        EXPECT_EQ(out.scrollerFrame, c.scroller);
    }
}

// The bottom padding of the header is negative by the status bar's height, and that of the tool
// bar includes its lift. On the tablet this gives 6 + 5 = 11, while the notch phone in portrait
// has no lift and keeps 0. The rows that clear statusBarShown leave the height alone: the plain
// phone's header then gets 0, but the notch phone still gets -44.
TEST(ContainerLayoutTest, BarsGetTheirPaddingOnlyWhileVisible) {
    struct Case {
        const char* name;
        ContainerLayoutInput in;
        // A hidden bar must get no padding at all, which is different from padding of zero.
        std::optional<EdgeInsets> title, search, tool;
    } cases[] = {
        // The header's content ends above its status-bar strip; the tool bar sits 5 points up.
        {"phone", phone(), EdgeInsets{0, 16, -20, 16}, std::nullopt, EdgeInsets{0, 16, 5, 16}},
        {"phone, status bar hidden", with(phone(), [](auto& in) { in.statusBarShown = false; }),
         EdgeInsets{0, 16, 0, 16}, std::nullopt, EdgeInsets{0, 16, 5, 16}},
        {"notch phone", with(notchPhone(false), [](auto& in) { in.statusBarShown = false; }),
         EdgeInsets{0, 10, -44, 10}, std::nullopt, EdgeInsets{0, 10, 0, 10}},
        {"tablet during a search", with(tablet(Rect(0, 0, 528, 1024), 50), [](auto& in) { in.searchbarHidden = false; }),
         std::nullopt, EdgeInsets{12, 50, -20, 50}, EdgeInsets{0, 50, 11, 50}},
        {"phone in full focus", with(phone(), [](auto& in) { in.fullFocus = true; }), std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContainerLayout out = layoutContainer(c.in);
        EXPECT_EQ(out.titlebarPadding, c.title);
        EXPECT_EQ(out.searchbarPadding, c.search);
        EXPECT_EQ(out.toolbarPadding, c.tool);
    }
}

// The offset is moved only together with a changed inset, and only from 0 or below. From -80 it
// goes to -44, so the first row meets the header; from 300 it stays, so the reader's place is
// kept.
TEST(ContainerLayoutTest, ANewInsetPutsTheFirstRowUnderTheHeaderUnlessTheContentIsScrolledDown) {
    struct Case {
        const char* name;
        double offset;
        // With an inset that already fits, even an offset of -10 is left alone, so a later pass
        // does not disturb a scroll in progress.
        EdgeInsets inset;
        std::optional<EdgeInsets> newInset;
        std::optional<double> newOffset;
    } cases[] = {
        {"new content at its top", 0, {}, EdgeInsets{44, 0, 44, 0}, -44},
        {"pulled past its top", -80, {}, EdgeInsets{44, 0, 44, 0}, -44},
        {"scrolled down", 300, {}, EdgeInsets{44, 0, 44, 0}, std::nullopt},
        {"inset already right", -10, {44, 0, 44, 0}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing the row by reference is fine because with() runs the lambda before it returns.
        const ContainerLayout out = layoutContainer(with(phone(), [&](auto& in) {
            in.contentOffsetY = c.offset;
            in.contentInset = c.inset;
        }));
        EXPECT_EQ(out.contentInset, c.newInset);
        // No value tells the caller to leave the offset as it is; 0 would be a real position.
        EXPECT_EQ(out.contentOffsetY, c.newOffset);
    }

    // Without content nothing of it is set, and scrolling headings stay in view.
    const ContainerLayout empty = layoutContainer(with(phone(), [](auto& in) {
        // The large offset is there to be ignored. With content the header would go to -500 - 44 =
        // -544; without it the y stays 0.
        in.hasContent = false; in.headerBarsScroll = true; in.contentOffsetY = 500;
    }));
    EXPECT_FALSE(empty.contentInset);
    EXPECT_FALSE(empty.contentOffsetY);
    EXPECT_FALSE(empty.leftMarginFrame);
    EXPECT_FALSE(empty.rightMarginFrame);
    EXPECT_EQ(empty.headerFrame, Rect(0, 0, 375, 64));
}

// The margins have the padding's width and reach from the top of the area to its end, so on the
// phone they start at 0 although the content starts at 20.
TEST(ContainerLayoutTest, MarginsFadeStripsAndTopStrip) {
    const ContainerLayout out = layoutContainer(phone());
    EXPECT_EQ(out.leftMarginFrame, Rect(0, 0, 16, 667));
    // Flush with the right edge: 375 - 16 = 359.
    EXPECT_EQ(out.rightMarginFrame, Rect(359, 0, 16, 667));
    EXPECT_EQ(out.toolbarFade, Fade::Shown);
    // Rests on the tool bar's top edge, 618 - 8 = 610, and is inset by the side padding.
    EXPECT_EQ(out.toolbarFadeFrame, Rect(16, 610, 343, 8));
    EXPECT_FALSE(out.statusBarStripFrame);

    // During a search the tool bar's strip is left as it is; a hidden tool bar hides it.
    EXPECT_EQ(layoutContainer(with(phone(), [](auto& in) { in.searchbarHidden = false; })).toolbarFade,
              Fade::Unchanged);
    // Full focus without a search hides the tool bar, so the value stays at its default.
    EXPECT_EQ(layoutContainer(with(phone(), [](auto& in) { in.fullFocus = true; })).toolbarFade, Fade::Hidden);

    // A notch phone's margins span the area between the status-bar strips.
    const ContainerLayout notch = layoutContainer(notchPhone(false));
    // The area loses 44 points at each end: 812 - 88 = 724.
    EXPECT_EQ(notch.leftMarginFrame, Rect(0, 44, 10, 724));
    EXPECT_EQ(notch.rightMarginFrame, Rect(365, 44, 10, 724));

    // Only the hidden flag is set here, and that alone decides whether there is a strip. Its
    // height is a fixed 20, not taken from statusBarHeight.
    const ContainerLayout hidden = layoutContainer(with(phone(), [](auto& in) { in.statusBarHidden = true; }));
    EXPECT_EQ(hidden.statusBarStripFrame, Rect(0, 0, 375, 20));
}

// The keyboard height stays 0 in these rows; the closing flag and the kind of window decide. The
// split-view tablet is still a tablet but not full screen, so it behaves like the phone.
TEST(ContainerLayoutTest, AClosingKeyboardStopsTheToolBarsAnimationsExceptOnAFullScreenTablet) {
    struct Case {
        const char* name;
        ContainerLayoutInput in;
        // The last row leaves the closing flag off, which shows that the phone does not stop the
        // animations on every pass.
        bool stops;
    } cases[] = {
        {"phone", with(phone(), [](auto& in) { in.closingKeyboard = true; }), true},
        {"tablet in split view", with(tablet(Rect(0, 0, 507, 1024), 34, false), [](auto& in) { in.closingKeyboard = true; }),
         true},
        {"full-screen tablet", with(tablet(Rect(0, 0, 528, 1024), 50), [](auto& in) { in.closingKeyboard = true; }),
         false},
        {"phone, keyboard staying", phone(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layoutContainer(c.in).stopToolbarAnimations, c.stops);
    }
}

}  // namespace
}  // namespace browser
