/*
 * Keeps key-value data in memory and merges it with a file that other stores may also write. Local
 * changes take effect at once and are queued until synchronize() rereads the file, applies them
 * over it and writes the result. Keys changed by another store are then announced on the main run
 * loop, where the defaults mirror picks them up and copies their values into the user defaults.
 * The mirror itself writes to both stores and prefers the cloud value when reading.
 */
#include "platform/foundation/cloud_key_value_store.hpp"

#include <map>

#include "platform/foundation/archive.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace platform {

// For a store with a file, values equals base with pending applied. Comparing the file with base
// shows what others changed, and pending shows what this store must write.
struct CloudKeyValueStore::State {
    Dict values;   // what this device sees
    Dict base;     // the file as this store last read or wrote it
    std::map<std::string, std::optional<Value>, std::less<>> pending;   // own changes since then; nullopt removes
};

namespace {

enum class FileRead { Ok, Missing, Unreadable };

// Fills out only on Ok. Missing is kept apart from Unreadable because a missing file may be
// created, whereas an unreadable one must not be overwritten.
FileRead readStore(const std::string& file, Dict& out) {
    FileManager files;
    if (!files.stat(file, true).exists) return FileRead::Missing;
    auto bytes = files.read(file);
    std::optional<Value> value = bytes ? unarchive(*bytes) : std::nullopt;
    if (!value || !value->asDict()) return FileRead::Unreadable;
    out = *value->asDict();
    return FileRead::Ok;
}

}  // namespace

CloudKeyValueStore& CloudKeyValueStore::defaultStore() { return context().cloudStore(); }

CloudKeyValueStore::CloudKeyValueStore(std::string filePath)
    : filePath_(std::move(filePath)), state_(std::make_unique<State>()) {
    if (filePath_.empty()) return;
    if (readStore(filePath_, state_->values) == FileRead::Unreadable) {
        // Keep what cannot be read instead of synchronizing over it.
        std::string aside = filePath_ + ".unreadable";
        // An earlier file set aside under this name is given up for the newer one.
        FileManager files;
        (void)files.remove(aside);
        (void)files.move(filePath_, aside);
        systemLog(u16("The cloud store " + filePath_ + " cannot be read; it was moved to " + aside + "."));
    }
    state_->base = state_->values;
}

CloudKeyValueStore::~CloudKeyValueStore() = default;

std::optional<Value> CloudKeyValueStore::object(std::string_view key) const {
    auto it = state_->values.find(key);
    if (it == state_->values.end()) return std::nullopt;
    return it->second;
}

void CloudKeyValueStore::set(std::string_view key, Value value) {
    if (value.isNull()) return remove(key);
    state_->values.insert_or_assign(std::string(key), value);
    state_->pending.insert_or_assign(std::string(key), std::move(value));
}

void CloudKeyValueStore::remove(std::string_view key) {
    if (auto it = state_->values.find(key); it != state_->values.end()) state_->values.erase(it);
    // Recorded even when this store doesn't hold the key, since the file may have gained it from
    // another store.
    state_->pending.insert_or_assign(std::string(key), std::nullopt);
}

bool CloudKeyValueStore::synchronize() {
    if (filePath_.empty()) {
        // Without a file there is nothing to merge, and the queue would just grow.
        state_->pending.clear();
        return true;
    }
    Dict file;
    if (readStore(filePath_, file) == FileRead::Unreadable) {
        systemLog(u16("The cloud store " + filePath_ + " cannot be read; not synchronized."));
        return false;
    }
    // Keys another store changed since we last saw the file; our own changes win.
    std::vector<std::string> external;
    // Skips keys with a queued change of our own, since the merge overrides the file's value for
    // them.
    auto note = [&](const std::string& key) {
        if (!state_->pending.count(key)) external.push_back(key);
    };
    for (const auto& [key, value] : file) {
        auto it = state_->base.find(key);
        if (it == state_->base.end() || !(it->second == value)) note(key);
    }
    // The first loop sees only keys present in the file; this one finds those another store
    // removed.
    for (const auto& [key, value] : state_->base)
        if (!file.count(key)) note(key);

    // Starts from the file, not from values, so that other stores' changes survive. With base {a:
    // 1}, file {a: 2, b: 5} and pending {a: 3}, the result is {a: 3, b: 5} and only b is
    // announced.
    Dict merged = file;
    for (const auto& [key, value] : state_->pending) {
        if (value) merged.insert_or_assign(key, *value);
        else if (auto it = merged.find(key); it != merged.end()) merged.erase(it);
    }
    FileManager files;
    std::string folder = path::deletingLastComponent(filePath_);
    if (!folder.empty() && !files.stat(folder, true).exists) (void)files.createDirectory(folder, true);
    if (auto written = files.writeAtomically(filePath_, archive(Value(merged))); !written) {
        systemLog(u"The cloud store cannot be saved: " + written.error().localizedDescription);
        return false;
    }
    // Updated only after a successful write. The earlier failure returns leave values, base and
    // pending as they were, so the next synchronize() tries the same changes again.
    state_->values = merged;
    state_->base = std::move(merged);
    state_->pending.clear();
    if (!external.empty()) announce(std::move(external));
    return true;
}

