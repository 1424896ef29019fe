#pragma once
// Carries out an own-scheme URL action (url_action.hpp) in a hub whose
// window shows the folder browser: folders are opened level by level from
// the local root, text is added in each document's own encoding, and every
// name stays below the local root. A failed write is shown over the hub.

#include <string>

#include "shell/url_action.hpp"

namespace shell {

class ApplicationViewController;

struct UrlActionPlace {
    std::string localRoot;
    std::u16string defaultExtension;   // of new files, without the dot
};

// True when the action was carried out; false for an unrecognised action, a
// path that would leave the local root, or a file "open" cannot find.
bool performUrlAction(const UrlAction& action, ApplicationViewController& hub, const UrlActionPlace& place);

// "Untitled-" and the time as "yyyy-MM-dd HHmmss" in the device's zone.
std::string datedUntitledName();

}  // namespace shell
