/*
 * Hands jobs to a worker pool, to the caller itself or to a queue that is run by hand, depending
 * on the mode. The free functions forward to the current context's run loop and dispatcher. In
 * Threads mode each accepted job is announced to the main loop with beginExternalWork and matched
 * by one endExternalWork, from the thread that ran it or from the destructor that dropped it. Jobs
 * run without mutex_ held, so they may queue further work.
 */
#include "platform/foundation/dispatch.hpp"

#include <cassert>
#include <utility>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {

void dispatchMain(std::function<void()> work) { context().runLoop().postFromAnyThread(std::move(work)); }

void dispatchBackground(std::function<void()> work) { context().dispatcher().background(std::move(work)); }

void detachThread(std::function<void()> work) { context().dispatcher().thread(std::move(work)); }

Dispatcher::Dispatcher(DispatchMode mode, RunLoop& mainLoop, size_t workers) : mode_(mode), mainLoop_(mainLoop) {
    if (mode_ == DispatchMode::Threads) {
        workers_.reserve(workers);
        // Workers start in the body, when the mutex, queue and flag they use have been
        // constructed.
        for (size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
    }
}

Dispatcher::~Dispatcher() {
    std::deque<std::function<void()>> unstarted;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Emptying the queue under the same lock that sets stopping_ makes woken workers find
        // nothing and return.
        unstarted.swap(queue_);
    }
    available_.notify_all();
    // Joins without the lock: workers need it to see stopping_, and a job still running may call
    // background().
    for (auto& worker : workers_) worker.join();
    for (auto& own : threads_) own.thread.join();
    // These jobs were counted when queued and will never run, so their counts are given back here.
    // Manual jobs were never counted.
    if (mode_ == DispatchMode::Threads)
        for (size_t i = 0; i < unstarted.size(); ++i) mainLoop_.endExternalWork();
}

void Dispatcher::background(std::function<void()> work) {
    switch (mode_) {
    case DispatchMode::Inline:
        work();
        return;
    case DispatchMode::Manual: {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        return;
    }
    case DispatchMode::Threads: {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;   // the context is going away
            // Counted before the job can be taken from the queue, so its endExternalWork cannot
            // come first.
            mainLoop_.beginExternalWork();
            queue_.push_back(std::move(work));
        }
        available_.notify_one();
        return;
    }
    }
}

void Dispatcher::thread(std::function<void()> work) {
    // Without real threads such a job is treated like any background job: run at once, or put in
    // the same manual queue.
    if (mode_ != DispatchMode::Threads) {
        background(std::move(work));
        return;
    }
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    mainLoop_.beginExternalWork();
    // Joins threads that have ended since the last call, so they do not pile up until destruction.
    // The caller must hold mutex_.
    reapFinishedThreads();
    // Shared by the thread and its entry in threads_, because entries move when the vector grows
    // or shrinks.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    threads_.push_back({std::thread([this, work = std::move(work), finished] {
                            work();
                            mainLoop_.endExternalWork();
                            finished->store(true);
                        }),
                        finished});
}

void Dispatcher::reapFinishedThreads() {
    for (auto it = threads_.begin(); it != threads_.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
}

void Dispatcher::workerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            available_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping_ is set.
            if (queue_.empty()) return;   // stopping
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
        job = nullptr;   // captured objects go before the loop hears the job is done
        mainLoop_.endExternalWork();
    }
}

size_t Dispatcher::pendingJobs() const {
    std::lock_guard lock(mutex_);
    return mode_ == DispatchMode::Manual ? queue_.size() : 0;
}

void Dispatcher::runJob(size_t index) {
    assert(mode_ == DispatchMode::Manual);
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (index >= queue_.size()) return;
        job = std::move(queue_[index]);
        // Later jobs move down one place: after runJob(2) the job that was at 3 is at 2.
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    job();
}

size_t Dispatcher::runAllJobs() {
    size_t ran = 0;
    // Counts afresh each time, so jobs queued by a running job are run and counted too.
    while (pendingJobs() > 0) {
        runJob(0);
        ++ran;
    }
    return ran;
}

}  // namespace platform
