#include "browser/scroller_view.hpp"

#include <algorithm>
#include <cmath>

#include "browser/button.hpp"
#include "browser/scroller_container.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/touch.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/image_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {
namespace {

using platform::Point;
using platform::Rect;
using platform::ScrollView;

constexpr std::string_view kFadeCheck = "checkForShouldFadeScrollView:";
constexpr double kFadeDelay = 0.1;
constexpr double kGlideDuration = 0.5;
constexpr double kTrackInset = 2;
constexpr double kMinimumLength = 25;
constexpr double kSqueeze = 1.5;

platform::AnimationOptions fromCurrentState() {
    platform::AnimationOptions options;
    options.beginFromCurrentState = true;
    return options;
}

double insetContentHeight(const ScrollView& scrollView) {
    return scrollView.contentSize.height + scrollView.contentInset.top + scrollView.contentInset.bottom;
}

}  // namespace

ScrollerView::ScrollerView(Rect frame) : View(frame) {
    setOpaque(false);
    refreshFromDefaults();
}

ScrollerView::~ScrollerView() { platform::RunLoop::main().cancelPerforms(this); }

void ScrollerView::refreshFromDefaults() {
    shell::Theme& theme = shell::theme();
    platform::Color ink = shell::dm_colorWithColorLight(theme.inkColorByPercent(0.5), theme.darkInkColorByPercent(0.5));
    std::optional<platform::Image> image =
        shell::colorizeImage(platform::Image::named("UIScrollerIndicatorBlack.png"), ink);
    if (image) {
        // Caps of 2 at the left and top; the one point after them stretches.
        platform::Size size = image->size();
        image = image->resizable({kTrackInset, kTrackInset, std::max(0.0, size.height - kTrackInset - 1),
                                  std::max(0.0, size.width - kTrackInset - 1)});
    }
    if (thumb_) {
        thumb_->setImage(std::move(image));
        return;
    }
    thumb_ = std::make_shared<platform::ImageView>(std::move(image));
    thumb_->setUserInteractionEnabled(false);
    thumb_->setAlpha(0);
    addSubview(thumb_);
}

ScrollerContainer* ScrollerView::container() const { return dynamic_cast<ScrollerContainer*>(superview()); }

void ScrollerView::updateScrollerViewFromScrollView(ScrollView& scrollView, bool fadeInPossible) {
    double total = insetContentHeight(scrollView);
    // Nothing to scroll also when there is no content height at all.
    bool scrollable = total > 0 && scrollView.bounds().height() / total < 1;
    setUserInteractionEnabled(scrollable);

    ScrollerContainer* holder = container();
    bool moving = tracking_ || (holder && holder->performingScrollAnimation()) || scrollView.isTracking() ||
                  scrollView.isDragging() || scrollView.isDecelerating();
    if (!moving) return;

    scheduleFadeCheck(scrollView);
    if (!scrollable) {
        fadeThumb("FadeOut", 0);
        return;
    }
    placeThumb(scrollView);
    if (fadeInPossible) fadeThumb("FadeIn", 1);
}

void ScrollerView::placeThumb(const ScrollView& scrollView) {
    double total = insetContentHeight(scrollView);
    double top = scrollView.contentOffset().y + scrollView.contentInset.top;
    double s = top / total;
    double e = (top + scrollView.bounds().height()) / total;

    Rect track = bounds();
    double trackTop = track.minY() + kTrackInset;
    double trackBottom = track.maxY() - kTrackInset;
    platform::Size image = thumb_->image() ? thumb_->image()->size() : platform::Size{};

    double y0 = s * trackBottom, y1 = e * trackBottom;
    // Past either end the thumb is squeezed from the far side.
    double squeezedBottom = s < 0 ? y1 - kSqueeze * std::abs(y0) : y1;
    double squeezedTop = e > 1 ? y0 + kSqueeze * (squeezedBottom - trackBottom) : y0;

    double thumbTop = squeezedTop, thumbBottom = squeezedBottom;
    double shortfall = kMinimumLength - (y1 - y0);
    if (shortfall > 0) {
        thumbTop = squeezedTop - s * shortfall;
        thumbBottom = squeezedBottom + (1 - e) * shortfall;
    }
    if (thumbTop < trackTop) {
        thumbTop = trackTop;
        thumbBottom = std::max(thumbBottom, trackTop + image.height);
    }
    if (thumbBottom > trackBottom) {
        thumbBottom = trackBottom;
        thumbTop = std::min(thumbTop, trackBottom - image.height);
    }
    thumb_->setFrame(platform::integral(
        Rect(track.width() - (image.width + kTrackInset), thumbTop, image.width, thumbBottom - thumbTop)));
}

