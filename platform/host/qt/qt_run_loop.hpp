#pragma once
// The real-clock run loop of the desktop: a nested run (runOnce, runUntil)
// waits in Qt's event loop, so that windows keep painting and input keeps
// arriving (as input events of the loop) while the nested run waits.

#include "platform/foundation/run_loop.hpp"

namespace platform {

class QtRunLoop final : public RunLoop {
protected:
    void waitForWork(const Mode& mode, double deadline, std::chrono::steady_clock::time_point realDeadline) override;
};

}  // namespace platform
