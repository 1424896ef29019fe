#include "platform/services/dropbox/dropbox_wire.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/foundation/text.hpp"

namespace platform::dropbox_wire {

using json = nlohmann::json;

std::string path(std::u16string_view p) {
    if (p.empty() || p == u"/") return "";
    return utf8(p);
}

std::string headerArg(const json& arg) {
    // Text that is not UTF-8 (a damaged local store) is replaced, never thrown.
    const std::string ascii = arg.dump(-1, ' ', true, json::error_handler_t::replace);
    std::string out;
    for (char c : ascii) {
        if (c == 0x7f) {
            out += "\\u007f";
        } else {
            out += c;
        }
    }
    return out;
}

std::string tagPath(const json& error) {
    std::string tags;
    const json* level = &error;
    while (level->is_object()) {
        const auto tag = level->find(".tag");
        if (tag == level->end() || !tag->is_string()) {
            // A struct: follow its one member that is a tagged union.
            const json* next = nullptr;
            for (const auto& [key, value] : level->items())
                if (value.is_object() && value.contains(".tag")) next = &value;
            if (!next) break;
            level = next;
            continue;
        }
        const std::string name = *tag;
        tags += (tags.empty() ? "" : "/") + name;
        const auto inner = level->find(name);
        if (inner != level->end()) {
            level = &*inner;
            continue;
        }
        // A member of a struct type has its fields beside the tag: follow the one that is a
        // tagged union (an upload's UploadWriteFailed and its reason).
        const json* next = nullptr;
        for (const auto& [key, value] : level->items())
            if (key != ".tag" && value.is_object() && value.contains(".tag")) next = &value;
        if (!next) break;
        level = next;
    }
    return tags;
}

namespace {

// The longest pause a reply may ask for: a service that asks for more (or for no finite
// pause at all) still gets retried within the hour.
constexpr double kLongestRetryAfter = 3600;

std::optional<double> pauseOf(double seconds) {
    if (std::isnan(seconds) || seconds < 0) return std::nullopt;
    return std::min(seconds, kLongestRetryAfter);
}

std::optional<std::string> stringField(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<double> retryAfter(const HttpResponse& response) {
    const std::string header = response.header("retry-after");
    if (!header.empty()) {
        char* end = nullptr;
        const double seconds = std::strtod(header.c_str(), &end);
        if (end != header.c_str() && *end == '\0') return pauseOf(seconds);
    }
    const auto body = json::parse(response.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    const auto error = body.find("error");
    if (error == body.end() || !error->is_object()) return std::nullopt;
    const auto seconds = error->find("retry_after");
    if (seconds == error->end() || !seconds->is_number()) return std::nullopt;
    return pauseOf(seconds->get<double>());
}

DbxError errorOf(const HttpResponse& response) {
    DbxError error;
    if (response.cancelled) {
        error.kind = DbxError::Cancelled;
        error.summary = "The request was cancelled.";
        return error;
    }
    if (response.transportFailed) {
        error.kind = DbxError::Transport;
        error.summary = response.transportError;
        return error;
    }
    error.status = response.status;
    // Any JSON at all may come back: read only fields of the expected types.
    const auto body = json::parse(response.body, nullptr, false);
    const bool structured = body.is_object() && body.contains("error");
    const std::optional<std::string> summary = structured ? stringField(body, "error_summary") : std::nullopt;
    if (response.status == 409 && structured) {
        error.kind = DbxError::Route;
        error.routeTag = tagPath(body["error"]);
        if (error.routeTag.empty() && summary) {
            // No tagged value: fall back on the summary, without its trailing "/..." noise.
            std::string tag = *summary;
            while (!tag.empty() && (tag.back() == '.' || tag.back() == '/')) tag.pop_back();
            error.routeTag = tag;
        }
        error.summary = summary.value_or(error.routeTag);
        if (error.summary.empty()) error.summary = "HTTP status 409";
        return error;
    }
    error.kind = DbxError::Http;
    if (response.status == 429 || response.status == 503) error.retryAfter = retryAfter(response);
    if (summary) {
        error.summary = *summary;
    } else if (!response.body.empty() && response.body.size() < 2000) {
        error.summary = response.body;
    } else {
        error.summary = "HTTP status " + std::to_string(response.status);
    }
    if (response.status >= 500 && response.header("retry-after").size()) error.retryAfter = retryAfter(response);
    return error;
}

}  // namespace platform::dropbox_wire
