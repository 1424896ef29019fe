/*
 * Drives the run loop through its public calls and compares what ran, in what order and at what
 * clock reading. Most tests share one pattern: queue closures on the fixture's loop, run turns or
 * move its virtual clock by hand, then check a log or counter. No real time has to pass there, so
 * exact times can be compared. Later tests add other threads to the virtual clock, and the last
 * ones build their own RunLoop on the real clock, where only time bounds can be checked. The
 * closures capture locals of the test by reference, so they must not run after it returns.
 */
#include "platform/foundation/run_loop.hpp"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/dispatch.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

using RunLoopTest = TestContext;

TEST_F(RunLoopTest, TurnRunsDueSourcesByTimeThenInputThenObserversThenDrainsPool) {
    std::vector<std::string> log;
    // Added before the observer of order 100 although it must run after it, so the expected log
    // shows that the order number decides, not the order of adding.
    auto observerLate = loop().addTurnObserver(TurnPhase::BeforeWaiting, 200, [&] { log.push_back("display"); });
    auto observerEarly = loop().addTurnObserver(TurnPhase::BeforeWaiting, 100, [&] { log.push_back("layout"); });
    struct Tracked {
        std::vector<std::string>* log;
        ~Tracked() { log->push_back("released"); }
    };

    loop().performAfter(0.5, {this}, [&] { log.push_back("perform 0.5"); });
    loop().post([&] {
        log.push_back("post 1");
        loop().post([&] { log.push_back("posted during turn"); });
        // The temporary is the sole owner outside the pool, so "released" is logged exactly when
        // the pool lets go, after the observers.
        loop().keepAliveUntilEndOfTurn(std::shared_ptr<Tracked>(new Tracked{&log}));
    });
    loop().postInputEvent([&] { log.push_back("input"); });
    // At clock 0 a due time of 0.0005 would not be reached yet. Because the short delay counts as
    // due now, this perform sorts by queueing order and lands between the two posts.
    loop().performAfter(0.0005, {this}, [&] { log.push_back("perform 0.0005"); });   // 1 ms or less: next turn
    loop().post([&] { log.push_back("post 2"); });

    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"post 1", "perform 0.0005", "post 2", "input", "layout", "display",
                                             "released"}));
    log.clear();
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"posted during turn", "layout", "display"}));
    log.clear();
    // The observers appear once in the log, so the jump to 0.5 took a single turn, the one for the
    // perform due there.
    advanceBy(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"perform 0.5", "layout", "display"}));
    EXPECT_DOUBLE_EQ(loop().now(), 0.5);
}

