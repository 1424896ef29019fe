#include "platform/ui/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {
namespace {
constexpr double kTick = 1.0 / 60, kPanThreshold = 10;
constexpr int kAnimationSteps = 18;   // an animated change lasts 0.3 s at 60 steps per second
constexpr double kDecelerationPerTick = 0.9672;   // 0.998 per millisecond
constexpr double kMinimumVelocity = 20;            // points per second

double smooth(double t) { return t * t * (3 - 2 * t); }
}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() { stopTimers(); }

void ScrollView::stopTimers() {
    if (decelerationTimer_) decelerationTimer_->invalidate();
    if (animationTimer_) animationTimer_->invalidate();
    decelerationTimer_.reset();
    animationTimer_.reset();
}

Point ScrollView::minimumOffset() const { return {-contentInset.left, -contentInset.top}; }

Point ScrollView::maximumOffset() const {
    Point min = minimumOffset();
    return {std::max(min.x, contentSize.width + contentInset.right - bounds().size.width),
            std::max(min.y, contentSize.height + contentInset.bottom - bounds().size.height)};
}

Point ScrollView::clamped(Point p) const {
    Point lo = minimumOffset(), hi = maximumOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// Beyond the content the offset follows the finger at half speed.
Point ScrollView::rubberBanded(Point p) const {
    if (!bounces) return clamped(p);
    Point c = clamped(p);
    return {c.x + (p.x - c.x) / 2, c.y + (p.y - c.y) / 2};
}

void ScrollView::boundsOriginDidChange() {
    if (delegate) delegate->didScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // A fling would carry on from the new offset otherwise.
    stopDeceleration();
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_.reset();
    }
    if (delegate) delegate->willBeginScrollingAnimation(*this);
    if (!animated || offset == contentOffset()) {
        setBounds(Rect(offset, bounds().size));
        return;
    }
    animationFrom_ = contentOffset();
    animationTo_ = offset;
    animationStep_ = 0;
    animationTimer_ = RunLoop::main().scheduleTimer(kTick, true, [this](Timer& timer) {
        ++animationStep_;
        double t = smooth(static_cast<double>(animationStep_) / kAnimationSteps);
        Point p = animationStep_ >= kAnimationSteps
                      ? animationTo_
                      : Point{animationFrom_.x + (animationTo_.x - animationFrom_.x) * t,
                              animationFrom_.y + (animationTo_.y - animationFrom_.y) * t};
        setBounds(Rect(p, bounds().size));
        if (animationStep_ < kAnimationSteps) return;
        timer.invalidate();
        animationTimer_.reset();
        std::weak_ptr<View> weak = weak_from_this();
        RunLoop::main().post([this, weak] {
            if (!weak.expired() && delegate) delegate->didEndScrollingAnimation(*this);
        });
    });
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    // What shows is the bounds less the content inset: bars over the view's edges cover the rest.
    const Point offset = contentOffset();
    const double left = offset.x + contentInset.left, top = offset.y + contentInset.top;
    const double width = bounds().size.width - contentInset.left - contentInset.right;
    const double height = bounds().size.height - contentInset.top - contentInset.bottom;
    Point target = offset;
    if (rect.minX() < left) target.x = rect.minX() - contentInset.left;
    else if (rect.maxX() > left + width) target.x = std::min(rect.minX(), rect.maxX() - width) - contentInset.left;
    if (rect.minY() < top) target.y = rect.minY() - contentInset.top;
    else if (rect.maxY() > top + height) target.y = std::min(rect.minY(), rect.maxY() - height) - contentInset.top;
    setContentOffset(clamped(target), animated);
}

void ScrollView::stopDecelerationTimer() {
    if (decelerationTimer_) {
        decelerationTimer_->invalidate();
        decelerationTimer_.reset();
    }
    velocity_ = {};
}

void ScrollView::stopDeceleration() {
    stopDecelerationTimer();
    // A touch that stopped the fling ends it when it lifts; otherwise it ends now.
    if (!decelerating_ || touchStoppedDeceleration_) return;
    decelerating_ = false;
    if (delegate) delegate->didEndDecelerating(*this);
}

void ScrollView::setScrollState(bool tracking, bool dragging, bool decelerating) {
    tracking_ = tracking;
    dragging_ = dragging;
    decelerating_ = decelerating;
}

