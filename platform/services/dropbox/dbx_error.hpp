#pragma once
// The one failure the Dropbox client reports, shaped so that callers can
// branch on it: a transport failure, an HTTP status (with the pause the
// service asked for), a route error by its tag path, a cancelled request, or
// a link that is gone.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

struct DbxError {
    enum Kind {
        Transport,   // no HTTP answer: connection refused or dropped, DNS, TLS, timeout
        Http,        // 400, 429, 5xx and other statuses
        Route,       // 409: the route's own error, `routeTag` holds its tag path
        Cancelled,   // the request was cancelled, or the client reset
        Unlinked,    // no valid token and none to be had: the user must link again
    } kind = Transport;
    int status = 0;                      // HTTP status when there was one
    std::optional<double> retryAfter;    // seconds, from 429 and 503 answers
    std::string routeTag;                // "path/not_found", "path/conflict/folder", "path_lookup/not_found"
    std::string summary;                 // a readable account of the failure (never holds a token)

    // True for a route error whose tag path is `tag` or lies below it ("path/conflict" matches "path/conflict/file").
    bool isRouteError(std::string_view tag) const {
        return kind == Route && routeTag.starts_with(tag) &&
               (routeTag.size() == tag.size() || routeTag[tag.size()] == '/');
    }
};

template <typename T>
class [[nodiscard]] DbxResult {
public:
    DbxResult(T value) : storage_(std::move(value)) {}
    DbxResult(DbxError error) : storage_(std::move(error)) {}

    bool ok() const { return storage_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(storage_); }
    const T& value() const { return std::get<0>(storage_); }
    const T* operator->() const { return &value(); }
    const DbxError& error() const { return std::get<1>(storage_); }

private:
    std::variant<T, DbxError> storage_;
};

}  // namespace platform