TEST_F(RunLoopTest, CancellingDelayedPerformsByTargetOrByTargetSelectorAndObject) {
    // Only the addresses of these matter: they serve as the targets and objects that the keys are
    // matched on.
    int targetA = 0, targetB = 0, scrollView = 0, otherView = 0;
    struct Case {
        const char* name;
        std::function<void(RunLoop&)> cancel;
        std::vector<std::string> expectedRuns;
    };
    // A null object is a value to match, not a wildcard. Cancelling "scroll" with nullptr removes
    // nothing, as both scroll performs of A carry an object, while "refresh" was queued without
    // one and so matches the default nullptr.
    const std::vector<Case> cases = {
        {"by target", [&](RunLoop& l) { l.cancelPerforms(&targetA); }, {"B:scroll"}},
        {"by selector and object", [&](RunLoop& l) { l.cancelPerforms(&targetA, "scroll", &scrollView); },
         {"A:scroll:other", "A:refresh", "B:scroll"}},
        {"object compared by pointer", [&](RunLoop& l) { l.cancelPerforms(&targetA, "scroll", nullptr); },
         {"A:scroll", "A:scroll:other", "A:refresh", "B:scroll"}},
        {"selector without object", [&](RunLoop& l) { l.cancelPerforms(&targetA, "refresh"); },
         {"A:scroll", "A:scroll:other", "B:scroll"}},
        {"nothing matches", [&](RunLoop& l) { l.cancelPerforms(&otherView); },
         {"A:scroll", "A:scroll:other", "A:refresh", "B:scroll"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> runs;
        // Distinct delays give each perform its own due time, so the log order is fixed and
        // advancing by 1 passes all four.
        loop().performAfter(0.1, {&targetA, "scroll", &scrollView}, [&] { runs.push_back("A:scroll"); });
        loop().performAfter(0.2, {&targetA, "scroll", &otherView}, [&] { runs.push_back("A:scroll:other"); });
        loop().performAfter(0.3, {&targetA, "refresh"}, [&] { runs.push_back("A:refresh"); });
        loop().performAfter(0.4, {&targetB, "scroll", &scrollView}, [&] { runs.push_back("B:scroll"); });
        c.cancel(loop());
        advanceBy(1);
        EXPECT_EQ(runs, c.expectedRuns);
        expectNoPending();
    }
}

// Both performs are due when the turn begins, and the canceller was queued first. The cancel must
// therefore reach work that the running turn already counts as due.
TEST_F(RunLoopTest, CancelDuringTurnStopsAPerformDueInTheSameTurn) {
    int target = 0;
    bool ran = false;
    loop().performAfter(0, {this}, [&] { loop().cancelPerforms(&target); });
    loop().performAfter(0, {&target, "later"}, [&] { ran = true; });
    runOneTurn();
    EXPECT_FALSE(ran);
    expectNoPending();
}

TEST_F(RunLoopTest, PerformWithExpiredGuardIsDropped) {
    auto owner = std::make_shared<int>(1);
    int runs = 0;
    // The guard is taken as a weak_ptr, so queueing does not keep the owner alive and the reset
    // below expires it.
    loop().performAfter(0.1, {owner.get()}, [&] { ++runs; }, owner);
    // An empty weak_ptr also reports itself as expired, so the loop has to tell "never had an
    // owner" from "owner is gone". This perform is the one run counted below.
    loop().performAfter(0.1, {this}, [&] { ++runs; }, std::weak_ptr<const void>{});   // unguarded
    owner.reset();
    advanceBy(0.1);
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalAndStopsWhenInvalidated) {
    int fires = 0;
    std::vector<double> times;
    auto timer = loop().scheduleTimer(1.0 / 60, true, [&](Timer& t) {
        times.push_back(loop().now());
        // Invalidates the timer from inside its own fire function, at the 90th fire, which falls
        // at about 1.5 s.
        if (++fires == 90) t.invalidate();
    });
    std::weak_ptr<Timer> weak = timer;
    timer.reset();   // the loop keeps a valid timer alive
    // The small excess keeps rounding in 60 * (1.0 / 60) from pushing the 60th fire past the end
    // of the advance. The first fire comes one interval after scheduling, not at once.
    advanceBy(1.0 + 1e-9);
    EXPECT_EQ(fires, 60);
    EXPECT_NEAR(times.front(), 1.0 / 60, 1e-12);
    EXPECT_NEAR(times.back(), 1.0, 1e-9);
    advanceBy(10);
    EXPECT_EQ(fires, 90);
    EXPECT_TRUE(weak.expired());
    expectNoPending();
}

TEST_F(RunLoopTest, OneShotTimerFiresOnce) {
    int fires = 0;
    // Holding the returned pointer keeps the timer readable after its fire, when it has become
    // invalid without a call to invalidate().
    auto timer = loop().scheduleTimer(0.25, false, [&](Timer&) { ++fires; });
    advanceBy(0.2);
    EXPECT_EQ(fires, 0);
    EXPECT_TRUE(timer->isValid());
    advanceBy(1);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
}

// Each run queues the next with a delay under 1 ms, so work is always due and only the cap ends
// the run. After 50 turns a 51st perform is still queued, and it has to be cancelled before the
// second call can find the loop idle.
TEST_F(RunLoopTest, RunUntilIdleCapsAPerformThatReschedulesItself) {
    int turns = 0;
    std::function<void()> check = [&] {
        ++turns;
        loop().performAfter(1e-7, {this, "check"}, check);
    };
    loop().performAfter(1e-7, {this, "check"}, check);
    EXPECT_EQ(runUntilIdle(50), 50u);
    EXPECT_EQ(turns, 50);
    EXPECT_DOUBLE_EQ(loop().now(), 0);   // idle runs never move the clock
    loop().cancelPerforms(this);
    EXPECT_EQ(runUntilIdle(), 0u);
}

TEST_F(RunLoopTest, TurnObserverRunsOncePerTurnUntilItsTokenGoes) {
    int calls = 0;
    ObserverToken second;
    // Order 500 runs before 600, so the token is dropped while the turn is still walking its
    // observers, and the removed one must be passed over. In later turns this resets an already
    // empty token.
    auto first = loop().addTurnObserver(TurnPhase::BeforeWaiting, 500, [&] { second.reset(); });
    second = loop().addTurnObserver(TurnPhase::BeforeWaiting, 600, [&] { ++calls; });
    runOneTurn();
    EXPECT_EQ(calls, 0);   // removed earlier in the same turn

    auto counted = loop().addTurnObserver(TurnPhase::BeforeWaiting, 600, [&] { ++calls; });
    // Both posts run in the first turn and the second turn has no work, yet the count is 2:
    // observers run per turn, not per source.
    loop().post([] {});
    loop().post([] {});
    runOneTurn();
    runOneTurn();
    EXPECT_EQ(calls, 2);
    counted.reset();
    runOneTurn();
    EXPECT_EQ(calls, 2);
}

TEST_F(RunLoopTest, RunUntilOnTheVirtualClockEndsAtDoneOrAtTheTimeout) {
    bool done = false;
    loop().performAfter(0.4, {this}, [&] { done = true; });
    loop().performAfter(5, {this}, [] {});
    EXPECT_TRUE(loop().runUntil([&] { return done; }, 2));
    EXPECT_DOUBLE_EQ(loop().now(), 0.4);

    // The timeout counts from the clock at the call: 0.4 + 1 = 1.4, short of the perform due at 5.
    // The next run ends at 1.4 + 10 = 11.4 and passes it.
    EXPECT_FALSE(loop().runUntil([] { return false; }, 1));   // nothing can end it: the clock jumps
    EXPECT_DOUBLE_EQ(loop().now(), 1.4);
    EXPECT_FALSE(loop().runUntil([] { return false; }, 10));
    EXPECT_DOUBLE_EQ(loop().now(), 11.4);
    expectNoPending();   // the perform at 5 ran on the way
}

TEST_F(RunLoopTest, PrivateModeRunsOnlyItsOwnSources) {
    std::vector<std::string> log;
    loop().post([&] { log.push_back("reload"); });
    bool measured = false;
    // The nested run takes only work tagged "height". It moves the clock to 0.05, inside its 0.1
    // limit, and then control returns to this closure, still within the outer turn.
    loop().post([&] {
        loop().performAfter(0.05, {this, "height"}, [&] { log.push_back("height"); measured = true; }, {},
                            Mode::Private("height"));
        EXPECT_TRUE(loop().runUntil([&] { return measured; }, 0.1, Mode::Private("height")));
        log.push_back("after query");
    });
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"reload", "height", "after query"}));

    log.clear();
    loop().post([&] { log.push_back("default"); });
    // The default post is due but does not count for this mode, so the call returns false and
    // leaves it queued for the plain runOnce() below.
    EXPECT_FALSE(loop().runOnce(Mode::Private("height")));   // nothing of that mode pending
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(log, (std::vector<std::string>{"default"}));
}

