#pragma once
// Where a controller presented in the popover style shows: anchored at its
// source (a view's rectangle or a bar button item) on a pad, with the arrow
// toward it; on a phone it adapts to full screen unless the delegate
// answers None.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/geometry/geometry.hpp"

namespace platform {

class BarButtonItem;
class UIViewController;
class View;

enum class AdaptiveStyle { None, FullScreen };

namespace arrow_direction {
inline constexpr std::uint32_t Up = 1, Down = 2, Left = 4, Right = 8, Any = 15;
}

struct PopoverPresentationDelegate {
    virtual ~PopoverPresentationDelegate() = default;
    // nullopt: not answered, so the popover adapts.
    virtual std::optional<AdaptiveStyle> adaptivePresentationStyle(UIViewController&) { return {}; }
    virtual void didDismiss(UIViewController&) {}
};

struct PopoverPresentation {
    static constexpr double kScreenMargin = 10;
    static constexpr Size kDefaultSize{320, 480};

    View* sourceView = nullptr;   // not owned
    Rect sourceRect;              // in the source view's coordinates
    std::shared_ptr<BarButtonItem> barButtonItem;
    std::uint32_t permittedArrowDirections = arrow_direction::Any;
    PopoverPresentationDelegate* delegate = nullptr;   // not owned

    // Whether the popover of `controller` shows full screen on this device.
    bool adaptsToFullScreen(UIViewController& controller) const;
    // The source in window coordinates; nullopt without one.
    std::optional<Rect> anchor() const;
    // The arrow the popover took in the last frameFor.
    std::uint32_t arrowDirection() const { return arrow_; }
    // The frame in the window's bounds for a content size: below the anchor
    // when it fits (arrow up), else above, else beside it, kept on screen;
    // centred without an anchor.
    Rect frameFor(Size content, Rect windowBounds);

private:
    std::uint32_t arrow_ = 0;
};

}  // namespace platform
