#pragma once
// Synchronous in-process broadcasts, main thread only. Delivery runs in
// registration order over a snapshot taken when the post starts: an observer
// removed during delivery is not called later in it, one added is not called
// for it. Nested posts run depth-first.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

struct Notification {
    std::string_view name;
    const void* object;
    const Dict& userInfo;
    const std::any& payload;   // in-process objects, never persisted
};

class NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The installed context's centre.
    static NotificationCenter& defaultCenter();

    // Observes `name` posted by `object`, or by any sender when `object` is
    // nullptr. Destroying the token stops the observing.
    [[nodiscard]] ObserverToken observe(std::string name, const void* object,
                                        std::function<void(const Notification&)> observer);
    void post(std::string_view name, const void* object = nullptr, Dict userInfo = {}, std::any payload = {});

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread::id thread_;
};

}  // namespace platform
