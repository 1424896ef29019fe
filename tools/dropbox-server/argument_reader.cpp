/*
 * Turns the fields of one JSON argument into typed values, or into one text that says what is
 * wrong with them. Readers of a top-level field fetch it through present(), check its type with
 * expect() and then apply their own bounds; a refusal goes through fail(). Since present() yields
 * null once a failure is recorded, later readers fall through to their defaults. The order in
 * which a handler calls the readers therefore decides which of several bad fields is reported.
 */
#include "tools/dropbox-server/argument_reader.hpp"

#include <ctime>

#include "tools/dropbox-server/server_tree.hpp"

namespace tools {

using json = nlohmann::json;

namespace {

// A number is shown with its value, as in "number 2.5", because the type name alone would not tell
// why an integer field refused it.
std::string described(const json& value) {
    return value.is_number() ? "number " + value.dump() : std::string(value.type_name());
}

}  // namespace

// The pointer leads into the caller's argument, which this class holds by reference only, so the
// argument must outlive the reader and stay unchanged.
const json* ArgumentReader::present(std::string_view field) const {
    if (failed()) return nullptr;
    const auto it = argument_.find(field);
    if (it == argument_.end() || it->is_null()) return nullptr;
    return &*it;
}

bool ArgumentReader::expect(std::string_view label, const json& value, bool ok, std::string_view expected) {
    if (!ok) fail(std::string(label) + ": expected " + std::string(expected) + ", got " + described(value));
    return ok;
}

void ArgumentReader::fail(std::string reason) {
    if (!failure_) failure_ = std::move(reason);
}

bool ArgumentReader::lengthWithin(std::string_view label, const std::string& text, std::size_t minLength,
                                  std::size_t maxLength) {
    if (text.size() >= minLength && text.size() <= maxLength) return true;
    // Three wordings: no upper bound gives "at least 1", equal bounds give "64", and two different
    // bounds give "1 to 10".
    const std::string bound = maxLength == std::string::npos ? "at least " + std::to_string(minLength)
                              : minLength == maxLength      ? std::to_string(minLength)
                                                            : std::to_string(minLength) + " to " + std::to_string(maxLength);
    fail(std::string(label) + ": must be " + bound + " characters long, not " + std::to_string(text.size()));
    return false;
}

std::string ArgumentReader::requiredString(std::string_view field, std::size_t minLength) {
    if (failed()) return {};
    const json* value = present(field);
    if (!value) {
        fail("missing required field '" + std::string(field) + "'");
        return {};
    }
    if (!expect(field, *value, value->is_string(), "string")) return {};
    std::string text = value->get<std::string>();
    if (!lengthWithin(field, text, minLength, std::string::npos)) return {};
    return text;
}

std::optional<std::string> ArgumentReader::optionalString(std::string_view field, std::size_t minLength,
                                                          std::size_t maxLength) {
    const json* value = present(field);
    if (!value || !expect(field, *value, value->is_string(), "string")) return std::nullopt;
    std::string text = value->get<std::string>();
    if (!lengthWithin(field, text, minLength, maxLength)) return std::nullopt;
    return text;
}

bool ArgumentReader::isRev(const std::string& text) const {
    if (text.size() < 9) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> ArgumentReader::optionalRev(std::string_view field) {
    std::optional<std::string> rev = optionalString(field);
    if (rev && !isRev(*rev)) {
        fail(std::string(field) + ": '" + *rev + "' did not match pattern '[0-9a-f]+' of at least 9 characters");
        return std::nullopt;
    }
    return rev;
}

bool ArgumentReader::boolean(std::string_view field, bool fallback) {
    const json* value = present(field);
    if (!value || !expect(field, *value, value->is_boolean(), "boolean")) return fallback;
    return value->get<bool>();
}

std::optional<std::uint32_t> ArgumentReader::optionalUInt32(std::string_view field, std::uint32_t min, std::uint32_t max) {
    const json* value = present(field);
    // 1e300 and 2.5 are numbers, but not whole ones; a whole number is read as one of the integer kinds.
    if (!value || !expect(field, *value, value->is_number_integer(), "integer")) return std::nullopt;
    // The two integer kinds are compared apart. An unsigned value of 2^63 or more would turn
    // negative if read as signed, and -1 would turn into a huge number if read as unsigned; either
    // could then land on the wrong side of a bound.
    const bool inRange = value->is_number_unsigned() ? value->get<std::uint64_t>() >= min && value->get<std::uint64_t>() <= max
                                                     : value->get<std::int64_t>() >= static_cast<std::int64_t>(min) &&
                                                           value->get<std::int64_t>() <= static_cast<std::int64_t>(max);
    if (!inRange) {
        fail(std::string(field) + ": value must be between " + std::to_string(min) + " and " + std::to_string(max));
        return std::nullopt;
    }
    // Within 32 bits by now, so reading an unsigned value as signed gives the same number.
    return static_cast<std::uint32_t>(value->get<std::int64_t>());
}

std::optional<std::int64_t> ArgumentReader::optionalTimestamp(std::string_view field) {
    const json* value = present(field);
    if (!value || !expect(field, *value, value->is_string(), "timestamp string")) return std::nullopt;
    const std::string text = value->get<std::string>();
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    // strptime takes one-digit fields and days past the month's end; only the exact form reads back the same.
    if (end && !*end) {
        // timegm takes the fields as UTC; mktime would apply the machine's time zone.
        const auto seconds = static_cast<std::int64_t>(timegm(&tm));
        if (ServerTree::formatDate(seconds) == text) return seconds;
    }
    fail(std::string(field) + ": time data '" + text + "' does not match format '%Y-%m-%dT%H:%M:%SZ'");
    return std::nullopt;
}

std::optional<ArgumentReader::Tagged> ArgumentReader::optionalUnion(std::string_view field) {
    const json* value = present(field);
    if (!value || !expect(field, *value, value->is_string() || value->is_object(), "union tag or object")) return std::nullopt;
    // The short form carries no value of its own. The null object is how unionRev() notices that a
    // tag which needs a revision came without one.
    if (value->is_string()) return Tagged{value->get<std::string>(), nullptr};
    const auto tag = value->find(".tag");
    if (tag == value->end()) {
        fail(std::string(field) + ": missing '.tag' key");
        return std::nullopt;
    }
    if (!expect(std::string(field) + ".tag", *tag, tag->is_string(), "string")) return std::nullopt;
    // The object pointer leads into the argument too, so a Tagged is only good while the argument
    // lives.
    return Tagged{tag->get<std::string>(), value};
}

// For the field "mode" and the value {".tag": "update", "update": "0123456789"} the label is
// "mode.update" and the result "0123456789". A failure gives an empty string and a recorded
// reason, so the result counts only if failed() is false.
std::string ArgumentReader::unionRev(std::string_view field, const Tagged& tagged) {
    const std::string label = std::string(field) + "." + tagged.tag;
    if (failed()) return {};
    if (!tagged.object) {
        fail(label + ": missing required field");
        return {};
    }
    const auto member = tagged.object->find(tagged.tag);
    if (member == tagged.object->end() || member->is_null()) {
        fail(label + ": missing required field");
        return {};
    }
    if (!expect(label, *member, member->is_string(), "string")) return {};
    std::string rev = member->get<std::string>();
    if (!isRev(rev)) {
        fail(label + ": '" + rev + "' did not match pattern '[0-9a-f]+' of at least 9 characters");
        return {};
    }
    return rev;
}

}  // namespace tools