void ScrollerView::scheduleFadeCheck(ScrollView& scrollView) {
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.cancelPerforms(this, kFadeCheck, &scrollView);
    std::weak_ptr<View> followed = scrollView.weak_from_this();
    loop.performAfter(
        kFadeDelay, {this, kFadeCheck, &scrollView},
        [this, followed] {
            if (auto view = followed.lock()) checkForShouldFadeScrollView(static_cast<ScrollView&>(*view));
            else fadeThumb("FadeOut", 0);   // the scroll view is gone: nothing left to show
        },
        weak_from_this());
}

void ScrollerView::checkForShouldFadeScrollView(ScrollView& scrollView) {
    if (tracking_) {
        scheduleFadeCheck(scrollView);
        return;
    }
    fadeThumb("FadeOut", 0);
}

void ScrollerView::fadeThumb(std::string_view name, double alpha) {
    platform::animation::begin(std::string(name));
    platform::animation::setBeginsFromCurrentState(true);
    thumb_->setAlpha(alpha);
    platform::animation::commit();
}

void ScrollerView::updateScrollViewFromSelf(double y) {
    ScrollerContainer* holder = container();
    ScrollView* content = holder ? holder->contentView() : nullptr;
    double height = frame().height();
    if (!content || height <= 0) return;
    double total = insetContentHeight(*content);
    if (total < height) return;
    double r = std::clamp(y / height, 0.0, 1.0);
    // Content that fits its view has no range to scroll through.
    double range = std::max(0.0, total - content->frame().height());
    content->setContentOffset({0, r * range - content->contentInset.top});
}

platform::View* ScrollerView::hitTest(Point point, const platform::Event* event) {
    if (!platform::UserDefaults::standard().boolean(shell::DraggableScrollerDefaultsKey))
        setUserInteractionEnabled(false);
    platform::Window* host = window();
    if (!userInteractionEnabled() || !host) return View::hitTest(point, event);
    // What lies beneath, with the scroller out of the way for the moment.
    setUserInteractionEnabled(false);
    View* beneath = host->hitTest(convert(point, nullptr), event);
    setUserInteractionEnabled(true);
    if (dynamic_cast<Button*>(beneath)) return beneath;
    return View::hitTest(point, event);
}

void ScrollerView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    if (touches.empty()) return;
    double y = touches.front()->location(this).y;
    ScrollerContainer* holder = container();
    if (ScrollView* active = holder ? holder->activeScrollView() : nullptr; active && active->isDecelerating()) {
        platform::animation::animate(0, 0, fromCurrentState(), [active] {
            active->stopDeceleration();
            active->setContentOffset(active->contentOffset(), true);
        });
    }
    tracking_ = true;
    canceledFirst_ = false;
    // The content glides to the touched place.
    platform::animation::animate(kGlideDuration, 0, fromCurrentState(), [this, y] { updateScrollViewFromSelf(y); });
}

void ScrollerView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    if (touches.empty()) return;
    double y = touches.front()->location(this).y;
    if (canceledFirst_) {
        updateScrollViewFromSelf(y);
        return;
    }
    // The first move ends the glide; from then on the content follows the finger.
    platform::animation::animate(0, 0, fromCurrentState(), [this, y] { updateScrollViewFromSelf(y); });
    canceledFirst_ = true;
}

void ScrollerView::touchesEnded(const platform::TouchSet&, const platform::Event&) { tracking_ = false; }

void ScrollerView::touchesCancelled(const platform::TouchSet&, const platform::Event&) { tracking_ = false; }

}  // namespace browser