void CloudKeyValueStore::startChangeNotifications() { notifying_ = true; }

void CloudKeyValueStore::simulateExternalChange(std::vector<std::string> keys) {
    // When the file is missing or unreadable, or there is none, the stored values stay as they
    // are, but the keys are still announced.
    Dict file;
    if (!filePath_.empty() && readStore(filePath_, file) == FileRead::Ok) {
        for (const auto& key : keys) {
            auto it = file.find(key);
            if (it != file.end()) {
                state_->values.insert_or_assign(key, it->second);
                state_->base.insert_or_assign(key, it->second);
            } else {
                if (auto v = state_->values.find(key); v != state_->values.end()) state_->values.erase(v);
                if (auto b = state_->base.find(key); b != state_->base.end()) state_->base.erase(b);
            }
            // The file's state wins here, unlike in synchronize(): a queued change to the key is
            // dropped, or the next synchronize() would write it back.
            if (auto p = state_->pending.find(key); p != state_->pending.end()) state_->pending.erase(p);
        }
    }
    announce(std::move(keys));
}

void CloudKeyValueStore::announce(std::vector<std::string> keys) {
    // Announcements made before notifications are started are dropped, not held for later.
    if (!notifying_ || !hasContext()) return;
    auto alive = alive_.watch();
    RunLoop::main().post([this, alive, keys = std::move(keys)] {
        // The store may be destroyed before the posted task runs, so this check must come before
        // any use of this.
        if (alive.expired()) return;
        Array names;
        names.reserve(keys.size());
        for (const auto& key : keys) {
            std::u16string name = u16(key);
            names.push_back(Value(std::move(name)));
        }
        Dict info;
        info[std::string(NSUbiquitousKeyValueStoreChangeReasonKey)] = Value(NSUbiquitousKeyValueStoreServerChange);
        info[std::string(NSUbiquitousKeyValueStoreChangedKeysKey)] = Value(std::move(names));
        NotificationCenter::defaultCenter().post(NSUbiquitousKeyValueStoreDidChangeExternallyNotification, this,
                                                 std::move(info));
    });
}

CloudMirroredDefaults::CloudMirroredDefaults(UserDefaults& defaults, CloudKeyValueStore& cloud)
    : defaults_(defaults), cloud_(cloud) {
    // Observes this one cloud store only, so another store's announcements don't reach these
    // defaults.
    externalChanges_ = NotificationCenter::defaultCenter().observe(
        std::string(NSUbiquitousKeyValueStoreDidChangeExternallyNotification), &cloud_, [this](const Notification& n) {
            auto keys = n.userInfo.find(NSUbiquitousKeyValueStoreChangedKeysKey);
            if (keys == n.userInfo.end() || !keys->second.asArray()) return;
            for (const Value& key : *keys->second.asArray()) {
                if (!key.asString()) continue;
                std::string name = utf8(*key.asString());
                if (auto value = cloud_.object(name)) defaults_.set(name, std::move(*value));
            }
        });
}

std::optional<Value> CloudMirroredDefaults::read(std::string_view key) {
    if (auto value = cloud_.object(key)) return value;
    auto local = defaults_.object(key);
    // The copy is queued like any other change and reaches the file at the next synchronize().
    if (local) cloud_.set(key, *local);
    return local;
}

void CloudMirroredDefaults::write(std::string_view key, Value value) {
    defaults_.set(key, value);
    cloud_.set(key, std::move(value));
}

bool CloudMirroredDefaults::synchronize() {
    // Both calls run before the results are combined; joining them directly with && would skip the
    // cloud after a local failure.
    bool local = defaults_.synchronize();
    bool cloud = cloud_.synchronize();
    return local && cloud;
}

}  // namespace platform
