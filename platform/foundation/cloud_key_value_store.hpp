#pragma once
// The cloud key-value store and the defaults mirrored into it.
//
// The store is a JSON file (Library/Application Support/CloudKVS.json); two containers
// pointing at one file play two devices. synchronize() merges: this store's own changes
// since the last synchronize are written over the file's values, and keys that another
// store changed in the file are taken over and announced as an external change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

class UserDefaults;

inline constexpr std::string_view NSUbiquitousKeyValueStoreDidChangeExternallyNotification =
    "NSUbiquitousKeyValueStoreDidChangeExternallyNotification";
inline constexpr std::string_view NSUbiquitousKeyValueStoreChangeReasonKey = "NSUbiquitousKeyValueStoreChangeReasonKey";
inline constexpr std::string_view NSUbiquitousKeyValueStoreChangedKeysKey = "NSUbiquitousKeyValueStoreChangedKeysKey";
inline constexpr std::int64_t NSUbiquitousKeyValueStoreServerChange = 0;

class CloudKeyValueStore {
public:
    static CloudKeyValueStore& defaultStore();   // context().cloudStore()

    // filePath empty: in memory only.
    explicit CloudKeyValueStore(std::string filePath = {});
    ~CloudKeyValueStore();
    CloudKeyValueStore(const CloudKeyValueStore&) = delete;
    CloudKeyValueStore& operator=(const CloudKeyValueStore&) = delete;

    std::optional<Value> object(std::string_view) const;
    void set(std::string_view, Value);   // a null value removes the key
    void remove(std::string_view);
    bool synchronize();                  // false when the file could not be read or written

    // External changes are announced only after this, on a later turn of the main loop, with
    // this store as the object; userInfo holds the reason (server change) and the changed keys.
    void startChangeNotifications();
    // Another device changed these keys: reloads them from the file and announces them.
    void simulateExternalChange(std::vector<std::string> keys);

private:
    struct State;
    void announce(std::vector<std::string> keys);

    std::string filePath_;
    std::unique_ptr<State> state_;
    bool notifying_ = false;
    LifetimeToken alive_;   // guards the posted announcements
};

// The user defaults mirrored into the cloud store. Externally changed keys are copied
// into the defaults (on main).
class CloudMirroredDefaults {
public:
    CloudMirroredDefaults(UserDefaults&, CloudKeyValueStore&);

    std::optional<Value> read(std::string_view);   // the cloud value, else the local one, copied into the cloud
    void write(std::string_view, Value);           // both stores
    bool synchronize();                            // both stores; false when either failed

private:
    UserDefaults& defaults_;
    CloudKeyValueStore& cloud_;
    ObserverToken externalChanges_;
};

}  // namespace platform
