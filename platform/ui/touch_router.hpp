#pragma once
// Turns the host's pointer input into touches: a touch-down outside a
// popover closes it and goes no further, others are hit tested; tap counts, recognizers before views, a scroll view's pan and its delayed
// content touches, and cancellation of touches whose view went away.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/touch.hpp"

namespace platform {

class GestureRecognizer;
class ScrollView;
class View;
class Window;

class TouchRouter {
public:
    TouchRouter();
    ~TouchRouter();
    TouchRouter(const TouchRouter&) = delete;
    TouchRouter& operator=(const TouchRouter&) = delete;

    // Points are in the window's coordinates; times on the run loop's clock.
    void down(Window& window, int id, Point point, double time);
    void move(int id, Point point, double time);
    void up(int id, Point point, double time);
    void cancel(int id, double time);
    // The host's wheel over `point`: scrolls the scroll view under it, if any.
    void wheel(Window& window, Point point, Point delta, bool gestureEnds);

    // A recognizer that cancels touches in its view has recognized its gesture.
    void recognizerRecognized(GestureRecognizer& recognizer);

private:
    struct Active;
    void deliverBegan(Active& a);
    void cancelInView(Active& a);
    bool viewStillThere(Active& a) const;
    void finish(int id, Point point, double time, bool cancelled);

    std::map<int, std::unique_ptr<Active>> active_;
    struct LastTap {
        Window* window;
        Point point;
        double time;
        int count;
    };
    std::optional<LastTap> lastTap_;
};

}  // namespace platform
