#pragma once
// Recognizers attached to a view see its touches, and those of its
// subviews, before the views do. Only long press and swipe exist.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/touch.hpp"

namespace platform {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    virtual ~GestureRecognizer();

    GestureState state() const { return state_; }
    // Runs at every state the recognizer reaches (Began, Changed, Ended, Cancelled).
    std::function<void(GestureRecognizer&)> action;
    bool cancelsTouchesInView = true;
    bool enabled = true;

    View* view() const { return view_; }
    Point location(const View* in) const;   // the centroid of its touches
    int numberOfTouches() const { return static_cast<int>(touches_.size()); }

    // The touch router feeds these.
    void began(const TouchSet& touches, const Event& event);
    void moved(const TouchSet& touches, const Event& event);
    void ended(const TouchSet& touches, const Event& event);
    void cancelled(const TouchSet& touches, const Event& event);
    // After the last touch of a sequence ended: back to Possible.
    void reset();

protected:
    virtual void touchesBegan(const TouchSet&, const Event&) {}
    virtual void touchesMoved(const TouchSet&, const Event&) {}
    virtual void touchesEnded(const TouchSet&, const Event&) {}
    virtual void touchesCancelled(const TouchSet&, const Event&) {}
    virtual void didReset() {}
    void setState(GestureState state);
    const std::vector<Touch*>& touches() const { return touches_; }

private:
    friend class View;
    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    std::vector<Touch*> touches_;
};

// Began after the press is held for minimumPressDuration without moving
// more than allowableMovement; then Changed with each move, Ended or Cancelled.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration = 0.5, allowableMovement = 10;

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void touchesCancelled(const TouchSet&, const Event&) override;
    void didReset() override;

private:
    Point start_;
    bool waiting_ = false;
};

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };

// Ended once the touches travel 50 points in the direction within
// maximumDuration, with less than half of that sideways.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    SwipeDirection direction = SwipeDirection::Right;
    double maximumDuration = 0.5;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void didReset() override;

private:
    void check(const Event& event);
    Point start_;
    double startTime_ = 0;
};

}  // namespace platform
