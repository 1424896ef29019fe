#pragma once
// Touches and the events that carry them. A touch keeps its identity from
// touch-down to its end; the view hit at touch-down owns it throughout.

#include <vector>

#include "platform/geometry/geometry.hpp"

namespace platform {

class View;
class Window;

enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    Phase phase = Phase::Began;
    Point locationInWindow, previousLocationInWindow;
    int tapCount = 1;
    double timestamp = 0;
    View* view = nullptr;     // the view hit at touch-down; cleared if it goes away
    Window* window = nullptr;
    // In the coordinates of `view` (nullptr: the window).
    Point location(const View* view) const;
    Point previousLocation(const View* view) const;
};

using TouchSet = std::vector<Touch*>;

struct Event {
    double timestamp = 0;
    TouchSet allTouches;
};

}  // namespace platform
