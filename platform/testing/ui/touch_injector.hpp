#pragma once
// Touches as the host would send them: each event is queued as host input
// and a turn runs it. The gestures advance the virtual clock.

#include <functional>
#include <vector>

#include "platform/geometry/geometry.hpp"

namespace platform {

class VirtualRunLoop;
class Window;

class TouchInjector {
public:
    TouchInjector(Window& window, VirtualRunLoop& loop) : window_(window), loop_(loop) {}

    void down(int id, Point p);
    void move(int id, Point p);
    void up(int id, Point p);
    void cancel(int id);

    // n quick taps, 0.05 s down and 0.1 s apart.
    void tap(Point p, int n = 1);
    void twoFingerTap(Point p);
    void longPress(Point p, double seconds);
    // Ten even moves from a to b over `seconds`.
    void swipe(Point a, Point b, double seconds);
    // Down at the first point, a move to each later one `dt` apart, up at the last.
    void drag(const std::vector<Point>& path, double dt);

private:
    void send(std::function<void()> event);
    Window& window_;
    VirtualRunLoop& loop_;
};

}  // namespace platform
