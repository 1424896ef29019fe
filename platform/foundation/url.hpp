#pragma once
// URLs as the system handles them: parsed into their parts (kept as written,
// percent escapes intact), with the path decoded on request.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Url {
    // RFC 3986 syntax: [scheme ":"] ["//" [user "@"] host [":" port]] path ["?" query] ["#" fragment].
    // nullopt for characters a URL cannot hold (spaces, controls, non-ASCII,
    // a "%" not followed by two hex digits) or a bad scheme or port.
    static std::optional<Url> parse(std::string_view text);
    // "file://" + the percent-encoded absolute path.
    static Url file(std::string path);

    std::string scheme, host, absoluteString, rawQuery;
    std::string rawPath, fragment;   // as written; fragment without "#"
    std::optional<int> port;

    bool isFile() const;   // scheme "file", any case
    // The decoded path without a trailing "/" (except the root "/");
    // escapes that do not decode to UTF-8 are kept as written.
    std::string path() const;
    // The decoded components of the path; "/" first when the path is
    // absolute, as the platform's URLs answered ("x://open/a/b" -> "/", "a", "b").
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;   // "" when the path is empty; "/" for the root
};

}  // namespace platform
