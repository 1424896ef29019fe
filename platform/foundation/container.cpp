/*
 * Maps a root directory to a fixed tree of app folders and creates a folder whenever its path is
 * requested. The accessors hand a relative path and a mode to ensure(), which joins it to root_,
 * creates missing directories and returns the full path.
 */
#include "platform/foundation/container.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/path.hpp"

namespace platform {

Container::Container(std::string root) : root_(path::standardized(root)) {}

std::string Container::defaultRoot() {
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return path::append(xdg, "rellumo");
    const char* home = std::getenv("HOME");
    // An unset or relative HOME gives way to the home directory in the password database, or to
    // /tmp when the user has no entry there.
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "/tmp";
    }
    return path::append(path::append(home, ".local/share"), "rellumo");
}

std::string Container::ensure(std::string_view relative, unsigned mode) const {
    std::string dir = path::append(root_, relative);
    // Passing ec keeps a failed creation from throwing. The path is returned either way, so a
    // caller notices the failure only when using it.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Private folders stay private even when an earlier run made them wider.
    if (mode != 0755) ::chmod(dir.c_str(), mode);
    return dir;
}

std::string Container::documents() const { return ensure("Documents", 0755); }
std::string Container::inbox() const { return ensure("Documents/Inbox", 0755); }
std::string Container::applicationSupport() const { return ensure("Library/Application Support", 0755); }
std::string Container::preferences() const { return ensure("Library/Preferences", 0755); }
std::string Container::caches() const { return ensure("Library/Caches", 0755); }
std::string Container::keychains() const { return ensure("Library/Keychains", 0700); }
std::string Container::tmp() const { return ensure("tmp", 0700); }
std::string Container::savedState() const { return ensure("Library/Saved Application State", 0700); }

}  // namespace platform
