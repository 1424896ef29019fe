#pragma once
// A view whose bounds origin is a content offset moved by panning, by the
// program (optionally animated on the clock) and by the host's wheel, with
// the delegate told of every change.

#include <memory>
#include <optional>

#include "platform/ui/view.hpp"

namespace platform {

class ScrollView;
class Timer;

struct ScrollViewDelegate {
    virtual ~ScrollViewDelegate() = default;
    virtual void didScroll(ScrollView&) {}
    virtual void willBeginDragging(ScrollView&) {}
    virtual void didEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void willBeginDecelerating(ScrollView&) {}
    virtual void didEndDecelerating(ScrollView&) {}
    virtual void willBeginScrollingAnimation(ScrollView&) {}
    virtual void didEndScrollingAnimation(ScrollView&) {}
    virtual std::optional<bool> shouldScrollToTop(ScrollView&) { return {}; }
};

enum class IndicatorStyle { Default, Black, White };

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    Point contentOffset() const { return bounds().origin; }
    // Announces willBeginScrollingAnimation first, animated or not. An
    // animated change steps every 1/60 s for 0.3 s (didScroll at each step),
    // then didEndScrollingAnimation on a later turn.
    void setContentOffset(Point offset, bool animated = false);
    // Moves the least distance that shows the rectangle.
    void scrollRectToVisible(Rect rect, bool animated);
    // Ends a fling now (didEndDecelerating); under a touch that stopped it,
    // it ends when that touch lifts.
    void stopDeceleration();

    Size contentSize;
    EdgeInsets contentInset;
    bool bounces = true, alwaysBounceVertical = false, scrollEnabled = true, scrollsToTop = true;
    bool showsVerticalScrollIndicator = true, delaysContentTouches = true, canCancelContentTouches = true;
    IndicatorStyle indicatorStyle = IndicatorStyle::Default;
    ScrollViewDelegate* delegate = nullptr;

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // Test drivers set the state flags directly.
    void setScrollState(bool tracking, bool dragging, bool decelerating);

    // The touch router's side: a touch in the scroll view or its content.
    void panBegan(Point inWindow, double time);
    // True when this move started the pan.
    bool panMoved(Point inWindow, double time);
    void panEnded(Point inWindow, double time);
    void panCancelled();
    // The host's wheel: moves the offset, tracking for the gesture's length.
    void wheel(Point delta, bool gestureEnds);

    Point minimumOffset() const;
    Point maximumOffset() const;

    std::string className() const override { return "ScrollView"; }

protected:
    void boundsOriginDidChange() override;

private:
    void stopDecelerationTimer();
    Point clamped(Point offset) const;
    Point rubberBanded(Point offset) const;
    void decelerationTick();
    void stopTimers();

    bool tracking_ = false, dragging_ = false, decelerating_ = false;
    bool touchStoppedDeceleration_ = false;
    Point panStart_, offsetAtPanStart_, lastPoint_;
    double lastTime_ = 0;
    Point velocity_;   // points per second, in offset terms
    std::shared_ptr<Timer> decelerationTimer_, animationTimer_;
    Point animationFrom_, animationTo_;
    int animationStep_ = 0;
};

}  // namespace platform
