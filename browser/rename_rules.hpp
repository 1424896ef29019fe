#pragma once
// How a typed title becomes the path of a renamed file or folder, and
// whether that path may be taken. The new path always stays in the item's
// own folder.

#include <string>
#include <string_view>

namespace browser {

struct RenameContext {
    std::string currentPath;
    bool isDirectory = false;
    bool showFileExtensions = false;
    std::u16string defaultExtension = u"txt";   // for a file named without one, while extensions are shown
};

// Blanks at both ends go first; an empty title is "Untitled", a title starting
// with "." follows "Untitled" as its extension; ";" and "~" become "-", "\"
// and "/" become ":". With extensions shown a file without one gets the
// default one; with them hidden the item keeps its own extension.
std::string pathFromTitle(std::u16string_view title, const RenameContext& context);

// The current path (compared as the sync compares paths: lower-cased and
// precomposed) is valid; another path is valid when it lies in the current
// path's folder and no entry there has its name under the same comparison
// (or the folder cannot be listed).
bool isValidPath(const std::string& path, const std::string& currentPath);

}  // namespace browser
