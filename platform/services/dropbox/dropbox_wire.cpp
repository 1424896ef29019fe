#include "platform/services/dropbox/dropbox_wire.hpp"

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
    const std::string ascii = arg.dump(-1, ' ', true);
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
        if (inner == level->end()) break;
        level = &*inner;
    }
    return tags;
}

std::optional<double> retryAfter(const HttpResponse& response) {
    const std::string header = response.header("retry-after");
    if (!header.empty()) {
        char* end = nullptr;
        const double seconds = std::strtod(header.c_str(), &end);
        if (end != header.c_str() && *end == '\0' && seconds >= 0) return seconds;
    }
    const auto body = json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const auto& e = body["error"];
        if (e.contains("retry_after") && e["retry_after"].is_number()) return e["retry_after"].get<double>();
    }
    return std::nullopt;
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
    const auto body = json::parse(response.body, nullptr, false);
    const bool structured = body.is_object() && body.contains("error");
    if (response.status == 409 && structured) {
        error.kind = DbxError::Route;
        error.routeTag = tagPath(body["error"]);
        if (error.routeTag.empty() && body.contains("error_summary") && body["error_summary"].is_string()) {
            // No tagged value: fall back on the summary, without its trailing "/..." noise.
            std::string summary = body["error_summary"];
            while (!summary.empty() && (summary.back() == '.' || summary.back() == '/')) summary.pop_back();
            error.routeTag = summary;
        }
        error.summary = body.value("error_summary", error.routeTag);
        return error;
    }
    error.kind = DbxError::Http;
    if (response.status == 429 || response.status == 503) error.retryAfter = retryAfter(response);
    if (structured && body.contains("error_summary") && body["error_summary"].is_string()) {
        error.summary = body["error_summary"];
    } else if (!response.body.empty() && response.body.size() < 2000) {
        error.summary = response.body;
    } else {
        error.summary = "HTTP status " + std::to_string(response.status);
    }
    if (error.kind == DbxError::Http && response.status >= 500 && response.header("retry-after").size())
        error.retryAfter = retryAfter(response);
    return error;
}

}  // namespace platform::dropbox_wire
