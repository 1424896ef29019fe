#include "shell/lock_gate.hpp"

#include "platform/foundation/run_loop.hpp"

namespace shell {

void LockGate::run(std::function<void()> action) {
    if (held_.empty() && !lockShown_()) return action();
    held_.push_back(std::move(action));
    if (watch_.isActive()) return;
    // Checked at the end of every turn, as the lock screens dismiss themselves in their own ways.
    // It stays registered once made: removing it from inside its own call is not allowed.
    watch_ = platform::RunLoop::main().addTurnObserver(platform::TurnPhase::BeforeWaiting, 1000,
                                                       [this] { releaseIfUnlocked(); });
}

void LockGate::releaseIfUnlocked() {
    // An action may bring a lock back: what follows it then waits once more.
    while (!held_.empty() && !lockShown_()) {
        std::function<void()> action = std::move(held_.front());
        held_.erase(held_.begin());
        action();
    }
}

}  // namespace shell
