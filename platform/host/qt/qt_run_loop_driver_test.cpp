#include "platform/host/qt/qt_run_loop_driver.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <thread>

#include "platform/foundation/run_loop.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"

namespace platform {
namespace {

TEST(QtRunLoopDriverTest, DelayedWorkRunsOnQtsLoopWhenDue) {
    ensureGuiApplication();
    RunLoop loop;
    QtRunLoopDriver driver(loop);
    std::vector<std::string> order;
    auto observer = loop.addTurnObserver(TurnPhase::BeforeWaiting, 100, [&] { order.push_back("observer"); });
    double start = loop.now();
    double ranAt = 0;
    loop.performAfter(0.05, {&order}, [&] {
        ranAt = loop.now();
        order.push_back("late");
    });
    loop.post([&] { order.push_back("soon"); });
    ASSERT_TRUE(pumpUntil([&] { return ranAt != 0; }));
    EXPECT_GE(ranAt - start, 0.05);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "soon");
    EXPECT_EQ(order[1], "observer");
    EXPECT_EQ(order[order.size() - 2], "late");
    EXPECT_EQ(order.back(), "observer");
}

TEST(QtRunLoopDriverTest, WorkDueInWeeksLeavesTheLoopAsleep) {
    ensureGuiApplication();
    RunLoop loop;
    QtRunLoopDriver driver(loop);
    int turns = 0;
    auto observer = loop.addTurnObserver(TurnPhase::BeforeWaiting, 100, [&] { ++turns; });
    bool ran = false;
    loop.performAfter(40.0 * 24 * 3600, {&ran}, [&] { ran = true; });
    loop.post([] {});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(ran);
    EXPECT_LE(turns, 2) << "a wait longer than a timer holds must not wake the loop at once";
}

TEST(QtRunLoopDriverTest, PostsFromOtherThreadsWakeIt) {
    ensureGuiApplication();
    RunLoop loop;
    QtRunLoopDriver driver(loop);
    bool onLoopThread = false, ran = false;
    std::thread worker([&] {
        loop.postFromAnyThread([&] {
            onLoopThread = loop.isLoopThread();
            ran = true;
        });
    });
    worker.join();
    ASSERT_TRUE(pumpUntil([&] { return ran; }));
    EXPECT_TRUE(onLoopThread);
}

TEST(QtRunLoopDriverTest, NoTurnRunsOnceTheDriverIsGone) {
    ensureGuiApplication();
    RunLoop loop;
    bool ran = false;
    {
        QtRunLoopDriver driver(loop);
        loop.post([&] { ran = true; });
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(loop.hasDueWork());
}

}  // namespace
}  // namespace platform
