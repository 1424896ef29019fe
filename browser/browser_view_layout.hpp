#pragma once
// Where a pane puts its bars, content, side margins, fade strips, scroller and
// top strip: a function of the device, the window, the status bar, the
// keyboard, focus mode and the pane's own state, so that every case can be
// checked without views.

#include <optional>

#include "platform/geometry/geometry.hpp"

namespace browser {

struct ContainerLayoutInput {
    platform::Rect bounds;
    platform::EdgeInsets padding;

    // The device and the window.
    bool pad = false;      // else a phone
    bool notch = false;    // a phone with a notch
    bool landscape = false;   // the status-bar orientation; else portrait
    bool fullScreen = true;   // the window has its screen's bounds
    // The status bar: its height (0 while hidden), whether the hub shows it,
    // and whether the application has it hidden.
    double statusBarHeight = 0;
    bool statusBarShown = true;
    bool statusBarHidden = false;

    // The software keyboard over the window (0: none) and whether it is closing.
    double keyboardHeight = 0;
    bool closingKeyboard = false;
    // Focus mode with the title bar hidden too.
    bool fullFocus = false;
    // The header bar moves with the content's scrolling.
    bool headerBarsScroll = false;

    // The pane as the pass finds it. Bars keep the offered width; these are
    // their heights.
    double titlebarHeight = 0, searchbarHeight = 0, toolbarHeight = 0;
    bool searchbarHidden = true;
    bool toolbarHidden = false;
    double toolbarFrameHeight = 0;   // the tool bar's frame before the pass
    bool hasContent = false;
    double contentOffsetY = 0;
    platform::EdgeInsets contentInset;
};

// Frames are integral. An absent value is left as it is.
struct ContainerLayout {
    bool titlebarHidden = false, toolbarHidden = false;
    // For the visible bars.
    std::optional<platform::EdgeInsets> titlebarPadding, searchbarPadding, toolbarPadding;

    // The content view's new inset, when it changes, and the offset that then
    // puts its first row under the header bar.
    std::optional<platform::EdgeInsets> contentInset;
    std::optional<double> contentOffsetY;
    platform::Rect contentFrame;
    // With a content view: the side margins, which take the content's inset.
    std::optional<platform::Rect> leftMarginFrame, rightMarginFrame;

    // The title bar, or the search bar in its place.
    bool headerIsTitlebar = true;
    platform::Rect headerFrame;
    std::optional<platform::Rect> headerFadeFrame;   // none: hidden

    std::optional<platform::Rect> toolbarFrame;   // for a visible tool bar
    enum class Fade { Hidden, Unchanged, Shown } toolbarFade = Fade::Hidden;
    platform::Rect toolbarFadeFrame;
    // The tool bar takes its place at once instead of following the keyboard.
    bool stopToolbarAnimations = false;

    platform::Rect scrollerFrame;
    // The "Scroll to Top" strip while the status bar is hidden.
    std::optional<platform::Rect> statusBarStripFrame;
};

ContainerLayout layoutContainer(const ContainerLayoutInput& in);

// The fade strips are this tall.
inline constexpr double kFadeStripHeight = 8;

}  // namespace browser
