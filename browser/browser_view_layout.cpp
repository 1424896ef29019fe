#include "browser/browser_view_layout.hpp"

namespace browser {

using platform::EdgeInsets;
using platform::Rect;

namespace {

// Above the keyboard of a notch phone in portrait its home-indicator strip
// stays out of the count.
constexpr double kNotchKeyboardAllowance = 50;
// A notch phone in landscape keeps the content, bars and tool bar off its rounded corners.
constexpr double kNotchContentInset = 25, kNotchHeaderInset = 30, kNotchNarrowing = 40;
constexpr double kNotchToolbarLift = 15;
constexpr double kToolbarLift = 5;
constexpr double kScrollerWidth = 10;
constexpr double kStatusBarStripHeight = 20;

bool differs(const EdgeInsets& a, const EdgeInsets& b) { return !(a == b); }

}  // namespace

ContainerLayout layoutContainer(const ContainerLayoutInput& in) {
    ContainerLayout out;
    const EdgeInsets& P = in.padding;
    const double S = in.statusBarHeight;
    const bool notchPortrait = in.notch && !in.landscape;
    const bool notchLandscape = in.notch && in.landscape;
    const bool fullScreenPad = in.pad && in.fullScreen;
    const double K = in.keyboardHeight;

    // The available area; a notch phone in portrait loses the status bar's
    // height at the top and once more at the bottom.
    Rect A = notchPortrait ? Rect(0, S, in.bounds.width(), in.bounds.height() - 2 * S) : in.bounds;
    if (K > 0) {
        A.size.height -= notchPortrait ? K - kNotchKeyboardAllowance : K;
        // A tool bar that stays visible sits under the keyboard; the content's
        // bottom inset ends the visible content at the keyboard's top.
        if (!fullScreenPad && !in.toolbarHidden) A.size.height += in.toolbarFrameHeight;
    }
    double scrollerTop = A.minY(), scrollerHeight = A.height();
    EdgeInsets inset;

    out.titlebarHidden = in.fullFocus || !in.searchbarHidden;
    if (fullScreenPad)
        out.toolbarHidden = in.fullFocus && in.searchbarHidden;
    else
        out.toolbarHidden = (K > 0 || in.fullFocus) && in.searchbarHidden;

    const double headerBottom = notchPortrait ? -S : (in.statusBarShown ? -S : 0);
    double titleWidth = 0, titleHeight = 0;
    if (!out.titlebarHidden) {
        titleWidth = A.width();
        titleHeight = in.titlebarHeight + P.top;
        out.titlebarPadding = EdgeInsets{P.top, P.left, headerBottom, P.right};
        inset.top += titleHeight;
    }
    double searchWidth = 0, searchHeight = 0;
    if (!in.searchbarHidden) {
        searchWidth = A.width();
        searchHeight = in.searchbarHeight + P.top;
        out.searchbarPadding = EdgeInsets{P.top, P.left, headerBottom, P.right};
        inset.top += searchHeight;
    }
    double toolWidth = 0, toolHeight = 0;
    if (!out.toolbarHidden) {
        toolWidth = A.width();
        toolHeight = in.toolbarHeight + P.bottom;
        out.toolbarPadding = EdgeInsets{0, P.left, notchPortrait ? P.bottom : P.bottom + kToolbarLift, P.right};
        inset.bottom += toolHeight;
    }

    double offsetY = in.contentOffsetY;
    if (in.hasContent) {
        const EdgeInsets wanted{inset.top, 0, inset.bottom, 0};
        if (differs(in.contentInset, wanted)) {
            out.contentInset = wanted;
            // The first row starts just below the header bar.
            if (offsetY <= 0) {
                offsetY = -wanted.top;
                out.contentOffsetY = offsetY;
            }
        }
    }

    const double sides = P.left + P.right;
    if (notchLandscape)
        out.contentFrame = Rect(A.minX() + P.left + kNotchContentInset, A.minY(), A.width() - sides - kNotchNarrowing,
                                A.height());
    else if (in.pad || !in.notch)
        out.contentFrame = Rect(A.minX() + P.left, A.minY() + S, A.width() - sides, A.height() - S);
    else
        out.contentFrame = Rect(A.minX() + P.left, A.minY(), A.width() - sides, A.height());
    out.contentFrame = platform::integral(out.contentFrame);

    if (in.hasContent) {
        out.leftMarginFrame = platform::integral(Rect(A.minX(), A.minY(), P.left, A.height()));
        out.rightMarginFrame = platform::integral(Rect(A.maxX() - P.right, A.minY(), P.right, A.height()));
    }

    // The header bar reaches up under the status bar.
    out.headerIsTitlebar = !out.titlebarHidden;
    double headerWidth = out.headerIsTitlebar ? titleWidth : searchWidth;
    double headerHeight = out.headerIsTitlebar ? titleHeight : searchHeight;
    double headerX = A.minX();
    if (notchLandscape) {
        headerX += kNotchHeaderInset;
        headerWidth -= kNotchNarrowing;
    } else if (notchPortrait || in.statusBarShown) {
        headerHeight += S;
    }
    double headerY = 0;
    if (in.headerBarsScroll) {
        // With the content at its top the bar sits at 0 and moves with it;
        // without content it stays in view.
        if (in.hasContent) headerY = -offsetY - inset.top;
    } else {
        out.headerFadeFrame = platform::integral(Rect(P.left, headerHeight, A.width() - sides, kFadeStripHeight));
        double covered = notchPortrait ? headerHeight - S : headerHeight;
        scrollerTop += covered;
        scrollerHeight -= covered;
    }
    out.headerFrame = platform::integral(Rect(headerX, headerY, headerWidth, headerHeight));

    if (!out.toolbarHidden) {
        Rect tool;
        if (notchLandscape)
            tool = Rect(A.minX() + kNotchContentInset, A.maxY() - toolHeight - kNotchToolbarLift,
                        toolWidth - kNotchNarrowing, toolHeight + kNotchToolbarLift);
        else if (notchPortrait)
            tool = Rect(A.minX(), A.maxY() - toolHeight, toolWidth, toolHeight);
        else
            tool = Rect(A.minX(), A.maxY() - toolHeight - kToolbarLift, toolWidth, toolHeight + kToolbarLift);
        tool = platform::integral(tool);
        out.toolbarFrame = tool;
        scrollerHeight -= tool.height();
        if (in.searchbarHidden) {
            out.toolbarFade = ContainerLayout::Fade::Shown;
            out.toolbarFadeFrame = platform::integral(
                Rect(tool.minX() + P.left, tool.minY() - kFadeStripHeight, tool.width() - sides, kFadeStripHeight));
        } else {
            out.toolbarFade = ContainerLayout::Fade::Unchanged;
        }
    }

    out.stopToolbarAnimations = !fullScreenPad && in.closingKeyboard;
    out.scrollerFrame =
        platform::integral(Rect(A.maxX() - kScrollerWidth, scrollerTop, kScrollerWidth, scrollerHeight));
    if (in.statusBarHidden)
        out.statusBarStripFrame = platform::integral(Rect(A.minX(), A.minY(), A.width(), kStatusBarStripHeight));
    return out;
}

}  // namespace browser
