#include "platform/host/qt/qt_run_loop_driver.hpp"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/run_loop.hpp"

namespace platform {
namespace {

// What a wake-up on another thread may touch: the receiver, cleared under
// the mutex when the driver goes.
struct WakeTarget {
    std::mutex mutex;
    QObject* receiver = nullptr;
    bool queued = false;
};

}  // namespace

struct QtRunLoopDriver::State {
    explicit State(RunLoop& l) : loop(l), target(std::make_shared<WakeTarget>()) {}

    void schedule() {
        {
            std::lock_guard lock(target->mutex);
            target->queued = false;
        }
        std::optional<double> due = loop.nextDue();
        if (!due) {
            timer.stop();
            return;
        }
        double delay = *due - loop.now();
        // Rounded up, so that the timer never fires before the work is due.
        // A wait beyond what a timer holds wakes early and schedules again.
        constexpr double kLongestWaitMs = 24.0 * 3600 * 1000;
        timer.start(delay <= 0 ? 0 : static_cast<int>(std::min(std::ceil(delay * 1000), kLongestWaitMs)));
    }

    void turn() {
        if (loop.turnDepth() == 0 && loop.hasDueWork()) loop.runOneTurn();
        schedule();
    }

    RunLoop& loop;
    QObject receiver;
    QTimer timer;
    std::shared_ptr<WakeTarget> target;
};

QtRunLoopDriver::QtRunLoopDriver(RunLoop& loop) : state_(std::make_unique<State>(loop)) {
    State* state = state_.get();
    state->timer.setSingleShot(true);
    state->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&state->timer, &QTimer::timeout, &state->receiver, [state] { state->turn(); });
    state->target->receiver = &state->receiver;
    std::weak_ptr<WakeTarget> weak = state->target;
    loop.setWakeUpHandler([weak, state] {
        auto target = weak.lock();
        if (!target) return;
        std::lock_guard lock(target->mutex);
        if (!target->receiver || target->queued) return;
        target->queued = true;
        QMetaObject::invokeMethod(target->receiver, [state] { state->schedule(); }, Qt::QueuedConnection);
    });
    state->schedule();
}

QtRunLoopDriver::~QtRunLoopDriver() {
    state_->loop.setWakeUpHandler({});
    std::lock_guard lock(state_->target->mutex);
    state_->target->receiver = nullptr;
}

}  // namespace platform
