#pragma once
// The one object that holds the process's platform services. context()
// returns the installed one; the static accessors (RunLoop::main(),
// NotificationCenter::defaultCenter(), UserDefaults::standard(), ...)
// forward to it. Each test builds and installs a fresh one.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/dispatch.hpp"

namespace platform {

class RunLoop;
class NotificationCenter;
class UserDefaults;
class CloudKeyValueStore;
class Pasteboard;
class Bundle;
class Container;

class PlatformContext {
public:
    struct Options {
        std::unique_ptr<RunLoop> runLoop;                 // nullptr: a real-clock RunLoop
        DispatchMode dispatchMode = DispatchMode::Threads;
        std::string containerRoot;                        // empty: Container::defaultRoot()
        std::string resourcesDir;                         // the bundle's folder
        bool persistentSettings = true;                   // false: defaults and cloud store in memory
        std::string cloudStorePath;                       // empty: Application Support/CloudKVS.json
    };

    explicit PlatformContext(Options options);
    ~PlatformContext();   // uninstalls itself
    PlatformContext(const PlatformContext&) = delete;
    PlatformContext& operator=(const PlatformContext&) = delete;

    // Makes this the context of context(); replaces any installed one.
    void install();
    void uninstall();   // only if this one is installed
    bool isInstalled() const;

    RunLoop& runLoop() const { return *runLoop_; }
    NotificationCenter& notificationCenter() const { return *notificationCenter_; }
    Dispatcher& dispatcher() const { return *dispatcher_; }
    Container& container() const { return *container_; }
    Bundle& bundle() const { return *bundle_; }
    UserDefaults& defaults() const { return *defaults_; }
    CloudKeyValueStore& cloudStore() const { return *cloudStore_; }
    Pasteboard& pasteboard() const { return *pasteboard_; }

    // Per-context objects of the upper layers (device profile, application),
    // one per type; context_extensions.hpp lists them all. They are destroyed
    // first, newest first.
    template <typename T>
    T* extension() const {
        for (const auto& slot : extensions_)
            if (slot.key == typeKey<T>()) return static_cast<T*>(slot.object.get());
        return nullptr;
    }
    template <typename T>
    T& setExtension(std::unique_ptr<T> object) {
        removeExtension<T>();
        T& result = *object;
        extensions_.push_back({typeKey<T>(), Erased(object.release(), [](void* p) { delete static_cast<T*>(p); })});
        return result;
    }
    template <typename T>
    void removeExtension() {
        for (auto it = extensions_.begin(); it != extensions_.end(); ++it)
            if (it->key == typeKey<T>()) {
                auto doomed = std::move(*it);   // destroyed after the slot is gone
                extensions_.erase(it);
                return;
            }
    }

private:
    using Erased = std::unique_ptr<void, void (*)(void*)>;
    struct Slot {
        const void* key;
        Erased object;
    };
    template <typename T>
    static const void* typeKey() {
        static const char key = 0;
        return &key;
    }

    // Members go in reverse order after the extensions, while the context is
    // still installed (the installation goes last): background threads are
    // joined first, the run loop and the notification centre go last.
    struct Installation {
        PlatformContext* context;
        ~Installation();
    } installation_{this};
    std::unique_ptr<RunLoop> runLoop_;
    std::unique_ptr<NotificationCenter> notificationCenter_;
    std::unique_ptr<Container> container_;
    std::unique_ptr<Bundle> bundle_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<CloudKeyValueStore> cloudStore_;
    std::unique_ptr<Pasteboard> pasteboard_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::vector<Slot> extensions_;
};

// The installed context; asserts that there is one.
PlatformContext& context();
bool hasContext();

}  // namespace platform
