#include "platform/host/qt/qt_run_loop.hpp"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

void QtRunLoop::waitForWork(const Mode& mode, double deadline, std::chrono::steady_clock::time_point realDeadline) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        RunLoop::waitForWork(mode, deadline, realDeadline);
        return;
    }
    double wakeAt = deadline;
    if (auto due = nextDue(mode)) wakeAt = std::min(wakeAt, *due);
    auto realLeft = std::chrono::duration<double>(realDeadline - std::chrono::steady_clock::now()).count();
    double wait = std::clamp(std::min(wakeAt - now(), realLeft), 0.0, 24.0 * 3600);
    // Cross-thread posts wake the dispatcher through the host's wake-up
    // handler; this timer bounds the wait by the next due time.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(static_cast<int>(std::ceil(wait * 1000)));
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace platform
