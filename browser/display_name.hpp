#pragma once
// The part of an item's shown name that renaming edits: its last component,
// without the extension for a file while file extensions are hidden, and
// never the note the read-only inbox carries in the title.

#include <string>

namespace browser {

// E.g. "Hello" for a file "Hello.txt" with extensions hidden, "Inbox" for the inbox.
std::u16string editableNameForPath(const std::string& path, bool isDirectory);

// Documents/Inbox, where other apps hand files over; naming it does not make the folder.
std::string readOnlyInboxPath();

}  // namespace browser
