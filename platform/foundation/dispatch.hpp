#pragma once
// Background work that reports back by posting to the main loop.
// The mode belongs to the context: Threads runs jobs on a worker pool,
// Inline runs them at once in the caller, Manual queues them for the test
// to run in any order. Main-queue work never runs inline, in any mode.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class RunLoop;

enum class DispatchMode { Threads, Inline, Manual };

// Runs `work` in a later turn of the main loop; callable from any thread.
void dispatchMain(std::function<void()> work);
// Runs `work` away from the main thread (per the context's mode).
void dispatchBackground(std::function<void()> work);
// Runs `work` on a thread of its own (per the context's mode).
void detachThread(std::function<void()> work);

class Dispatcher {
public:
    Dispatcher(DispatchMode mode, RunLoop& mainLoop, size_t workers = 4);
    ~Dispatcher();   // lets running jobs end, drops the unstarted ones, joins every thread
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    DispatchMode mode() const { return mode_; }
    void background(std::function<void()> work);
    void thread(std::function<void()> work);

    // Manual mode: the queued jobs, run by the test on its own thread.
    size_t pendingJobs() const;
    void runJob(size_t index = 0);   // in queueing order
    size_t runAllJobs();             // also those queued by the jobs run

private:
    void workerLoop();
    void reapFinishedThreads();

    DispatchMode mode_;
    RunLoop& mainLoop_;
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    struct OwnThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<OwnThread> threads_;
    bool stopping_ = false;
};

}  // namespace platform
