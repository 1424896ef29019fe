#include "platform/host/qt/qt_run_loop.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/graphics/qt/gui_application.hpp"
#include "platform/host/qt/qt_run_loop_driver.hpp"

namespace platform {
namespace {

TEST(QtRunLoopTest, ANestedRunKeepsQtsEventsFlowing) {
    ensureGuiApplication();
    QtRunLoop loop;
    QtRunLoopDriver driver(loop);
    bool qtTimerFired = false, laterWorkRan = false, finished = false, waited = false;
    loop.post([&] {
        // Only Qt's event loop fires the timer; the loop's own work runs in nested turns. Both must
        // happen within the one nested run, in whatever order a loaded machine gives them.
        QTimer::singleShot(20, [&] { qtTimerFired = true; });
        loop.performAfter(0.01, {&loop}, [&] { laterWorkRan = true; });
        waited = loop.runUntil([&] { return qtTimerFired && laterWorkRan; }, 2);
        finished = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(laterWorkRan);
}

}  // namespace
}  // namespace platform
