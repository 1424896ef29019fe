/*
 * Keeps observers in a list that post filters into a snapshot and then calls one by one. Tokens
 * reach the list through a weak pointer and an id, so they may be released during a delivery or
 * after the centre is gone.
 */
#include "platform/foundation/notification_center.hpp"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "platform/foundation/platform_context.hpp"

namespace platform {

struct NotificationCenter::State {
    struct Observer {
        std::uint64_t id;
        std::string name;
        const void* object;
        std::function<void(const Notification&)> run;
        // Tells a delivery already under way to skip this observer, which its snapshot still
        // holds.
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers;   // registration order
    // Ids are not reused, so an old token cannot remove a newer observer.
    std::uint64_t nextId = 1;
};

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()), thread_(std::this_thread::get_id()) {}

NotificationCenter::~NotificationCenter() {
    // Observers' captures may hold tokens of this centre; let them go while it is whole.
    auto observers = std::move(state_->observers);
    // Tokens released by the next line look themselves up in this list; being empty, it gives them
    // nothing to erase.
    state_->observers.clear();
    observers.clear();
}

NotificationCenter& NotificationCenter::defaultCenter() { return context().notificationCenter(); }

ObserverToken NotificationCenter::observe(std::string name, const void* object,
                                          std::function<void(const Notification&)> observer) {
    assert(std::this_thread::get_id() == thread_);
    auto& st = *state_;
    std::uint64_t id = st.nextId++;
    st.observers.push_back(std::make_shared<State::Observer>(State::Observer{id, std::move(name), object, std::move(observer)}));
    std::weak_ptr<State> weakState = state_;
    return ObserverToken([weakState, id] {
        auto state = weakState.lock();
        if (!state) return;
        auto& list = state->observers;
        auto it = std::find_if(list.begin(), list.end(), [id](const auto& o) { return o->id == id; });
        if (it == list.end()) return;
        // Also delays destroying the callback until after the erase, since its captures may
        // release other tokens and change the list again.
        auto doomed = *it;   // a running delivery may still hold it
        doomed->removed = true;
        list.erase(it);
    });
}

void NotificationCenter::post(std::string_view name, const void* object, Dict userInfo, std::any payload) {
    assert(std::this_thread::get_id() == thread_);
    std::vector<std::shared_ptr<State::Observer>> targets;
    for (const auto& observer : state_->observers)
        if (observer->name == name && (observer->object == nullptr || observer->object == object))
            targets.push_back(observer);
    // Holds references to post's own parameters and the caller's name, so an observer must copy
    // what it wants to keep.
    const Notification notification{name, object, userInfo, payload};
    for (const auto& observer : targets)
        if (!observer->removed) observer->run(notification);
}

}  // namespace platform
