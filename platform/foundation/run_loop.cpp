#include "platform/foundation/run_loop.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/platform_context.hpp"

namespace platform {

namespace {

// Delays up to this count as "next turn".
constexpr double kNextTurnDelay = 0.001;
// A repeating timer never fires more often than this.
constexpr double kMinimumTimerInterval = 0.0001;
// Turns advanceBy runs at one instant before it moves on (a zero-delay
// perform that keeps rescheduling itself would otherwise never let it go).
constexpr size_t kTurnsPerInstant = 1000;

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::chrono::steady_clock::time_point steadyAfter(double seconds) {
    using namespace std::chrono;
    // Far enough for any wait, near enough not to overflow.
    constexpr double kFar = 100.0 * 365 * 24 * 3600;
    return steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(std::clamp(seconds, 0.0, kFar)));
}

bool isEmptyWeak(const std::weak_ptr<const void>& w) {
    const std::weak_ptr<const void> empty;
    return !w.owner_before(empty) && !empty.owner_before(w);
}

}  // namespace

struct RunLoop::State {
    struct Source {
        std::function<void()> work;
        const void* target = nullptr;
        std::string selector;
        const void* object = nullptr;
        bool isPerform = false;
        bool guarded = false;
        std::weak_ptr<const void> alive;
        std::string modeTag;
        std::shared_ptr<Timer> timer;
    };
    using Key = std::pair<double, std::uint64_t>;   // due time, queueing order

    struct Observer {
        std::uint64_t id;
        TurnPhase phase;
        int order;
        std::function<void()> run;
        bool removed = false;
    };
    struct Observers {
        std::vector<std::shared_ptr<Observer>> list;   // by order, then registration
    };

    std::map<Key, Source> sources;
    std::uint64_t nextSeq = 1;
    std::deque<std::function<void()>> inputEvents;
    std::shared_ptr<Observers> observers = std::make_shared<Observers>();
    std::uint64_t nextObserverId = 1;
    std::vector<std::shared_ptr<const void>> pool;
    int depth = 0;
    std::thread::id thread = std::this_thread::get_id();
    double wallAtStart = systemSeconds();
    std::chrono::steady_clock::time_point steadyAtStart = std::chrono::steady_clock::now();

    // Shared with other threads.
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::function<void()>> crossThread;
    int externalWork = 0;
    std::uint64_t externalGeneration = 0;
    std::function<void()> wakeUp;

    static bool matches(const Source& s, const Mode& mode) { return mode.isDefault() || s.modeTag == mode.tag(); }

    std::optional<double> firstDue(const Mode& mode) const {
        for (const auto& [key, source] : sources)
            if (matches(source, mode)) return key.first;
        return std::nullopt;
    }

    bool crossThreadWaiting() const {
        std::lock_guard lock(mutex);
        return !crossThread.empty();
    }
};

// ---- Timer ----------------------------------------------------------------

Timer::Timer(Passkey, RunLoop* loop, double start, double interval, bool repeats, std::function<void(Timer&)> fire)
    : loop_(loop), start_(start), interval_(interval), repeats_(repeats), fire_(std::move(fire)) {}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    fire_ = {};   // safe inside the callback: the loop calls a copy
    if (loop_) loop_->removeTimer(*this);
}

// ---- RunLoop --------------------------------------------------------------

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}

RunLoop::~RunLoop() { discardAll(); }

void RunLoop::discardAll() {
    auto& st = *state_;
    // Destroying captured objects may queue more work; repeat until quiet.
    for (;;) {
        auto sources = std::move(st.sources);
        st.sources.clear();
        auto inputs = std::move(st.inputEvents);
        st.inputEvents.clear();
        auto observers = std::move(st.observers->list);
        st.observers->list.clear();
        auto pool = std::move(st.pool);
        st.pool.clear();
        std::vector<std::function<void()>> cross;
        {
            std::lock_guard lock(st.mutex);
            cross.swap(st.crossThread);
        }
        if (sources.empty() && inputs.empty() && observers.empty() && pool.empty() && cross.empty()) break;
        for (auto& [key, source] : sources)
            if (source.timer) {
                source.timer->loop_ = nullptr;
                source.timer->valid_ = false;
            }
    }
}

