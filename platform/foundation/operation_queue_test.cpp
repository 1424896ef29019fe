/*
 * Drives the queue turn by turn and checks the order, the limit, cancellation and lifetime of its
 * operations. One kind of operation stays running until the test completes it, and writes its
 * starts to a log in the fixture; another finishes inside start(). The tests compare the log and
 * the counts between turns, because the turn in which something happens is part of what they
 * check.
 */
#include "platform/foundation/operation_queue.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

// Starts, then finishes when the test says so (as a network request would).
class PendingOperation : public Operation {
public:
    PendingOperation(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void start() override {
        log_.push_back("start " + name_ + (isCancelled() ? " (cancelled)" : ""));
        // A cancelled operation has to finish here, or it would keep its slot and the queue would
        // not become idle.
        if (isCancelled()) {
            finish();
            return;
        }
        setExecuting(true);
    }
    void complete() { finish(); }

private:
    std::string name_;
    // Refers to the fixture's log, which therefore has to outlive the operation.
    std::vector<std::string>& log_;
};

class OperationQueueTest : public TestContext {
protected:
    std::shared_ptr<PendingOperation> make(std::string name) {
        return std::make_shared<PendingOperation>(std::move(name), log);
    }
    std::vector<std::string> log;
};

TEST_F(OperationQueueTest, RunsAtMostNAtOnceInQueueingOrderStartingOnLaterTurns) {
    OperationQueue queue(2);
    std::vector<std::shared_ptr<PendingOperation>> ops;
    for (auto name : {"a", "b", "c", "d"}) {
        ops.push_back(make(name));
        queue.add(ops.back());
    }
    EXPECT_TRUE(log.empty());   // never inside add
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b"}));
    EXPECT_TRUE(ops[0]->isExecuting());
    EXPECT_FALSE(ops[2]->isExecuting());

    // Completes b while a still runs, to show that a slot is freed whichever operation ends first.
    ops[1]->complete();
    EXPECT_TRUE(ops[1]->isFinished());
    EXPECT_EQ(log.size(), 2u);   // the next one starts in the next turn
    // The finished b has already left the list, while a, c and d remain.
    EXPECT_EQ(queue.count(), 3u);
    runOneTurn();
    EXPECT_EQ(log.back(), "start c");
    runUntilIdle();
    EXPECT_EQ(log.size(), 3u);   // still two running: a and c

    // Two slots become free here but d is the sole operation waiting, so one start follows.
    ops[0]->complete();
    ops[2]->complete();
    runUntilIdle();
    EXPECT_EQ(log.back(), "start d");
    EXPECT_EQ(queue.operations(), (std::vector<std::shared_ptr<Operation>>{ops[3]}));
}

// With one slot and three operations that end at once, each turn starts exactly one: the slot
// freed during a turn is not refilled until the next.
TEST_F(OperationQueueTest, OperationsFinishingInsideStartStillWaitForTheNextTurn) {
    OperationQueue queue(1);
    int started = 0;
    class Immediate : public Operation {
    public:
        explicit Immediate(int& started) : started_(started) {}
        void start() override {
            ++started_;
            finish();
        }
        // Separate from the base class's private flag of the same name, which the queue sets
        // through its Operation pointer.
        int& started_;
    };
    for (int i = 0; i < 3; ++i) queue.add(std::make_shared<Immediate>(started));
    runOneTurn();
    EXPECT_EQ(started, 1);
    runOneTurn();
    EXPECT_EQ(started, 2);
    runUntilIdle();
    EXPECT_EQ(started, 3);
    EXPECT_EQ(queue.count(), 0u);
}

TEST_F(OperationQueueTest, CancelledOperationsAreStillStartedAndRunningOnesDecide) {
    OperationQueue queue(1);
    int idle = 0;
    queue.onIdle = [&] { ++idle; };
    auto running = make("running");
    auto waiting = make("waiting");
    queue.add(running);
    queue.add(waiting);
    runUntilIdle();
    queue.cancelAll();
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(running->isExecuting());   // ignores the cancel while executing
    EXPECT_TRUE(waiting->isCancelled());

    running->complete();
    // The waiting operation is still queued, so the queue is not idle although nothing is running.
    EXPECT_EQ(idle, 0);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"start running", "start waiting (cancelled)"}));
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_EQ(queue.count(), 0u);
    EXPECT_EQ(idle, 1);
}

TEST_F(OperationQueueTest, QueueKeepsOperationsAliveUntilTheyFinish) {
    OperationQueue queue(3);
    std::weak_ptr<PendingOperation> weak;
    {
        auto op = make("kept");
        weak = op;
        // Once this block ends, the queue holds the remaining strong reference.
        queue.add(op);
    }
    runUntilIdle();
    ASSERT_FALSE(weak.expired());
    // Completes from inside a turn, since the queue extends the operation's life to the end of the
    // current one.
    loop().post([&] {
        weak.lock()->complete();
        EXPECT_FALSE(weak.expired());   // still alive for the rest of this turn
    });
    runOneTurn();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace platform
