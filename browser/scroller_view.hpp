#pragma once
// The pane's own scroll indicator at the right edge of the content: it follows
// the content with a rubber-band squeeze and a minimum length, fades out shortly
// after scrolling stops and, when the setting allows, can be dragged to scroll.

#include <memory>
#include <string_view>

#include "platform/ui/image_view.hpp"
#include "platform/ui/view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace platform {
class ScrollView;
}

namespace browser {

class ScrollerContainer;

class ScrollerView : public platform::View, public shell::RefreshesFromDefaults {
public:
    explicit ScrollerView(platform::Rect frame = {});
    ~ScrollerView() override;

    // A finger is dragging the scroller.
    bool tracking() const { return tracking_; }
    const platform::ImageView& thumbImageView() const { return *thumb_; }

    // Re-tints the thumb in the theme's ink.
    void refreshFromDefaults() override;

    // Places the thumb for the scroll view while it moves, fading it in when
    // allowed, and arms the fade-out for 0.1 s after the last movement.
    void updateScrollerViewFromScrollView(platform::ScrollView& scrollView, bool fadeInPossible);
    // Fades the thumb out, unless the scroller is held: then it checks again later.
    void checkForShouldFadeScrollView(platform::ScrollView& scrollView);
    // Scrolls the container's content to the place that `y` (in the scroller)
    // stands for along the scroller's height.
    void updateScrollViewFromSelf(double y);

    // A Button lying under the scroller keeps its touches.
    platform::View* hitTest(platform::Point point, const platform::Event* event) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    std::string className() const override { return "ScrollerView"; }

private:
    ScrollerContainer* container() const;
    void scheduleFadeCheck(platform::ScrollView& scrollView);
    void fadeThumb(std::string_view name, double alpha);
    void placeThumb(const platform::ScrollView& scrollView);

    std::shared_ptr<platform::ImageView> thumb_;
    bool tracking_ = false;
    bool canceledFirst_ = false;
};

}  // namespace browser
