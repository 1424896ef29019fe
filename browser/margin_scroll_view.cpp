/*
 * Turns touches in a page margin into single taps, double taps and swipes for the BrowserView that
 * holds it. The touch methods share a count of fingers down and a waiting lift, which gathers
 * fingers with the same timestamp until the last one is up or a lift at another time arrives. The
 * superview is looked up at each report, so a margin in another kind of view, or in none, reports
 * nothing.
 */
#include "browser/margin_scroll_view.hpp"

#include <algorithm>
#include <memory>

#include "browser/browser_view.hpp"

namespace browser {

MarginScrollView::MarginScrollView(platform::Rect frame) : ScrollView(frame) {
    setMultipleTouchEnabled(true);
    scrollsToTop = false;
    // The margin has no content of its own to wait for: its taps count at once.
    delaysContentTouches = false;
    auto right = std::make_shared<platform::SwipeGestureRecognizer>();
    right->direction = platform::SwipeDirection::Right;
    right->action = [this](platform::GestureRecognizer& recognizer) { handleSwipeRight(recognizer); };
    addGestureRecognizer(right);
    auto left = std::make_shared<platform::SwipeGestureRecognizer>();
    left->direction = platform::SwipeDirection::Left;
    left->action = [this](platform::GestureRecognizer& recognizer) { handleSwipeLeft(recognizer); };
    addGestureRecognizer(left);
}

void MarginScrollView::handleSwipeRight(platform::GestureRecognizer& recognizer) {
    if (auto* container = dynamic_cast<BrowserView*>(superview())) container->handleSwipeRight(recognizer);
}

void MarginScrollView::handleSwipeLeft(platform::GestureRecognizer& recognizer) {
    if (auto* container = dynamic_cast<BrowserView*>(superview())) container->handleSwipeLeft(recognizer);
}

void MarginScrollView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    touchesDown_ += static_cast<int>(touches.size());
    ScrollView::touchesBegan(touches, event);
}

// Two fingers lifted at one time but delivered in two calls: the first call leaves one finger down
// and a lift of one; the second raises the lift to two and the count falls to 0, so a double tap
// goes out. With different times, each finger makes a single tap.
void MarginScrollView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (!touches.empty()) {
        const platform::Touch& touch = *touches.front();
        const int fingers = static_cast<int>(touches.size());
        // A count below zero would make the test for 0 miss the last finger of later touches.
        touchesDown_ = std::max(0, touchesDown_ - fingers);
        // A lift at another moment than the one waiting makes a tap of its own.
        if (lift_ && lift_->time != touch.timestamp) {
            report(*lift_);
            lift_.reset();
        }
        if (!lift_) lift_ = Lift{touch.timestamp, 0, touch.location(this).y};
        lift_->fingers += fingers;
        if (touchesDown_ == 0) {
            Lift lifted = *lift_;
            lift_.reset();
            report(lifted);
        }
    }
    ScrollView::touchesEnded(touches, event);
}

void MarginScrollView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    touchesDown_ = std::max(0, touchesDown_ - static_cast<int>(touches.size()));
    // A cancelled finger makes no tap, but it may be the one a waiting lift was held back for.
    if (touchesDown_ == 0 && lift_) {
        Lift lifted = *lift_;
        lift_.reset();
        report(lifted);
    }
    ScrollView::touchesCancelled(touches, event);
}

void MarginScrollView::report(const Lift& lift) {
    auto* container = dynamic_cast<BrowserView*>(superview());
    if (!container) return;
    if (lift.fingers == 1)
        container->singleTapInMargin(*this, lift.y);
    else
        container->doubleTapInMargin(*this, lift.y);
}

}  // namespace browser
