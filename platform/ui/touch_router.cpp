#include "platform/ui/touch_router.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/presentation_outside_touch.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {
constexpr double kTapInterval = 0.35, kTapSlop = 10, kContentDelay = 0.15;
constexpr std::string_view kDeliver = "deliverContentTouch";

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

struct TouchRouter::Active {
    Touch touch;
    Point downPoint;
    std::weak_ptr<View> view;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
    std::weak_ptr<ScrollView> scroller;
    bool delivered = false, pending = false, viewCancelled = false, panning = false;

    Event event() {
        return Event{touch.timestamp, {&touch}};
    }
    TouchSet set() { return {&touch}; }
    template <class F>
    void eachRecognizer(F f) {
        for (auto& weak : recognizers)
            if (auto r = weak.lock(); r && r->enabled) f(*r);
    }
};

TouchRouter::TouchRouter() = default;

TouchRouter::~TouchRouter() {
    if (hasContext()) RunLoop::main().cancelPerforms(this);
}

void TouchRouter::down(Window& window, int id, Point point, double time) {
    if (active_.count(id)) return;
    if (takeTouchOutsidePresentation(window, point)) return;
    View* hit = window.hitTest(point, nullptr);
    if (!hit) return;
    // Without multiple touches, a view that already follows a touch ignores the next.
    if (!hit->multipleTouchEnabled())
        for (auto& [other, a] : active_)
            if (a->view.lock().get() == hit) return;

    auto a = std::make_unique<Active>();
    a->touch.id = id;
    a->touch.phase = Phase::Began;
    a->touch.locationInWindow = a->touch.previousLocationInWindow = point;
    a->touch.timestamp = time;
    a->touch.view = hit;
    a->touch.window = &window;
    a->downPoint = point;
    a->touch.tapCount = 1;
    if (lastTap_ && lastTap_->window == &window && time - lastTap_->time <= kTapInterval &&
        distance(lastTap_->point, point) <= kTapSlop)
        a->touch.tapCount = lastTap_->count + 1;
    a->view = hit->weak_from_this();
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) a->recognizers.push_back(r);
        if (a->scroller.expired())
            if (auto* s = dynamic_cast<ScrollView*>(v); s && s->scrollEnabled)
                a->scroller = std::static_pointer_cast<ScrollView>(s->shared_from_this());
    }
    Active& ref = *a;
    active_[id] = std::move(a);

    ref.eachRecognizer([&](GestureRecognizer& r) { r.began(ref.set(), ref.event()); });
    if (!active_.count(id) || ref.viewCancelled) return;
    if (auto scroller = ref.scroller.lock()) {
        scroller->panBegan(point, time);
        if (scroller->delaysContentTouches) {
            ref.pending = true;
            RunLoop::main().performAfter(kContentDelay, {this, kDeliver, reinterpret_cast<const void*>(static_cast<intptr_t>(id))},
                                         [this, id] {
                                             auto it = active_.find(id);
                                             if (it == active_.end() || !it->second->pending) return;
                                             it->second->pending = false;
                                             deliverBegan(*it->second);
                                         });
            return;
        }
    }
    deliverBegan(ref);
}

void TouchRouter::deliverBegan(Active& a) {
    if (a.viewCancelled || a.panning) return;
    auto view = a.view.lock();
    if (!view || !viewStillThere(a)) {
        a.viewCancelled = true;
        return;
    }
    a.delivered = true;
    Touch& t = a.touch;
    Phase phase = t.phase;
    t.phase = Phase::Began;
    view->touchesBegan(a.set(), a.event());
    t.phase = phase;
}

bool TouchRouter::viewStillThere(Active& a) const {
    auto view = a.view.lock();
    if (!view || view->window() != a.touch.window) return false;
    for (View* v = view.get(); v; v = v->superview())
        if (v->hidden()) return false;
    return true;
}

void TouchRouter::cancelInView(Active& a) {
    a.pending = false;
    RunLoop::main().cancelPerforms(this, kDeliver, reinterpret_cast<const void*>(static_cast<intptr_t>(a.touch.id)));
    if (a.delivered && !a.viewCancelled)
        if (auto view = a.view.lock()) {
            a.touch.phase = Phase::Cancelled;
            view->touchesCancelled(a.set(), a.event());
        }
    a.viewCancelled = true;
}

