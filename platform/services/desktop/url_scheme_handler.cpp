/*
 * Decides whether an installed desktop application handles a URL scheme, following the XDG folders
 * and the mimeapps.list files. The search paths come from the environment, with the user's own
 * folders ahead of the system's. The query first gathers the associations from the lists, then
 * goes through the installed entries and stops at the first that qualifies. Files are read afresh
 * on each query, and missing ones simply contribute nothing.
 */
#include "platform/services/desktop/url_scheme_handler.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"

namespace platform {
namespace {

// Only absolute entries count; a list that gives none takes the defaults.
std::vector<std::string> pathList(const char* variable, std::vector<std::string> defaults) {
    std::vector<std::string> paths;
    const char* value = std::getenv(variable);
    std::string text = value ? value : "";
    // "/a::b:/c" gives /a and /c: the empty and the relative piece are dropped. An empty text
    // takes one pass that adds nothing and so falls to the defaults.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        if (!piece.empty() && piece.front() == '/') paths.push_back(piece);
        start = end + 1;
    }
    return paths.empty() ? defaults : paths;
}

std::string homeDirectory(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value takes the fallback.
    return value && value[0] == '/' ? value : fallback;
}

std::vector<std::string> semicolonList(std::string_view text) {
    std::vector<std::string> items;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        // Empty items are skipped, so the usual closing semicolon in "a.desktop;b.desktop;" adds
        // no third one.
        if (end > start) items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Calls `entry` with (group, key, value) for every key line of a desktop-entry-style file.
void readKeyFile(const std::string& file,
                 const std::function<void(const std::string&, std::string_view, std::string_view)>& entry) {
    // A file that can't be opened yields no lines, so `entry` is not called.
    std::ifstream in(file);
    std::string group;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // For "[Desktop Entry]" the bracket is found at 14, so 13 characters are taken from
            // position 1.
            group = line.substr(1, line.find(']') - 1);
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Both views point into `line` and hold just for the call; the callback must copy what it
        // keeps.
        std::string_view key = std::string_view(line).substr(0, equals),
                         value = std::string_view(line).substr(equals + 1);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        entry(group, key, value);
    }
}

struct DesktopEntry {
    bool hidden = false;
    std::vector<std::string> mimeTypes;
};

// Every installed entry by its desktop id; an earlier folder's entry hides a later one's.
std::map<std::string, DesktopEntry> installedEntries(const XdgSearchPaths& paths) {
    std::map<std::string, DesktopEntry> entries;
    // The order of the folders decides which entry wins, so the user's must come first.
    for (const std::string& data : paths.data) {
        const std::string folder = path::append(data, "applications");
        Result<std::vector<std::string>> below = FileManager::shared().subpaths(folder);
        if (!below) continue;
        for (const std::string& relative : *below) {
            if (path::extension(relative) != "desktop") continue;
            // The id is the path below the folder with dashes for slashes: "kde/mail.desktop"
            // becomes "kde-mail.desktop".
            std::string id = relative;
            for (char& c : id)
                if (c == '/') c = '-';
            // Hidden entries are stored as well, so a user's hidden copy masks the system's entry
            // of the same id.
            if (entries.count(id)) continue;
            DesktopEntry entry;
            readKeyFile(path::append(folder, relative),
                        [&](const std::string& group, std::string_view key, std::string_view value) {
                            // Other groups, such as those for an entry's extra actions, must not
                            // change these fields.
                            if (group != "Desktop Entry") return;
                            if (key == "Hidden") entry.hidden = value == "true";
                            else if (key == "MimeType") entry.mimeTypes = semicolonList(value);
                        });
            entries.emplace(std::move(id), std::move(entry));
        }
    }
    return entries;
}

}  // namespace

// With $XDG_CONFIG_HOME unset and a home of /home/u, the configuration folders start with
// /home/u/.config, followed by those of $XDG_CONFIG_DIRS or /etc/xdg.
XdgSearchPaths XdgSearchPaths::fromEnvironment(const std::string& home) {
    XdgSearchPaths paths;
    paths.config.push_back(homeDirectory("XDG_CONFIG_HOME", path::append(home, ".config")));
    for (std::string& folder : pathList("XDG_CONFIG_DIRS", {"/etc/xdg"})) paths.config.push_back(std::move(folder));
    paths.data.push_back(homeDirectory("XDG_DATA_HOME", path::append(home, ".local/share")));
    for (std::string& folder : pathList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}))
        paths.data.push_back(std::move(folder));
    return paths;
}

bool hasUrlSchemeHandler(std::string_view scheme, const XdgSearchPaths& paths) {
    const std::string type = "x-scheme-handler/" + std::string(scheme);
    // Ids are pooled over all lists, so neither the order of the lists nor which one removed an id
    // matters below.
    std::set<std::string> named, removed;
    std::vector<std::string> lists;
    for (const std::string& config : paths.config) lists.push_back(path::append(config, "mimeapps.list"));
    for (const std::string& data : paths.data) lists.push_back(path::append(data, "applications/mimeapps.list"));
    for (const std::string& list : lists)
        readKeyFile(list, [&](const std::string& group, std::string_view key, std::string_view value) {
            // The comparison is exact, so the scheme must be given in the lower case the files
            // use: "mailto" looks for "x-scheme-handler/mailto".
            if (key != type) return;
            const bool removes = group == "Removed Associations";
            if (!removes && group != "Default Applications" && group != "Added Associations") return;
            for (std::string& id : semicolonList(value)) (removes ? removed : named).insert(std::move(id));
        });
    // Going through the installed entries means that an id left in a list after its application
    // was removed doesn't count.
    for (const auto& [id, entry] : installedEntries(paths)) {
        if (entry.hidden) continue;
        // A named id needs no MimeType of its own and wins even when another list removes it;
        // removal affects just the entries that merely declare the type.
        if (named.count(id)) return true;
        const bool declares = std::find(entry.mimeTypes.begin(), entry.mimeTypes.end(), type) != entry.mimeTypes.end();
        if (declares && !removed.count(id)) return true;
    }
    return false;
}

}  // namespace platform
