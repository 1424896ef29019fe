#pragma once
// The app's resources folder: resources/ of the source tree in tests and development,
// share/rellumo when installed. Info.json holds "CFBundleIdentifier" and
// "CFBundleVersion"; string tables are <lang>.lproj/<table>.json (English shipped).

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace platform {

class Bundle {
public:
    static Bundle& main();   // context().bundle()

    explicit Bundle(std::string resourcesDir);

    // resourcesDir/stem.ext, else the same inside en.lproj; nullopt when neither exists.
    // ext may be empty (no extension) and may start with a ".".
    std::optional<std::string> path(std::string_view stem, std::string_view ext) const;
    std::string resourcesDir() const { return resourcesDir_; }
    std::optional<std::u16string> info(std::string_view key) const;   // a string value of Info.json
    std::string identifier() const;                                  // "CFBundleIdentifier", or ""
    // The table's value for key, else key itself. Tables are read once, when first used.
    std::u16string localizedString(std::u16string_view key, std::string_view table) const;

private:
    const Dict& table(std::string_view name) const;

    std::string resourcesDir_;
    Dict info_;
    mutable std::map<std::string, Dict, std::less<>> tables_;
};

}  // namespace platform
