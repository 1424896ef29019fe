/*
 * Reads the settings file once, at construction, and from then on answers from memory, stored
 * values first. Each change that takes effect goes through changed(), which marks the values
 * dirty, restarts the save timer and posts the notification. The timer and direct callers meet in
 * synchronize(), which writes all stored values together.
 */
#include "platform/foundation/user_defaults.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/foundation/archive.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/value_conversions.hpp"

namespace platform {

namespace {

constexpr double kSaveDelay = 1.0;
// With this object's address it names the pending save, so scheduling and cancelling must use the
// same text.
constexpr std::string_view kSaveSelector = "synchronize";

}  // namespace

UserDefaults& UserDefaults::standard() { return context().defaults(); }

UserDefaults::UserDefaults(std::string filePath) : filePath_(std::move(filePath)) { load(); }

UserDefaults::~UserDefaults() = default;   // alive_ going away drops the pending save

void UserDefaults::load() {
    // A file that does not exist is no error: nothing is logged or moved.
    if (filePath_.empty() || !FileManager().stat(filePath_, true).exists) return;
    FileManager files;
    auto bytes = files.read(filePath_);
    // A failed read, a failed unarchive and a root that is no dictionary all lead to the move
    // below.
    std::optional<Value> value = bytes ? unarchive(*bytes) : std::nullopt;
    if (value && value->asDict()) {
        // Assigned without changed(), so loading posts nothing and leaves the values clean.
        stored_ = *value->asDict();
        return;
    }
    // Keep what cannot be read for the user instead of saving over it.
    std::string aside = filePath_ + ".unreadable";
    (void)files.remove(aside);
    auto moved = files.move(filePath_, aside);
    systemLog(u16("The settings file " + filePath_ + " cannot be read" +
                  (moved ? "; it was moved to " + aside : "") + ". Starting with default settings."));
}

void UserDefaults::registerDefaults(const Dict& defaults) {
    for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

std::optional<Value> UserDefaults::object(std::string_view key) const {
    if (auto it = stored_.find(key); it != stored_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

bool UserDefaults::boolean(std::string_view key) const { return boolValue(object(key)); }

std::int64_t UserDefaults::integer(std::string_view key) const { return integerValue(object(key)); }

double UserDefaults::real(std::string_view key) const { return realValue(object(key)); }

std::optional<std::u16string> UserDefaults::string(std::string_view key) const { return stringValue(object(key)); }

std::optional<Array> UserDefaults::array(std::string_view key) const {
    auto v = object(key);
    // A stored value of another type still hides a registered array, and the answer is then
    // nullopt.
    if (!v || !v->asArray()) return std::nullopt;
    return *v->asArray();
}

std::optional<Bytes> UserDefaults::data(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->asData()) return std::nullopt;
    return *v->asData();
}

void UserDefaults::set(std::string_view key, Value value) {
    if (value.isNull()) return remove(key);
    stored_.insert_or_assign(std::string(key), std::move(value));
    changed();
}

void UserDefaults::remove(std::string_view key) {
    auto it = stored_.find(key);
    // A key that is only registered also ends here, without a save or a notification.
    if (it == stored_.end()) return;
    stored_.erase(it);
    changed();
}

void UserDefaults::changed() {
    // Set before the early return, so that without a context a direct synchronize() still writes.
    dirty_ = true;
    if (!hasContext()) return;
    if (!filePath_.empty()) {
        RunLoop& loop = RunLoop::main();
        // Cancelling first makes the delay run from the latest change: changes at 0 and 0.6 s are
        // saved at 1.6 s.
        loop.cancelPerforms(this, kSaveSelector);
        loop.performAfter(kSaveDelay, PerformKey{this, kSaveSelector}, [this] { synchronize(); }, alive_.watch());
    }
    // The value is already in place, so an observer that reads it sees the new one.
    NotificationCenter::defaultCenter().post(NSUserDefaultsDidChangeNotification, this);
}

bool UserDefaults::synchronize() {
    if (!dirty_) return true;
    if (filePath_.empty()) {
        dirty_ = false;
        return true;
    }
    FileManager files;
    std::string folder = path::deletingLastComponent(filePath_);
    if (!folder.empty() && !files.stat(folder, true).exists) (void)files.createDirectory(folder, true);
    Bytes bytes = archive(Value(stored_));
    auto written = files.writeAtomically(filePath_, bytes);
    if (!written) {
        systemLog(u"The settings cannot be saved: " + written.error().localizedDescription);
        // dirty_ stays true, so the next synchronize() tries the write again. No new timer is set
        // here.
        return false;
    }
    dirty_ = false;
    // A direct call leaves the timer pending; its run would find nothing dirty.
    if (hasContext()) RunLoop::main().cancelPerforms(this, kSaveSelector);
    return true;
}

Dict UserDefaults::dictionaryRepresentation() const {
    Dict all = registered_;
    for (const auto& [key, value] : stored_) all.insert_or_assign(key, value);
    return all;
}

}  // namespace platform
