#pragma once
// Runs the platform's run loop on Qt's event loop: a turn runs whenever work
// of the loop is due, woken by the loop (from any thread) and timed by its
// next due time.

#include <memory>

namespace platform {

class RunLoop;

class QtRunLoopDriver {
public:
    // On the Qt thread, which must be the loop's thread; `loop` outlives the driver.
    explicit QtRunLoopDriver(RunLoop& loop);
    ~QtRunLoopDriver();
    QtRunLoopDriver(const QtRunLoopDriver&) = delete;
    QtRunLoopDriver& operator=(const QtRunLoopDriver&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