RunLoop& RunLoop::main() { return context().runLoop(); }

double RunLoop::now() const {
    auto elapsed = std::chrono::steady_clock::now() - state_->steadyAtStart;
    return state_->wallAtStart + std::chrono::duration<double>(elapsed).count();
}

bool RunLoop::isLoopThread() const { return std::this_thread::get_id() == state_->thread; }

void RunLoop::wake() {
    std::function<void()> handler;
    {
        std::lock_guard lock(state_->mutex);
        handler = state_->wakeUp;
    }
    if (handler) handler();
}

void RunLoop::setWakeUpHandler(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->wakeUp = std::move(handler);
}

void RunLoop::post(std::function<void()> work, const Mode& mode) {
    assert(isLoopThread());
    auto& st = *state_;
    State::Source source;
    source.work = std::move(work);
    source.modeTag = mode.tag();
    st.sources.emplace(State::Key{now(), st.nextSeq++}, std::move(source));
    wake();
}

void RunLoop::postFromAnyThread(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        state_->crossThread.push_back(std::move(work));
    }
    state_->arrived.notify_all();
    wake();
}

void RunLoop::postInputEvent(std::function<void()> event) {
    assert(isLoopThread());
    state_->inputEvents.push_back(std::move(event));
    wake();
}

void RunLoop::performAfter(double delay, PerformKey key, std::function<void()> work, std::weak_ptr<const void> alive,
                           const Mode& mode) {
    assert(isLoopThread());
    auto& st = *state_;
    State::Source source;
    source.work = std::move(work);
    source.target = key.target;
    source.selector = std::string(key.selector);
    source.object = key.object;
    source.isPerform = true;
    source.guarded = !isEmptyWeak(alive);
    source.alive = std::move(alive);
    source.modeTag = mode.tag();
    double due = delay <= kNextTurnDelay ? now() : now() + delay;
    st.sources.emplace(State::Key{due, st.nextSeq++}, std::move(source));
    wake();
}

void RunLoop::cancelPerforms(const void* target) {
    assert(isLoopThread());
    std::vector<State::Source> doomed;   // destroyed after the map is consistent
    auto& sources = state_->sources;
    for (auto it = sources.begin(); it != sources.end();) {
        if (it->second.isPerform && it->second.target == target) {
            doomed.push_back(std::move(it->second));
            it = sources.erase(it);
        } else {
            ++it;
        }
    }
}

void RunLoop::cancelPerforms(const void* target, std::string_view selector, const void* object) {
    assert(isLoopThread());
    std::vector<State::Source> doomed;
    auto& sources = state_->sources;
    for (auto it = sources.begin(); it != sources.end();) {
        const auto& s = it->second;
        if (s.isPerform && s.target == target && s.selector == selector && s.object == object) {
            doomed.push_back(std::move(it->second));
            it = sources.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fire) {
    assert(isLoopThread());
    if (repeats) interval = std::max(interval, kMinimumTimerInterval);
    auto timer = std::make_shared<Timer>(Timer::Passkey{}, this, now(), interval, repeats, std::move(fire));
    timer->due_ = interval <= kNextTurnDelay ? now() : now() + interval;
    scheduleTimerFire(timer);
    return timer;
}

void RunLoop::scheduleTimerFire(const std::shared_ptr<Timer>& timer) {
    auto& st = *state_;
    timer->seq_ = st.nextSeq++;
    State::Source source;
    source.timer = timer;
    st.sources.emplace(State::Key{timer->due_, timer->seq_}, std::move(source));
    wake();
}

void RunLoop::removeTimer(Timer& timer) {
    auto& sources = state_->sources;
    auto it = sources.find(State::Key{timer.due_, timer.seq_});
    if (it == sources.end()) return;
    // The loop may hold the last reference, and the caller is inside the timer.
    keepAliveUntilEndOfTurn(std::move(it->second.timer));
    sources.erase(it);
}

ObserverToken RunLoop::addTurnObserver(TurnPhase phase, int order, std::function<void()> observer) {
    assert(isLoopThread());
    auto& st = *state_;
    auto entry = std::make_shared<State::Observer>(State::Observer{st.nextObserverId++, phase, order, std::move(observer)});
    auto& list = st.observers->list;
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const std::shared_ptr<State::Observer>& e) { return o < e->order; });
    list.insert(at, entry);
    std::weak_ptr<State::Observers> weakList = st.observers;
    std::uint64_t id = entry->id;
    return ObserverToken([weakList, id] {
        auto observers = weakList.lock();
        if (!observers) return;
        auto& l = observers->list;
        auto it = std::find_if(l.begin(), l.end(), [id](const auto& e) { return e->id == id; });
        if (it == l.end()) return;
        auto doomed = *it;   // its callback may be running: destroyed after the call's snapshot lets go
        doomed->removed = true;
        l.erase(it);
    });
}