TEST_F(RunLoopTest, NestedTurnIsAFullTurnAndDrainsOnlyWhatItKeptAlive) {
    std::vector<std::string> log;
    struct Tracked {
        std::string name;
        std::vector<std::string>* log;
        ~Tracked() { log->push_back("release " + name); }
    };
    auto observer = loop().addTurnObserver(TurnPhase::BeforeWaiting, 100, [&] { log.push_back("layout"); });
    loop().post([&] {
        loop().keepAliveUntilEndOfTurn(std::shared_ptr<Tracked>(new Tracked{"outer", &log}));
        // Queued during the outer turn, so it waits for a later one, which here is the nested turn
        // run by runOnce(). That turn runs the observer and drains "inner" before returning, while
        // "outer" stays alive until the outer turn ends.
        loop().post([&] {
            log.push_back("inner work");
            loop().keepAliveUntilEndOfTurn(std::shared_ptr<Tracked>(new Tracked{"inner", &log}));
        });
        EXPECT_EQ(loop().turnDepth(), 1);
        EXPECT_TRUE(loop().runOnce());
        log.push_back("back in outer");
    });
    runOneTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"inner work", "layout", "release inner", "back in outer", "layout",
                                             "release outer"}));
    EXPECT_EQ(loop().turnDepth(), 0);
}

