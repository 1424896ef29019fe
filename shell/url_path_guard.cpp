/*
 * Decides whether names from a URL stay below a root, first by the form of each name and then by
 * where the joined path really leads. Nothing is created, so a path that does not exist yet can be
 * judged too.
 */
#include "shell/url_path_guard.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"

namespace shell {
namespace {

// The standardised path with every link on its existing part resolved.
std::string resolved(std::string_view path) {
    const std::string standard = platform::path::standardized(path);
    std::string existing = standard;
    std::vector<std::string> missing;
    // Drops components from the end until the rest exists. If "/r/out" links to "/x" and "a" is
    // missing, "/r/out/a/b" sets aside "b", then "a", and gives "/x/a/b".
    while (true) {
        if (auto real = platform::FileManager::shared().realpath(existing)) {
            std::string result = *real;
            for (auto it = missing.rbegin(); it != missing.rend(); ++it) result = platform::path::append(result, *it);
            return platform::path::standardized(result);
        }
        if (existing == "/" || existing.empty()) return standard;
        missing.push_back(platform::path::lastComponent(existing));
        existing = platform::path::deletingLastComponent(existing);
    }
}

}  // namespace

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the view would otherwise end at the NUL and not search for it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool liesBelowRoot(std::string_view root, std::string_view path) {
    // Both sides are resolved, since a root that is itself reached through a link would not
    // contain its own resolved files.
    return platform::path::isWithin(resolved(root), resolved(path));
}

std::optional<std::string> pathBelowRoot(std::string_view root, const std::vector<std::string>& names) {
    std::string path(root);
    for (const std::string& name : names) {
        if (!isPlainName(name)) return std::nullopt;
        path = platform::path::append(path, name);
    }
    if (!liesBelowRoot(root, path)) return std::nullopt;
    return path;
}

}  // namespace shell
