#pragma once
// Operations that start and finish on the main loop, possibly much later
// (when their asynchronous work completes), and a FIFO queue that bounds how
// many run at once.
//
// An added operation starts in a later turn, never inside add(). An
// operation cancelled before it started is still started, so that it can
// finish itself. The queue keeps each operation alive until it finishes; a
// finish starts the next operation in the next turn.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class OperationQueue;

class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Called by the queue on the main loop. The default finishes at once.
    virtual void start();
    // Marks the operation cancelled; a running operation decides for itself.
    virtual void cancel();

    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

protected:
    void setExecuting(bool executing) { executing_ = executing; }
    // Ends the operation: no longer executing, finished; the queue moves on.
    void finish();

private:
    friend class OperationQueue;
    bool cancelled_ = false, executing_ = false, finished_ = false, started_ = false;
    std::function<void(Operation&)> onFinish_;
};

class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrent);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void add(std::shared_ptr<Operation> operation);
    // The operations not yet finished, in queueing order.
    std::vector<std::shared_ptr<Operation>> operations() const;
    void cancelAll();
    size_t count() const;
    int maxConcurrent() const { return maxConcurrent_; }

    // Called when the last operation has finished.
    std::function<void()> onIdle;

private:
    struct State;
    void scheduleStart();
    int maxConcurrent_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
