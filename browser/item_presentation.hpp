#pragma once
// How the system document browser shows an item, decided from the disk:
// an item inside the app's Documents folder (Documents itself included)
// opens in the folder browser ("LOCALDOC"), one folder at a time down to
// it; any other document opens on its own ("NEWCLOUD"). Paths are compared
// with their links resolved on both sides, by whole components. A path that
// is gone opens the nearest folder still there inside Documents, and
// nothing outside it; a folder outside Documents opens nothing.

#include <string>
#include <vector>

namespace browser {

struct ItemPresentation {
    // "LOCALDOC" or "NEWCLOUD"; empty when nothing is to be shown.
    std::string mode;
    // LOCALDOC: every path to open after the Documents folder, from its first
    // folder down to the item (or the nearest existing folder), under
    // `documents` as given. NEWCLOUD: the item's path as given.
    std::vector<std::string> walk;
    std::string path;
};

// `resolveLinks` false compares the paths as written (standardised only).
ItemPresentation presentationForItem(const std::string& path, const std::string& documents, bool resolveLinks = true);

}  // namespace browser
