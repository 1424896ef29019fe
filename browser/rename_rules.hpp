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
// default one; with them hidden the item keeps its own extension. A title that
// shows the current name as it is (precomposed) keeps the current path: a name
// stored decomposed, or not in UTF-8, is not renamed by being shown.
std::string pathFromTitle(std::u16string_view title, const RenameContext& context);

// The current path is valid; another path is valid when it lies in the current
// path's folder and no other entry there has its name, compared as the sync
// compares names (lower-cased and precomposed), or the folder cannot be listed.
// So the item may change the case of its own name, never onto a twin.
bool isValidPath(const std::string& path, const std::string& currentPath);

}  // namespace browser
