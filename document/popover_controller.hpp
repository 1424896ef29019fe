#pragma once
// The old popover API: a controller shown in a popover from a bar button item
// or a rectangle of a view, over the top-most controller of that window. It
// stays a popover on a phone too; a tap outside closes it and tells the delegate.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/popover_presentation.hpp"

namespace platform {
class BarButtonItem;
class View;
class Window;
}  // namespace platform

namespace document {

class PopoverController;

struct PopoverControllerDelegate {
    virtual ~PopoverControllerDelegate() = default;
    // After a tap outside closed the popover; not after dismissPopover.
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

class PopoverController : public std::enable_shared_from_this<PopoverController>,
                          private platform::PopoverPresentationDelegate {
public:
    explicit PopoverController(std::shared_ptr<platform::UIViewController> content);
    ~PopoverController() override;

    PopoverControllerDelegate* delegate = nullptr;   // not owned

    platform::UIViewController& contentViewController() const { return *content_; }
    bool isPopoverVisible() const;

    // False when the anchor is in no window or the presentation is refused.
    bool presentFromBarButtonItem(platform::BarButtonItem& item, std::uint32_t arrowDirections, bool animated);
    bool presentFromRect(platform::Rect rect, platform::View& inView, std::uint32_t arrowDirections, bool animated);
    void dismissPopover(bool animated);

private:
    std::optional<platform::AdaptiveStyle> adaptivePresentationStyle(platform::UIViewController&) override {
        return platform::AdaptiveStyle::None;
    }
    // The platform closed the popover after a touch outside it.
    void didDismiss(platform::UIViewController&) override;
    bool presentIn(platform::Window* window, std::uint32_t arrowDirections, bool animated);

    std::shared_ptr<platform::UIViewController> content_;
};

}  // namespace document
