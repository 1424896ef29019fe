#pragma once
// Typed reads of the fields of one JSON object of a Dropbox reply. Each read
// checks the field's type (and, for numbers and dates, its range); the first
// field that fails is kept as the reason, and later reads give defaults.
// Nothing here throws, whatever the reply holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/value.hpp"

namespace platform {

class DropboxReplyReader {
public:
    explicit DropboxReplyReader(const nlohmann::json& object);

    bool ok() const { return problem_.empty(); }
    // Why the object was refused, naming the field ("\"has_more\" is not a boolean"); never a value of the reply.
    const std::string& problem() const { return problem_; }
    // Keeps the first reason only.
    void fail(std::string problem);

    // Required fields.
    std::string string(std::string_view key);
    std::string nonEmptyString(std::string_view key);
    bool boolean(std::string_view key);
    std::uint64_t unsignedInteger(std::string_view key);
    Date date(std::string_view key);   // "2015-05-12T15:50:38Z"
    const nlohmann::json& object(std::string_view key);
    const nlohmann::json& array(std::string_view key);

    // Optional fields: absent or null gives nullopt; a value of the wrong type still fails.
    std::optional<std::string> optionalString(std::string_view key);
    // A number in [min, max].
    std::optional<double> optionalNumber(std::string_view key, double min, double max);

private:
    // The field when it is present and satisfies `is`, else a reason naming `kind`.
    const nlohmann::json* field(std::string_view key, bool required, bool (*is)(const nlohmann::json&),
                                const char* kind);

    const nlohmann::json& object_;
    std::string problem_;
};

}  // namespace platform