void ScrollView::panBegan(Point inWindow, double time) {
    // A touch stops a fling; the view reads as decelerating until that touch ends.
    if (decelerating_) {
        stopDecelerationTimer();
        touchStoppedDeceleration_ = true;
    }
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_.reset();
    }
    tracking_ = true;
    panStart_ = lastPoint_ = inWindow;
    lastTime_ = time;
    offsetAtPanStart_ = contentOffset();
    velocity_ = {};
}

bool ScrollView::panMoved(Point inWindow, double time) {
    bool started = false;
    bool horizontal = contentSize.width + contentInset.left + contentInset.right > bounds().size.width;
    bool vertical = alwaysBounceVertical || contentSize.height + contentInset.top + contentInset.bottom > bounds().size.height;
    if (!dragging_) {
        // Only a move along an axis the view scrolls starts a pan: a sideways
        // move over a vertical list stays with the content (its swipes).
        double along = std::hypot(horizontal ? inWindow.x - panStart_.x : 0, vertical ? inWindow.y - panStart_.y : 0);
        if (!scrollEnabled || along <= kPanThreshold) return false;
        dragging_ = true;
        started = true;
        if (delegate) delegate->willBeginDragging(*this);
    }
    Point wanted = offsetAtPanStart_;
    if (horizontal) wanted.x -= inWindow.x - panStart_.x;
    if (vertical) wanted.y -= inWindow.y - panStart_.y;
    double dt = time - lastTime_;
    if (dt > 0) velocity_ = {-(inWindow.x - lastPoint_.x) / dt * horizontal, -(inWindow.y - lastPoint_.y) / dt * vertical};
    lastPoint_ = inWindow;
    lastTime_ = time;
    setBounds(Rect(rubberBanded(wanted), bounds().size));
    return started;
}

void ScrollView::panEnded(Point, double time) {
    tracking_ = false;
    if (touchStoppedDeceleration_) {
        touchStoppedDeceleration_ = false;
        if (!dragging_) {
            decelerating_ = false;
            if (delegate) delegate->didEndDecelerating(*this);
        }
    }
    if (!dragging_) return;
    if (time - lastTime_ > 0.1) velocity_ = {};   // the finger rested before lifting
    dragging_ = false;
    bool outside = !(clamped(contentOffset()) == contentOffset());
    bool willDecelerate = outside || std::hypot(velocity_.x, velocity_.y) > kMinimumVelocity;
    if (delegate) delegate->didEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    decelerating_ = true;
    if (delegate) delegate->willBeginDecelerating(*this);
    decelerationTimer_ = RunLoop::main().scheduleTimer(kTick, true, [this](Timer&) { decelerationTick(); });
}

void ScrollView::panCancelled() {
    tracking_ = false;
    touchStoppedDeceleration_ = false;
    if (!dragging_) return;
    dragging_ = false;
    if (delegate) delegate->didEndDragging(*this, false);
    setBounds(Rect(clamped(contentOffset()), bounds().size));
}

void ScrollView::decelerationTick() {
    Point offset = contentOffset();
    Point limit = clamped(offset);
    if (!(limit == offset)) {
        // Past an edge: spring back to it.
        Point next{offset.x + (limit.x - offset.x) * 0.3, offset.y + (limit.y - offset.y) * 0.3};
        if (std::hypot(next.x - limit.x, next.y - limit.y) < 0.5) next = limit;
        velocity_ = {};
        setBounds(Rect(next, bounds().size));
    } else {
        velocity_ = {velocity_.x * kDecelerationPerTick, velocity_.y * kDecelerationPerTick};
        Point next{offset.x + velocity_.x * kTick, offset.y + velocity_.y * kTick};
        Point bounded = clamped(next);
        if (!bounces || !(bounded == next)) {
            next = bounded;
            velocity_ = {};
        }
        setBounds(Rect(next, bounds().size));
    }
    if (std::hypot(velocity_.x, velocity_.y) >= kMinimumVelocity || !(clamped(contentOffset()) == contentOffset())) return;
    stopDeceleration();
}

void ScrollView::wheel(Point delta, bool gestureEnds) {
    if (!scrollEnabled) return;
    tracking_ = !gestureEnds;
    setBounds(Rect(clamped({contentOffset().x + delta.x, contentOffset().y + delta.y}), bounds().size));
}

}  // namespace platform
