#pragma once
// The main thread's run loop: posts, delayed performs, timers, turn observers
// and the end-of-turn release pool. RunLoop runs on the real clock;
// VirtualRunLoop runs on a clock that only tests move.
//
// A turn runs, in order: the sources (posts, performs, timers) that were due
// when it began, by due time and then queueing order; the input events queued
// by the host; the turn observers by order; then it drains the release pool.
// Anything queued during a turn runs in a later turn.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

// Identifies a delayed perform for cancelling: by target alone, or by target,
// selector and object (the object compared by pointer).
struct PerformKey {
    const void* target = nullptr;
    std::string_view selector = {};
    const void* object = nullptr;
};

enum class TurnPhase {
    BeforeWaiting,   // after the sources and input events of a turn
};

// Which sources a (nested) run may run. Default runs everything; a private
// mode runs only the sources posted with its tag.
class Mode {
public:
    static const Mode Default;
    static Mode Private(std::string tag) { return Mode(std::move(tag)); }

    bool isDefault() const { return tag_.empty(); }
    const std::string& tag() const { return tag_; }
    friend bool operator==(const Mode&, const Mode&) = default;

private:
    Mode() = default;
    explicit Mode(std::string tag) : tag_(std::move(tag)) {}
    std::string tag_;
};
inline const Mode Mode::Default{};

class RunLoop;

// A timer scheduled on a run loop. A repeating timer fires at
// t0 + k * interval; fires missed on a real clock are skipped. The loop keeps
// a valid timer alive; its owner invalidates it.
class Timer {
    struct Passkey {};

public:
    Timer(Passkey, RunLoop* loop, double start, double interval, bool repeats, std::function<void(Timer&)> fire);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double fireDate() const { return due_; }   // on the loop's clock

private:
    friend class RunLoop;
    RunLoop* loop_;
    double start_, interval_;
    bool repeats_;
    std::function<void(Timer&)> fire_;
    bool valid_ = true;
    std::int64_t fired_ = 0;   // k of the last fire
    double due_ = 0;           // the loop's entry for the next fire: (due_, seq_)
    std::uint64_t seq_ = 0;
};

class RunLoop {
public:
    RunLoop();   // real clock
    virtual ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The installed context's loop.
    static RunLoop& main();

    // Seconds since 1970 on this loop's clock (virtual loops start at 0).
    virtual double now() const;

    // Runs `work` in the next turn (dispatch_async to main). Main thread only.
    void post(std::function<void()> work, const Mode& mode = Mode::Default);
    // The only thread-safe entry point: runs `work` in the next turn.
    void postFromAnyThread(std::function<void()> work);
    // Queues an input event of the host, run in a default-mode turn after the sources.
    void postInputEvent(std::function<void()> event);

    // A delay of 1 ms or less means the next turn. A perform whose `alive`
    // guard has expired is dropped; an empty guard means unguarded.
    void performAfter(double delay, PerformKey key, std::function<void()> work,
                      std::weak_ptr<const void> alive = {}, const Mode& mode = Mode::Default);
    void cancelPerforms(const void* target);
    void cancelPerforms(const void* target, std::string_view selector, const void* object = nullptr);

    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fire);

    // Runs once per turn in `phase`, lower orders first (ui: layout 100,
    // display 200, animation commit 300, keyboard 400; app observers above).
    [[nodiscard]] ObserverToken addTurnObserver(TurnPhase phase, int order, std::function<void()> observer);

    // Keeps `object` alive until the current turn ends (the next turn's end
    // when called outside a turn).
    void keepAliveUntilEndOfTurn(std::shared_ptr<const void> object);

    // Nested runs. runOnce waits for the next work of `mode` and runs one
    // turn; false when nothing is pending. runUntil runs turns until `done`
    // returns true (true) or `timeout` seconds pass on the clock (false).
    virtual bool runOnce(const Mode& mode = Mode::Default);
    virtual bool runUntil(std::function<bool()> done, double timeout, const Mode& mode = Mode::Default);

    // Runs one full turn at the current time, whether or not anything is due.
    void runOneTurn(const Mode& mode = Mode::Default);
    // The earliest due time of the queued work of `mode` (now when
    // cross-thread posts or input events wait); nullopt when none is queued.
    std::optional<double> nextDue(const Mode& mode = Mode::Default) const;
    bool hasDueWork(const Mode& mode = Mode::Default) const;
    int turnDepth() const;   // 0 outside a turn, 2 in a nested turn

    // Host seam: called, on any thread, whenever work is queued, so that a
    // host event loop can schedule a turn (at nextDue()).
    void setWakeUpHandler(std::function<void()> handler);

    // Work running on other threads that will post back (background jobs).
    // A virtual loop waits for it before moving its clock. Thread-safe.
    void beginExternalWork();
    void endExternalWork();

    bool isLoopThread() const;

protected:
    struct State;
    // Blocks until work of `mode` may be due, the clock reaches `deadline`,
    // or a cross-thread post arrives. `realDeadline` bounds real waiting.
    virtual void waitForWork(const Mode& mode, double deadline, std::chrono::steady_clock::time_point realDeadline);
    // The real time at which a run of `timeout` clock seconds gives up waiting.
    virtual std::chrono::steady_clock::time_point realWaitDeadline(double timeout) const;
    // Whether anything could still run in `mode`: a queued source, a
    // cross-thread post, an input event or external work in flight.
    bool anythingPending(const Mode& mode) const;
    State& state() const { return *state_; }

private:
    friend class Timer;
    friend class PlatformContext;
    // Destroys all queued work while the loop is still whole, since the
    // destructors of captured objects may call back into it.
    void discardAll();
    void removeTimer(Timer& timer);
    void scheduleTimerFire(const std::shared_ptr<Timer>& timer);
    void runSources(const Mode& mode);
    void wake();
    std::unique_ptr<State> state_;
};

class VirtualRunLoop final : public RunLoop {
public:
    explicit VirtualRunLoop(double start = 0);

    double now() const override { return now_; }

    // Moves the clock by `seconds`, visiting every due time in order, one
    // turn each (and the turns of zero-delay work queued at that time). It
    // does not wait for other threads; runUntil does.
    void advanceBy(double seconds);
    // Runs turns while work is due now, at most `cap`; returns how many ran.
    size_t runUntilIdle(size_t cap = 1000);

    // How long runUntil and runOnce wait in real time for work of other
    // threads before giving up (default 30 s).
    void setRealWaitLimit(double seconds) { realWaitLimit_ = seconds; }
    double realWaitLimit() const { return realWaitLimit_; }

protected:
    void waitForWork(const Mode& mode, double deadline, std::chrono::steady_clock::time_point realDeadline) override;
    std::chrono::steady_clock::time_point realWaitDeadline(double timeout) const override;

private:
    double now_;
    double realWaitLimit_ = 30;
};

// The current time on the installed context's loop (the system clock when
// no context is installed).
Date now();

}  // namespace platform
