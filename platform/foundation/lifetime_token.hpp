#pragma once
// Lets work an object hands out for later (a post to the next turn, a timer, a
// delayed perform, a background task's expiry) tell whether the object is still
// there: the object keeps a LifetimeToken, the work a Watch taken from it, and
// the work does nothing once the owner is gone.

#include <memory>

namespace platform {

class LifetimeToken {
public:
    class Watch {
    public:
        bool expired() const { return alive_.expired(); }
        // The guard RunLoop::performAfter takes.
        operator std::weak_ptr<const void>() const { return alive_; }

    private:
        friend class LifetimeToken;
        explicit Watch(std::weak_ptr<const void> alive) : alive_(std::move(alive)) {}
        std::weak_ptr<const void> alive_;
    };

    LifetimeToken() = default;
    // The token stands for one object: a copy of the owner is not it.
    LifetimeToken(const LifetimeToken&) = delete;
    LifetimeToken& operator=(const LifetimeToken&) = delete;

    Watch watch() const { return Watch(token_); }

private:
    std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

}  // namespace platform