void RunLoop::keepAliveUntilEndOfTurn(std::shared_ptr<const void> object) {
    if (object) state_->pool.push_back(std::move(object));
}

int RunLoop::turnDepth() const { return state_->depth; }

void RunLoop::beginExternalWork() {
    std::lock_guard lock(state_->mutex);
    ++state_->externalWork;
}

void RunLoop::endExternalWork() {
    {
        std::lock_guard lock(state_->mutex);
        --state_->externalWork;
        ++state_->externalGeneration;
    }
    state_->arrived.notify_all();
    wake();
}

std::optional<double> RunLoop::nextDue(const Mode& mode) const {
    auto& st = *state_;
    if (mode.isDefault() && (!st.inputEvents.empty() || st.crossThreadWaiting())) return now();
    return st.firstDue(mode);
}

bool RunLoop::hasDueWork(const Mode& mode) const {
    auto due = nextDue(mode);
    return due && *due <= now();
}

bool RunLoop::anythingPending(const Mode& mode) const {
    auto& st = *state_;
    if (st.firstDue(mode)) return true;
    if (!mode.isDefault()) return false;
    if (!st.inputEvents.empty()) return true;
    std::lock_guard lock(st.mutex);
    return !st.crossThread.empty() || st.externalWork > 0;
}

void RunLoop::runSources(const Mode& mode) {
    auto& st = *state_;
    {
        std::vector<std::function<void()>> cross;
        {
            std::lock_guard lock(st.mutex);
            cross.swap(st.crossThread);
        }
        double t = now();
        for (auto& work : cross) {
            State::Source source;
            source.work = std::move(work);
            st.sources.emplace(State::Key{t, st.nextSeq++}, std::move(source));
        }
    }

    const double began = now();
    const std::uint64_t limit = st.nextSeq;
    std::vector<State::Key> due;
    for (const auto& [key, source] : st.sources) {
        if (key.first > began) break;
        if (key.second < limit && State::matches(source, mode)) due.push_back(key);
    }
    for (const auto& key : due) {
        auto it = st.sources.find(key);
        if (it == st.sources.end()) continue;   // cancelled, or run by a nested turn
        State::Source source = std::move(it->second);
        st.sources.erase(it);
        if (auto timer = source.timer) {
            if (timer->repeats_) {
                // The next fire at t0 + k * interval, skipping fires already missed.
                double t = now();
                do {
                    ++timer->fired_;
                    timer->due_ = timer->start_ + double(timer->fired_ + 1) * timer->interval_;
                } while (timer->due_ <= t);
                scheduleTimerFire(timer);
            } else {
                timer->valid_ = false;
            }
            auto fire = timer->fire_;
            if (!timer->repeats_) timer->fire_ = {};
            if (fire) fire(*timer);
            continue;
        }
        std::shared_ptr<const void> guard;
        if (source.guarded) {
            guard = source.alive.lock();
            if (!guard) continue;
        }
        source.work();
    }
}

void RunLoop::runOneTurn(const Mode& mode) {
    assert(isLoopThread());
    auto& st = *state_;
    // Objects kept alive before the outermost turn go with it; a nested turn
    // drains only what it added.
    const size_t poolStart = st.depth == 0 ? 0 : st.pool.size();
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depthGuard(st.depth);

    runSources(mode);

    if (mode.isDefault()) {
        for (size_t n = st.inputEvents.size(); n > 0 && !st.inputEvents.empty(); --n) {
            auto event = std::move(st.inputEvents.front());
            st.inputEvents.pop_front();
            event();
        }
    }

    auto observers = st.observers->list;   // a snapshot: removals are honoured, additions wait
    for (const auto& observer : observers)
        if (!observer->removed) observer->run();
    observers.clear();

    while (st.pool.size() > poolStart) {
        std::vector<std::shared_ptr<const void>> drained(std::make_move_iterator(st.pool.begin() + poolStart),
                                                         std::make_move_iterator(st.pool.end()));
        st.pool.resize(poolStart);
        drained.clear();   // may keep more alive; drained in the next round
    }
}

