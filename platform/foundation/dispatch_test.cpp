/*
 * Exercises the three dispatch modes through the free functions, with a test context that sets the
 * mode. The inline and manual tests check exact order, which is possible because no other thread
 * takes part. The threaded test checks only where work ran and that all of it reported back, since
 * the order there is not fixed.
 */
#include "platform/foundation/dispatch.hpp"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

using DispatchInlineTest = TestContext;

TEST_F(DispatchInlineTest, BackgroundRunsAtOnceButMainHopsStillWaitForATurn) {
    std::vector<std::string> log;
    dispatchBackground([&] {
        log.push_back("background");
        dispatchMain([&] { log.push_back("main"); });
    });
    log.push_back("caller");
    dispatchMain([&] { log.push_back("second main"); });
    // The background job has finished, yet "main" is absent: its hop waits for a turn of the loop.
    EXPECT_EQ(log, (std::vector<std::string>{"background", "caller"}));
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"background", "caller", "main", "second main"}));
}

class DispatchManualTest : public TestContext {
protected:
    DispatchManualTest() : TestContext(DispatchMode::Manual) {}
};

TEST_F(DispatchManualTest, TheTestFinishesJobsInAnyOrder) {
    std::vector<int> finished;
    for (int generation = 1; generation <= 3; ++generation)
        dispatchBackground([&, generation] { dispatchMain([&, generation] { finished.push_back(generation); }); });
    detachThread([&] { dispatchMain([&] { finished.push_back(4); }); });
    auto& dispatcher = platformContext().dispatcher();
    // Three background jobs and the detached one share the manual queue.
    EXPECT_EQ(dispatcher.pendingJobs(), 4u);
    // Index 2 counts from zero. Jobs 1, 2 and 4 stay queued in that order, which gives 3, 1, 2, 4
    // in the end.
    dispatcher.runJob(2);   // generation 3 first
    runUntilIdle();
    EXPECT_EQ(finished, (std::vector<int>{3}));
    EXPECT_EQ(dispatcher.runAllJobs(), 3u);
    runUntilIdle();
    EXPECT_EQ(finished, (std::vector<int>{3, 1, 2, 4}));
    expectNoPending();
}

class DispatchThreadsTest : public TestContext {
protected:
    DispatchThreadsTest() : TestContext(DispatchMode::Threads) {}
};

TEST_F(DispatchThreadsTest, JobsRunOffTheMainThreadAndReportBackOnIt) {
    const auto mainThread = std::this_thread::get_id();
    // Atomic because several workers may add to it at once; the plain variables below are touched
    // only by work posted to the main loop and by the test.
    std::atomic<int> offMain{0};
    int reported = 0;
    bool reportedOnMain = true;
    for (int i = 0; i < 8; ++i)
        dispatchBackground([&] {
            if (std::this_thread::get_id() != mainThread) ++offMain;
            dispatchMain([&] {
                ++reported;
                reportedOnMain = reportedOnMain && std::this_thread::get_id() == mainThread;
            });
        });
    bool threadDone = false;
    detachThread([&] { dispatchMain([&] { threadDone = true; }); });
    EXPECT_TRUE(loop().runUntil([&] { return reported == 8 && threadDone; }, 10));
    // Each job adds to offMain before it posts its report, so eight reports mean that all eight
    // checks are done.
    EXPECT_EQ(offMain, 8);
    EXPECT_TRUE(reportedOnMain);
}

}  // namespace
}  // namespace platform
