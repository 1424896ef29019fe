/*
 * Turns touches and gestures into router calls, running each as a host input event in its own loop
 * turn. Gestures are built from down, move and up, with clock advances between them, so timers due
 * in the meantime can fire. Single-finger gestures use touch id 1, so they must not overlap
 * another touch with that id.
 */
#include "platform/testing/ui/touch_injector.hpp"

#include "platform/foundation/run_loop.hpp"
#include "platform/ui/touch_router.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {

void TouchInjector::send(std::function<void()> event) {
    loop_.postInputEvent(std::move(event));
    loop_.runOneTurn();
}

void TouchInjector::down(int id, Point p) {
    // The window is named only here; later events find their touch by id. The time is read when
    // the event runs.
    send([this, id, p] { UiContext::current()->touchRouter().down(window_, id, p, loop_.now()); });
}
void TouchInjector::move(int id, Point p) {
    send([this, id, p] { UiContext::current()->touchRouter().move(id, p, loop_.now()); });
}
void TouchInjector::up(int id, Point p) {
    send([this, id, p] { UiContext::current()->touchRouter().up(id, p, loop_.now()); });
}
void TouchInjector::cancel(int id) {
    send([this, id] { UiContext::current()->touchRouter().cancel(id, loop_.now()); });
}

void TouchInjector::tap(Point p, int n) {
    for (int i = 0; i < n; ++i) {
        // The gap comes before later taps only. For n = 2, counting from the first down: up at
        // 0.05, down at 0.15, up at 0.20.
        if (i > 0) loop_.advanceBy(0.1);
        down(1, p);
        loop_.advanceBy(0.05);
        up(1, p);
    }
}

void TouchInjector::twoFingerTap(Point p) {
    down(1, p);
    down(2, {p.x + 10, p.y});
    loop_.advanceBy(0.05);
    up(1, p);
    up(2, {p.x + 10, p.y});
}

void TouchInjector::longPress(Point p, double seconds) {
    down(1, p);
    loop_.advanceBy(seconds);
    up(1, p);
}

void TouchInjector::swipe(Point a, Point b, double seconds) {
    down(1, a);
    for (int i = 1; i <= 10; ++i) {
        loop_.advanceBy(seconds / 10);
        // From x = 0 to 100 over 0.5 s, the moves come 0.05 s apart at 10, 20 and so on to 100, so
        // the last one lands on b before the up.
        move(1, {a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10});
    }
    up(1, b);
}

void TouchInjector::drag(const std::vector<Point>& path, double dt) {
    if (path.empty()) return;
    down(1, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        loop_.advanceBy(dt);
        move(1, path[i]);
    }
    up(1, path.back());
}

}  // namespace platform
