#pragma once
// The app container: the sandbox folders the system keeps its files in.
// Each folder is made on demand, the first time it is asked for.

#include <string>
#include <string_view>

namespace platform {

class Container {
public:
    // root: the --container folder, or defaultRoot().
    explicit Container(std::string root);

    // $XDG_DATA_HOME/rellumo, else ~/.local/share/rellumo.
    static std::string defaultRoot();

    const std::string& root() const { return root_; }
    std::string documents() const;            // Documents
    std::string inbox() const;                // Documents/Inbox
    std::string applicationSupport() const;   // Library/Application Support
    std::string preferences() const;          // Library/Preferences
    std::string caches() const;               // Library/Caches
    std::string keychains() const;            // Library/Keychains (0700)
    std::string tmp() const;                  // tmp (0700), on the same file system as Documents
    std::string savedState() const;           // Library/Saved Application State (0700)

private:
    std::string ensure(std::string_view relative, unsigned mode) const;

    std::string root_;
};

}  // namespace platform