std::chrono::steady_clock::time_point RunLoop::realWaitDeadline(double timeout) const { return steadyAfter(timeout); }

void RunLoop::waitForWork(const Mode& mode, double deadline, std::chrono::steady_clock::time_point realDeadline) {
    auto& st = *state_;
    double wakeAt = deadline;
    if (auto due = st.firstDue(mode)) wakeAt = std::min(wakeAt, *due);
    std::unique_lock lock(st.mutex);
    const std::uint64_t generation = st.externalGeneration;
    auto arrived = [&] { return mode.isDefault() && (!st.crossThread.empty() || st.externalGeneration != generation); };
    if (arrived()) return;
    auto until = std::min(realDeadline, steadyAfter(wakeAt - now()));
    st.arrived.wait_until(lock, until, arrived);
}

bool RunLoop::runOnce(const Mode& mode) {
    const auto realDeadline = realWaitDeadline(std::numeric_limits<double>::infinity());
    while (!hasDueWork(mode)) {
        if (!anythingPending(mode) || std::chrono::steady_clock::now() >= realDeadline) return false;
        waitForWork(mode, std::numeric_limits<double>::infinity(), realDeadline);
    }
    runOneTurn(mode);
    return true;
}

bool RunLoop::runUntil(std::function<bool()> done, double timeout, const Mode& mode) {
    const double deadline = now() + timeout;
    const auto realDeadline = realWaitDeadline(timeout);
    while (!done()) {
        if (hasDueWork(mode)) {
            runOneTurn(mode);
            continue;
        }
        if (now() >= deadline || std::chrono::steady_clock::now() >= realDeadline) return false;
        waitForWork(mode, deadline, realDeadline);
    }
    return true;
}

// ---- VirtualRunLoop -------------------------------------------------------

VirtualRunLoop::VirtualRunLoop(double start) : now_(start) {}

std::chrono::steady_clock::time_point VirtualRunLoop::realWaitDeadline(double) const {
    return steadyAfter(realWaitLimit_);
}

void VirtualRunLoop::waitForWork(const Mode& mode, double deadline, std::chrono::steady_clock::time_point realDeadline) {
    auto& st = state();
    if (mode.isDefault()) {
        // Work of other threads comes first: the clock stands still until it
        // has posted back or the real wait limit passes.
        std::unique_lock lock(st.mutex);
        if (!st.crossThread.empty()) return;
        if (st.externalWork > 0) {
            bool settled = st.arrived.wait_until(lock, realDeadline,
                                                 [&] { return !st.crossThread.empty() || st.externalWork == 0; });
            if (!settled) {
                if (std::isfinite(deadline)) now_ = std::max(now_, deadline);
                return;
            }
            if (!st.crossThread.empty()) return;
        }
    }
    auto due = st.firstDue(mode);
    if (due && *due < deadline)
        now_ = std::max(now_, *due);
    else if (std::isfinite(deadline))
        now_ = std::max(now_, deadline);
}

void VirtualRunLoop::advanceBy(double seconds) {
    const double target = now_ + std::max(0.0, seconds);
    size_t turnsAtInstant = 0;
    for (;;) {
        auto due = nextDue();
        if (!due || *due > target) break;
        double t = std::max(*due, now_);
        if (t > now_) {
            now_ = t;
            turnsAtInstant = 0;
        } else if (++turnsAtInstant > kTurnsPerInstant) {
            break;
        }
        runOneTurn();
    }
    now_ = target;
}

size_t VirtualRunLoop::runUntilIdle(size_t cap) {
    size_t turns = 0;
    while (turns < cap && hasDueWork()) {
        runOneTurn();
        ++turns;
    }
    return turns;
}

Date now() {
    return Date{hasContext() ? context().runLoop().now() : systemSeconds()};
}

}  // namespace platform
