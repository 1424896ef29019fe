#pragma once
// Whether the desktop has a program for a URL scheme, found as the desktop
// opener finds it (the XDG MIME applications rules): an installed desktop
// entry that lists x-scheme-handler/<scheme> in its MimeType, unless a
// mimeapps.list removes that association, or one that a mimeapps.list names
// as the default or an added program for it. Hidden entries count as not
// installed. The opener answers only once it has run; this answers at once.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct XdgSearchPaths {
    std::vector<std::string> config;   // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<std::string> data;     // $XDG_DATA_HOME, then $XDG_DATA_DIRS

    // The environment's, with the defaults of the base directory rules under `home`.
    static XdgSearchPaths fromEnvironment(const std::string& home);
};

bool hasUrlSchemeHandler(std::string_view scheme, const XdgSearchPaths& paths);

}  // namespace platform
