/*
 * Reads one JSON object field by field without throwing. The typed reads go through field(), which
 * settles absence and type, and they turn its null pointer into a default; fail() keeps the first
 * reason, so a caller can read a whole object and test ok() once. The reader stores a reference,
 * and object() and array() return references into the same JSON, so that JSON must outlive both.
 */
#include "platform/services/dropbox/dropbox_reply_reader.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/date.hpp"

namespace platform {

namespace {

using json = nlohmann::json;

// The fallbacks are function statics because reads return references to them, which must outlast
// the reader.
const json& emptyValue() {
    static const json empty;
    return empty;
}

const json& emptyObject() {
    static const json empty = json::object();
    return empty;
}

const json& emptyArray() {
    static const json empty = json::array();
    return empty;
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

// A reply such as [1] is swapped for an empty object, so field() has an object to search; the "is
// missing" reasons that follow do not displace the one recorded here.
DropboxReplyReader::DropboxReplyReader(const json& object) : object_(object.is_object() ? object : emptyObject()) {
    if (!object.is_object()) fail("the reply is not a JSON object");
}

// An empty text would leave ok() true, so a reason needs words.
void DropboxReplyReader::fail(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
}

const json* DropboxReplyReader::field(std::string_view key, bool required, bool (*is)(const json&), const char* kind) {
    const auto it = object_.find(key);
    // JSON null counts as absent: {"size": null} is reported as missing when the field is
    // required, while {"size": "12"} is a wrong type for a number either way.
    if (it == object_.end() || it->is_null()) {
        if (required) fail(quoted(key) + " is missing");
        return nullptr;
    }
    if (!is(*it)) {
        fail(quoted(key) + " is not " + kind);
        return nullptr;
    }
    return &*it;
}

std::string DropboxReplyReader::string(std::string_view key) {
    const json* value = field(key, true, [](const json& j) { return j.is_string(); }, "a string");
    return value ? value->get<std::string>() : std::string();
}

std::string DropboxReplyReader::nonEmptyString(std::string_view key) {
    std::string value = string(key);
    if (ok() && value.empty()) fail(quoted(key) + " is empty");
    return value;
}

bool DropboxReplyReader::boolean(std::string_view key) {
    const json* value = field(key, true, [](const json& j) { return j.is_boolean(); }, "a boolean");
    return value && value->get<bool>();
}

std::uint64_t DropboxReplyReader::unsignedInteger(std::string_view key) {
    // Negative integers parse as signed, fractions and 1e300 as floating point: neither is a size.
    const json* value = field(key, true, [](const json& j) { return j.is_number_unsigned(); }, "a whole number");
    return value ? value->get<std::uint64_t>() : 0;
}

Date DropboxReplyReader::date(std::string_view key) {
    const std::string text = string(key);
    if (!ok()) return Date{};
    const auto parsed = parseIso8601Utc(text);
    if (!parsed) fail(quoted(key) + " is not a date");
    return parsed.value_or(Date{});
}

const json& DropboxReplyReader::object(std::string_view key) {
    const json* value = field(key, true, [](const json& j) { return j.is_object(); }, "an object");
    // The fallback is null, not {}: a reader made over it refuses it as no object.
    return value ? *value : emptyValue();
}

const json& DropboxReplyReader::array(std::string_view key) {
    const json* value = field(key, true, [](const json& j) { return j.is_array(); }, "an array");
    return value ? *value : emptyArray();
}

std::optional<std::string> DropboxReplyReader::optionalString(std::string_view key) {
    const json* value = field(key, false, [](const json& j) { return j.is_string(); }, "a string");
    if (!value) return std::nullopt;
    return value->get<std::string>();
}

std::optional<double> DropboxReplyReader::optionalNumber(std::string_view key, double min, double max) {
    const json* value = field(key, false, [](const json& j) { return j.is_number(); }, "a number");
    if (!value) return std::nullopt;
    const double number = value->get<double>();
    // NaN compares false with both bounds, so it needs the isfinite test; the bounds themselves
    // pass. As nullopt also means absent, ok() tells the two apart.
    if (!std::isfinite(number) || number < min || number > max) {
        fail(quoted(key) + " is out of range");
        return std::nullopt;
    }
    return number;
}

}  // namespace platform
