#include "platform/ui/gesture_recognizer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/touch_router.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"

namespace platform {

GestureRecognizer::~GestureRecognizer() {
    if (hasContext()) RunLoop::main().cancelPerforms(this);
}

Point GestureRecognizer::location(const View* in) const {
    if (touches_.empty()) return {};
    Point sum;
    for (const Touch* t : touches_) {
        Point p = t->location(in);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / touches_.size(), sum.y / touches_.size()};
}

void GestureRecognizer::began(const TouchSet& touches, const Event& event) {
    for (Touch* t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
    touchesBegan(touches, event);
}

void GestureRecognizer::moved(const TouchSet& touches, const Event& event) { touchesMoved(touches, event); }

void GestureRecognizer::ended(const TouchSet& touches, const Event& event) {
    touchesEnded(touches, event);
    for (Touch* t : touches) std::erase(touches_, t);
}

void GestureRecognizer::cancelled(const TouchSet& touches, const Event& event) {
    touchesCancelled(touches, event);
    for (Touch* t : touches) std::erase(touches_, t);
}

void GestureRecognizer::reset() {
    touches_.clear();
    state_ = GestureState::Possible;
    didReset();
}

void GestureRecognizer::setState(GestureState state) {
    state_ = state;
    if (state == GestureState::Failed || state == GestureState::Possible) return;
    bool recognized = state == GestureState::Began || state == GestureState::Ended;
    auto self = shared_from_this();
    // The view's touches are taken from it as soon as the gesture is recognized.
    if (recognized && cancelsTouchesInView)
        if (UiContext* ui = UiContext::current()) ui->touchRouter().recognizerRecognized(*this);
    if (action) action(*this);
}

LongPressGestureRecognizer::~LongPressGestureRecognizer() = default;

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    if (state() != GestureState::Possible || waiting_) return;
    start_ = touches.front()->locationInWindow;
    waiting_ = true;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    RunLoop::main().performAfter(minimumPressDuration, {this, "longPressDidBegin"}, [this, weak] {
        if (weak.expired() || !waiting_) return;
        waiting_ = false;
        setState(GestureState::Began);
    }, weak);
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    if (waiting_) {
        Point p = touches.front()->locationInWindow;
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement) {
            waiting_ = false;
            RunLoop::main().cancelPerforms(this);
            setState(GestureState::Failed);
        }
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (waiting_) {
        waiting_ = false;
        RunLoop::main().cancelPerforms(this);
        setState(GestureState::Failed);
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (waiting_) {
        waiting_ = false;
        RunLoop::main().cancelPerforms(this);
        setState(GestureState::Failed);
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Cancelled);
}

void LongPressGestureRecognizer::didReset() {
    waiting_ = false;
    RunLoop::main().cancelPerforms(this);
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (state() != GestureState::Possible) return;
    if (numberOfTouches() == 1) startTime_ = event.timestamp;
    start_ = location(nullptr);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) { check(event); }

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event& event) {
    check(event);
    if (state() == GestureState::Possible) setState(GestureState::Failed);
}

void SwipeGestureRecognizer::check(const Event& event) {
    if (state() != GestureState::Possible) return;
    if (event.timestamp - startTime_ > maximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    if (numberOfTouches() != numberOfTouchesRequired) return;
    Point p = location(nullptr);
    double dx = p.x - start_.x, dy = p.y - start_.y;
    double along = 0, sideways = 0;
    switch (direction) {
        case SwipeDirection::Right: along = dx; sideways = dy; break;
        case SwipeDirection::Left: along = -dx; sideways = dy; break;
        case SwipeDirection::Down: along = dy; sideways = dx; break;
        case SwipeDirection::Up: along = -dy; sideways = dx; break;
    }
    if (along >= 50 && std::abs(sideways) < along / 2) setState(GestureState::Ended);
}

void SwipeGestureRecognizer::didReset() { startTime_ = 0; }

}  // namespace platform
