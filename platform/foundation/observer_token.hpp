#pragma once
// Ownership of a registration (a notification observer, a turn observer):
// destroying or resetting the token removes the registration.

#include <functional>
#include <utility>

namespace platform {

class [[nodiscard]] ObserverToken {
public:
    ObserverToken() = default;
    // `remove` must stay safe to call after the registry is gone (capture it weakly).
    explicit ObserverToken(std::function<void()> remove) : remove_(std::move(remove)) {}
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ObserverToken(ObserverToken&& other) noexcept : remove_(std::exchange(other.remove_, {})) {}
    ObserverToken& operator=(ObserverToken&& other) noexcept {
        if (this != &other) {
            reset();
            remove_ = std::exchange(other.remove_, {});
        }
        return *this;
    }
    ~ObserverToken() { reset(); }

    // Removes the registration now; later calls do nothing.
    void reset() {
        if (auto remove = std::exchange(remove_, {})) remove();
    }
    bool isActive() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

}  // namespace platform
