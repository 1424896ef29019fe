/*
 * Tests the condition between short rounds of Qt events, and before the clock, so one already true
 * succeeds whatever the timeout.
 */
#include "platform/testing/qt/qt_event_pump.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace platform {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace platform
