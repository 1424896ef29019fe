/*
 * Runs queued operations on the main loop, with a limit on how many have started but not finished.
 * Adding or finishing an operation posts one block to the loop, which fills the free slots in
 * queueing order. Finishing calls back into the queue, which drops the operation, frees its slot
 * and either reports idle or posts the next block. The list, the running count and the posted flag
 * sit in a shared state that callbacks hold weakly, so a block that runs after the queue is gone
 * does nothing.
 */
#include "platform/foundation/operation_queue.hpp"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "platform/foundation/run_loop.hpp"

namespace platform {

Operation::~Operation() = default;

void Operation::start() {
    setExecuting(true);
    finish();
}

void Operation::cancel() { cancelled_ = true; }

void Operation::finish() {
    if (finished_) return;
    executing_ = false;
    finished_ = true;
    // Moves the callback out before calling it, so the operation no longer refers to the queue
    // while the queue removes it.
    if (auto onFinish = std::exchange(onFinish_, {})) onFinish(*this);
}

struct OperationQueue::State {
    std::vector<std::shared_ptr<Operation>> operations;   // not finished, in queueing order
    int running = 0;
    bool startScheduled = false;
};

OperationQueue::OperationQueue(int maxConcurrent)
    : maxConcurrent_(std::max(1, maxConcurrent)), state_(std::make_shared<State>()) {}

OperationQueue::~OperationQueue() {
    // Running operations may outlive the queue; they no longer report to it.
    for (auto& operation : state_->operations) operation->onFinish_ = {};
}

void OperationQueue::add(std::shared_ptr<Operation> operation) {
    assert(operation && !operation->onFinish_ && !operation->started_ && !operation->finished_);
    if (!operation || operation->onFinish_ || operation->started_ || operation->finished_) return;
    // Weak because the state owns the operation and the operation owns this callback; a strong
    // pointer would form a cycle.
    std::weak_ptr<State> weakState = state_;
    operation->onFinish_ = [this, weakState](Operation& finished) {
        auto state = weakState.lock();
        if (!state) return;
        auto& list = state->operations;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& op) { return op.get() == &finished; });
        if (it == list.end()) return;
        // The operation is usually still on the stack that finished it.
        RunLoop::main().keepAliveUntilEndOfTurn(*it);
        // An operation that finished before its start took no slot, so there is none to give back.
        if ((*it)->started_) --state->running;
        list.erase(it);
        if (list.empty()) {
            if (onIdle) onIdle();
        } else {
            scheduleStart();
        }
    };
    state_->operations.push_back(std::move(operation));
    scheduleStart();
}

void OperationQueue::scheduleStart() {
    // One posted block serves several adds: three calls in a turn post once.
    if (state_->startScheduled) return;
    state_->startScheduled = true;
    std::weak_ptr<State> weakState = state_;
    RunLoop::main().post([weakState, maxConcurrent = maxConcurrent_] {
        auto state = weakState.lock();
        if (!state) return;
        // Cleared before the starts, so that an operation finishing inside start() can post the
        // next block.
        state->startScheduled = false;
        // Only the slots free now: a finish during a start waits for the next turn.
        std::vector<std::shared_ptr<Operation>> starting;
        int slots = maxConcurrent - state->running;
        for (const auto& op : state->operations) {
            if (slots <= 0) break;
            if (op->started_) continue;
            starting.push_back(op);
            --slots;
        }
        for (const auto& op : starting) {
            // An earlier start in this batch may have finished this one; counting it now would
            // hold a slot that no callback gives back.
            if (op->finished_) continue;
            // Set before start(), which may finish at once and needs the flag to release the slot.
            op->started_ = true;
            ++state->running;
            op->start();
        }
    });
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const { return state_->operations; }

void OperationQueue::cancelAll() {
    auto operations = state_->operations;   // cancel() may finish and remove
    for (auto& operation : operations) operation->cancel();
}

size_t OperationQueue::count() const { return state_->operations.size(); }

}  // namespace platform
