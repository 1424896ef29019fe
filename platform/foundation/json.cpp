/*
 * Converts in two steps with an nlohmann tree in between. Writing runs toNode and then dumps the
 * tree; reading parses text into a tree and runs fromNode. Both converters recurse once per
 * nesting level, and they share the two tag keys, so a change to how one writes data or dates must
 * be matched in the other. parseJson turns parser exceptions into an Error.
 */
#include "platform/foundation/json.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/foundation/base64.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 512;
constexpr std::string_view kDataKey = "$data";
constexpr std::string_view kDateKey = "$date";

// Kept apart from Json::exception so that parseJson can give nesting its own message.
struct TooDeep {};

Json toNode(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return *value.asBool();
        case Value::Type::Integer: return *value.asInteger();
        case Value::Type::Real: {
            double d = *value.asReal();
            // JSON has no infinity or NaN, so such a real comes back as Null.
            return std::isfinite(d) ? Json(d) : Json(nullptr);
        }
        case Value::Type::String: return utf8(*value.asString());
        case Value::Type::Data: return Json::object({{std::string(kDataKey), base64Encode(*value.asData())}});
        case Value::Type::Date: return Json::object({{std::string(kDateKey), value.asDate()->secondsSince1970}});
        case Value::Type::Array: {
            Json array = Json::array();
            for (const Value& v : *value.asArray()) array.push_back(toNode(v));
            return array;
        }
        case Value::Type::Dict: {
            Json object = Json::object();
            for (const auto& [key, v] : *value.asDict()) object[key] = toNode(v);
            return object;
        }
    }
    return nullptr;
}

Value fromNode(const Json& node) {
    switch (node.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: return Value();
        case Json::value_t::boolean: return Value(node.get<bool>());
        case Json::value_t::number_integer: return Value(static_cast<long long>(node.get<std::int64_t>()));
        case Json::value_t::number_unsigned: {
            auto u = node.get<std::uint64_t>();
            // The parser reports non-negative integers as unsigned, so ordinary ones arrive here
            // and become Integer again. Above the int64 maximum they become Real, with a double's
            // rounding: 18446744073709551615 is read as about 1.8447e19.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<long long>(u));
            return Value(static_cast<double>(u));
        }
        case Json::value_t::number_float: return Value(node.get<double>());
        case Json::value_t::string: return Value(u16(node.get_ref<const std::string&>()));
        // JSON text has no binary type, so parseJson does not reach this case.
        case Json::value_t::binary: return Value(Bytes(node.get_binary().begin(), node.get_binary().end()));
        case Json::value_t::array: {
            Array array;
            array.reserve(node.size());
            for (const Json& element : node) array.push_back(fromNode(element));
            return Value(std::move(array));
        }
        case Json::value_t::object: {
            // A tag counts only when it is the sole key. A value of the wrong type, or base64 that
            // does not decode, falls through to an ordinary Dict, so nothing is lost or rejected.
            if (node.size() == 1) {
                auto it = node.begin();
                // Whole numbers count too: {"$date": 0} gives a Date of 0.0 seconds.
                if (it.key() == kDateKey && it->is_number()) return Value(Date{it->get<double>()});
                if (it.key() == kDataKey && it->is_string()) {
                    if (auto bytes = base64Decode(it->get_ref<const std::string&>())) return Value(std::move(*bytes));
                }
            }
            Dict dict;
            for (auto it = node.begin(); it != node.end(); ++it) dict.emplace(it.key(), fromNode(it.value()));
            return Value(std::move(dict));
        }
    }
    return Value();
}

// Both kinds of failure share this domain and code; only the description tells them apart.
Error jsonError(std::u16string description) {
    return Error{"NSCocoaErrorDomain", 3840, std::move(description), {}};
}

}  // namespace

std::string toJson(const Value& value, bool pretty) {
    return toNode(value).dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

Result<Value> parseJson(std::string_view text) {
    try {
        // The depth check keeps hostile input from exhausting the stack when it is converted.
        Json node = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            // Throwing leaves the parser at once, so 600 opening brackets are reported as too deep
            // before their missing ends are noticed.
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
        // Runs only after the whole text has passed the depth check, which bounds its recursion.
        return fromNode(node);
    } catch (const TooDeep&) {
        return jsonError(u"The JSON text is nested too deeply.");
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        return jsonError(u"The JSON text is not valid: " + u16(what));
    }
}

}  // namespace platform
