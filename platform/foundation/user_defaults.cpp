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

namespace platform {

namespace {

constexpr double kSaveDelay = 1.0;
constexpr std::string_view kSaveSelector = "synchronize";

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

size_t skipSpace(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// The string's boolValue: spaces, an optional sign and zeros skipped, then
// "Y", "y", "T", "t" or a digit 1-9 is true.
bool stringBool(std::u16string_view s) {
    size_t i = skipSpace(s);
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    while (i < s.size() && s[i] == u'0') ++i;
    if (i == s.size()) return false;
    char16_t c = s[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// The string's integerValue: the leading integer, saturated; 0 when there is none.
std::int64_t stringInteger(std::u16string_view s) {
    size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    std::int64_t value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        int digit = s[i] - u'0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The string's doubleValue: the leading decimal number; 0 when there is none.
double stringReal(std::u16string_view s) {
    size_t i = skipSpace(s);
    std::string ascii;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += char(s[i++]);
    if (i >= s.size() || !(isDigit(s[i]) || s[i] == u'.')) return 0;   // no "inf" or "nan"
    for (; i < s.size() && s[i] < 0x80; ++i) ascii += char(s[i]);
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    double value = 0;
    auto [end, ec] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) return ascii[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return ec == std::errc() ? value : 0;
}

std::int64_t truncated(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

UserDefaults& UserDefaults::standard() { return context().defaults(); }

UserDefaults::UserDefaults(std::string filePath) : filePath_(std::move(filePath)) { load(); }

UserDefaults::~UserDefaults() = default;   // alive_ going away drops the pending save

void UserDefaults::load() {
    if (filePath_.empty() || !FileManager().stat(filePath_, true).exists) return;
    FileManager files;
    auto bytes = files.read(filePath_);
    std::optional<Value> value = bytes ? unarchive(*bytes) : std::nullopt;
    if (value && value->asDict()) {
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

bool UserDefaults::boolean(std::string_view key) const {
    auto v = object(key);
    if (!v) return false;
    if (auto b = v->asBool()) return *b;
    if (v->isNumber()) return *v->asReal() != 0;
    if (auto s = v->asString()) return stringBool(*s);
    return false;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
    auto v = object(key);
    if (!v) return 0;
    if (auto i = v->asInteger()) return *i;
    if (auto d = v->asReal()) return truncated(*d);
    if (auto s = v->asString()) return stringInteger(*s);
    return 0;
}

double UserDefaults::real(std::string_view key) const {
    auto v = object(key);
    if (!v) return 0;
    if (auto d = v->asReal()) return *d;
    if (auto s = v->asString()) return stringReal(*s);
    return 0;
}

std::optional<std::u16string> UserDefaults::string(std::string_view key) const {
    auto v = object(key);
    if (!v) return std::nullopt;
    if (auto s = v->asString()) return *s;
    if (auto b = v->asBool()) return *b ? u"1" : u"0";
    if (auto i = v->asInteger()) return u16(std::to_string(*i));
    if (auto d = v->asReal()) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        return u16(std::string_view(buf, size_t(end - buf)));
    }
    return std::nullopt;
}

std::optional<Array> UserDefaults::array(std::string_view key) const {
    auto v = object(key);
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
    if (it == stored_.end()) return;
    stored_.erase(it);
    changed();
}

void UserDefaults::changed() {
    dirty_ = true;
    if (!hasContext()) return;
    if (!filePath_.empty()) {
        RunLoop& loop = RunLoop::main();
        loop.cancelPerforms(this, kSaveSelector);
        loop.performAfter(kSaveDelay, PerformKey{this, kSaveSelector}, [this] { synchronize(); }, alive_);
    }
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
        return false;
    }
    dirty_ = false;
    if (hasContext()) RunLoop::main().cancelPerforms(this, kSaveSelector);
    return true;
}

Dict UserDefaults::dictionaryRepresentation() const {
    Dict all = registered_;
    for (const auto& [key, value] : stored_) all.insert_or_assign(key, value);
    return all;
}

}  // namespace platform