void TouchRouter::move(int id, Point point, double time) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Active& a = *it->second;
    a.touch.previousLocationInWindow = a.touch.locationInWindow;
    a.touch.locationInWindow = point;
    a.touch.timestamp = time;
    a.touch.phase = Phase::Moved;
    if (!a.viewCancelled && !viewStillThere(a)) cancelInView(a);
    a.eachRecognizer([&](GestureRecognizer& r) { r.moved(a.set(), a.event()); });
    if (!active_.count(id)) return;
    if (auto scroller = a.scroller.lock()) {
        if (scroller->panMoved(point, time)) {
            a.panning = true;
            if (a.pending) {
                a.pending = false;
                RunLoop::main().cancelPerforms(this, kDeliver, reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
                a.viewCancelled = true;
            } else if (scroller->canCancelContentTouches) {
                cancelInView(a);
            }
        }
        if (a.panning) return;
        // Moved beyond a tap without starting a pan (across a list that only
        // scrolls up and down): the touch is the content's from its start.
        if (a.pending && distance(a.downPoint, point) > kTapSlop) {
            a.pending = false;
            RunLoop::main().cancelPerforms(this, kDeliver, reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
            const Point now = a.touch.locationInWindow, before = a.touch.previousLocationInWindow;
            a.touch.locationInWindow = a.touch.previousLocationInWindow = a.downPoint;
            deliverBegan(a);
            a.touch.locationInWindow = now;
            a.touch.previousLocationInWindow = before;
            if (!active_.count(id)) return;
        }
    }
    if (a.delivered && !a.viewCancelled)
        if (auto view = a.view.lock()) view->touchesMoved(a.set(), a.event());
}

void TouchRouter::up(int id, Point point, double time) { finish(id, point, time, false); }

void TouchRouter::cancel(int id, double time) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    finish(id, it->second->touch.locationInWindow, time, true);
}

void TouchRouter::finish(int id, Point point, double time, bool cancelled) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    std::unique_ptr<Active> owned = std::move(it->second);
    active_.erase(it);
    Active& a = *owned;
    RunLoop::main().cancelPerforms(this, kDeliver, reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
    a.touch.previousLocationInWindow = a.touch.locationInWindow;
    a.touch.locationInWindow = point;
    a.touch.timestamp = time;
    a.touch.phase = cancelled ? Phase::Cancelled : Phase::Ended;
    if (!a.viewCancelled && !viewStillThere(a)) cancelInView(a);
    a.eachRecognizer([&](GestureRecognizer& r) {
        if (cancelled) r.cancelled(a.set(), a.event());
        else r.ended(a.set(), a.event());
    });
    if (auto scroller = a.scroller.lock()) {
        if (cancelled) scroller->panCancelled();
        else scroller->panEnded(point, time);
    }
    // A quick tap reaches delayed content as began and ended together.
    if (a.pending && !cancelled) {
        a.pending = false;
        deliverBegan(a);
        a.touch.phase = Phase::Ended;
    }
    if (a.delivered && !a.viewCancelled)
        if (auto view = a.view.lock()) {
            if (cancelled) view->touchesCancelled(a.set(), a.event());
            else view->touchesEnded(a.set(), a.event());
        }
    // Recognizers start afresh once none of their touches remain.
    a.eachRecognizer([&](GestureRecognizer& r) {
        if (r.numberOfTouches() == 0) r.reset();
    });
    if (!cancelled && !a.panning && distance(a.downPoint, point) <= kTapSlop)
        lastTap_ = LastTap{a.touch.window, point, time, a.touch.tapCount};
    else
        lastTap_.reset();
}

void TouchRouter::wheel(Window& window, Point point, Point delta, bool gestureEnds) {
    if (isBehindPresentation(window, point)) return;
    for (View* v = window.hitTest(point, nullptr); v; v = v->superview())
        if (auto* scroller = dynamic_cast<ScrollView*>(v); scroller && scroller->scrollEnabled) {
            scroller->wheel(delta, gestureEnds);
            return;
        }
}

void TouchRouter::recognizerRecognized(GestureRecognizer& recognizer) {
    for (auto& [id, a] : active_)
        for (auto& weak : a->recognizers)
            if (weak.lock().get() == &recognizer) {
                cancelInView(*a);
                break;
            }
}

}  // namespace platform
