#pragma once
// Reads a route's JSON argument field by field, as the service decodes it:
// every field the server uses is type- and range-checked, an absent optional
// field gives its default, and the first failure becomes the reason of the
// plain-text 400 ("limit: expected integer, got string"). After a failure the
// readers return defaults, so a handler reads all its fields and then asks
// failed() once. Included by the server's .cpp files only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tools {

class ArgumentReader {
public:
    // `argument` is the decoded JSON object of the request.
    explicit ArgumentReader(const nlohmann::json& argument) : argument_(argument) {}

    // A string that must be there, of at least `minLength` bytes.
    std::string requiredString(std::string_view field, std::size_t minLength = 0);
    // A string, or nullopt when absent or null; its length in bytes within the bounds.
    std::optional<std::string> optionalString(std::string_view field, std::size_t minLength = 0,
                                              std::size_t maxLength = std::string::npos);
    // A revision: at least 9 lower-case hexadecimal digits.
    std::optional<std::string> optionalRev(std::string_view field);
    bool boolean(std::string_view field, bool fallback);
    // A whole number within [min, max].
    std::optional<std::uint32_t> optionalUInt32(std::string_view field, std::uint32_t min, std::uint32_t max);
    // A date in the service's form "2015-05-12T15:50:38Z", as seconds since 1970 (UTC).
    std::optional<std::int64_t> optionalTimestamp(std::string_view field);

    // A union value: its tag, given alone as a string ("add") or as ".tag" of an
    // object that holds the tag's own value under the tag's name.
    struct Tagged {
        std::string tag;
        const nlohmann::json* object = nullptr;   // the object form, else null
    };
    std::optional<Tagged> optionalUnion(std::string_view field);
    // The revision a union member carries: `tagged.object[tagged.tag]`.
    std::string unionRev(std::string_view field, const Tagged& tagged);

    // A route's own check failed; the first reason stands.
    void fail(std::string reason);
    bool failed() const { return failure_.has_value(); }
    const std::string& reason() const { return *failure_; }

private:
    // The field's value; null when absent or when a failure came first.
    const nlohmann::json* present(std::string_view field) const;
    bool expect(std::string_view label, const nlohmann::json& value, bool ok, std::string_view expected);
    bool lengthWithin(std::string_view label, const std::string& text, std::size_t minLength, std::size_t maxLength);
    bool isRev(const std::string& text) const;

    const nlohmann::json& argument_;
    std::optional<std::string> failure_;
};

}  // namespace tools