TEST_F(RunLoopTest, NowForwardsToTheInstalledLoop) {
    advanceBy(12.5);
    EXPECT_DOUBLE_EQ(now().secondsSince1970, 12.5);
    EXPECT_EQ(&RunLoop::main(), &loop());
}

class VirtualRunLoopThreadsTest : public TestContext {
protected:
    VirtualRunLoopThreadsTest() : TestContext(DispatchMode::Threads) {}
};

// The perform at 0.1 is the only queued work while the background job sleeps for 50 ms of real
// time. Jumping the clock at once would fire it first. The job in flight holds the clock at 0
// until its completion is posted.
TEST_F(VirtualRunLoopThreadsTest, ClockWaitsForBackgroundWorkBeforeJumpingToTheNextPerform) {
    bool completed = false, timedOut = false;
    // A watchdog that must not fire while the real work is still in flight.
    loop().performAfter(0.1, {this, "timeout"}, [&] { timedOut = true; });
    dispatchBackground([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dispatchMain([&] { completed = true; });
    });
    EXPECT_TRUE(loop().runUntil([&] { return completed; }, 5));
    EXPECT_FALSE(timedOut);
    EXPECT_DOUBLE_EQ(loop().now(), 0);

    // With no work in flight, the clock jumps to the watchdog.
    EXPECT_TRUE(loop().runUntil([&] { return timedOut; }, 5));
    EXPECT_DOUBLE_EQ(loop().now(), 0.1);
}

TEST_F(VirtualRunLoopThreadsTest, PostsOfAnUncountedThreadArriveWhileWaiting) {
    std::atomic<bool> go{false};
    bool arrived = false;
    std::thread worker([&] {
        while (!go) std::this_thread::yield();
        loop().postFromAnyThread([&] { arrived = true; });
    });
    // Nothing else tells the loop about this plain thread. Without the manual count nothing would
    // be pending, and the clock could jump to the timeout before the post arrived. The count is
    // raised before the worker is let go and is balanced after the run.
    loop().beginExternalWork();
    go = true;
    EXPECT_TRUE(loop().runUntil([&] { return arrived; }, 1));
    loop().endExternalWork();
    worker.join();
}

TEST(RealRunLoopTest, RunUntilWakesForPostsFromOtherThreadsAndForTimers) {
    RunLoop loop;
    std::atomic<int> posted{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The increment runs on the loop's thread, inside runUntil. The workers only queue it.
            loop.postFromAnyThread([&] { ++posted; });
        });
    EXPECT_TRUE(loop.runUntil([&] { return posted == 4; }, 5));
    for (auto& w : workers) w.join();

    bool fired = false;
    auto start = std::chrono::steady_clock::now();
    auto timer = loop.scheduleTimer(0.02, false, [&](Timer&) { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 5));
    // The bound is 1 ms below the 20 ms interval, which leaves room for small differences between
    // the loop's clock and steady_clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));

    start = std::chrono::steady_clock::now();
    // With nothing queued, the real loop still waits out the timeout. The upper bound is wide so
    // that a slow machine does not fail the test.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(49));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(RealRunLoopTest, RepeatingTimerSkipsMissedFires) {
    RunLoop loop;
    int fires = 0;
    auto timer = loop.scheduleTimer(0.01, true, [&](Timer&) { ++fires; });
    // Sleeps past five due times, 10 to 50 ms. The one turn that follows fires once, and the next
    // fire date is a later multiple of the interval, not one of those missed.
    std::this_thread::sleep_for(std::chrono::milliseconds(55));
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(fires, 1);
    EXPECT_GT(timer->fireDate(), loop.now());
    timer->invalidate();
    EXPECT_FALSE(loop.runOnce());   // nothing left to wait for
}

TEST(RealRunLoopTest, WakeUpHandlerHearsOfQueuedWork) {
    RunLoop loop;
    std::atomic<int> wakes{0};
    loop.setWakeUpHandler([&] { ++wakes; });
    // The join makes sure the post and its wake-up call have finished before the count is read.
    // The counter is atomic because the handler may be called on the posting thread.
    std::thread([&] { loop.postFromAnyThread([] {}); }).join();
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(loop.hasDueWork());
    loop.runOneTurn();
    EXPECT_FALSE(loop.nextDue().has_value());
}

}  // namespace
}  // namespace platform
