#pragma once
// What comes from outside the windows (a URL, a file opened with the
// program, an alarm or its answer, a user activity) waits while a lock
// screen stands in any window, and runs, in the order it came, once every
// lock is gone: acting behind the lock would show the documents, or replace
// the window's root and take the lock away with the old one.

#include <functional>
#include <vector>

#include "platform/foundation/observer_token.hpp"

namespace shell {

class LockGate {
public:
    // `lockShown` answers whether a lock screen stands in some window now.
    explicit LockGate(std::function<bool()> lockShown) : lockShown_(std::move(lockShown)) {}

    // Runs `action` now when no lock is shown and nothing waits, else once the locks are gone.
    void run(std::function<void()> action);
    bool isHolding() const { return !held_.empty(); }

private:
    void releaseIfUnlocked();

    std::function<bool()> lockShown_;
    std::vector<std::function<void()>> held_;
    platform::ObserverToken watch_;
};

}  // namespace shell
