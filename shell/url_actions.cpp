#include "shell/url_actions.hpp"

#include "platform/foundation/date.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/text_append.hpp"
#include "shell/url_path_guard.hpp"
#include "support/string_helpers.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace shell {
namespace {

namespace path = platform::path;

// Adds the text to the file, and tells the screens showing it or its folder: the file's
// folder lists it, and the document open on it takes the text in as a change on disk.
void append(ApplicationViewController& hub, std::u16string_view text, const std::string& file,
            AppendPlacement placement = AppendPlacement::AtTheEnd) {
    const bool existed = platform::FileManager::shared().stat(file, true).exists;
    if (auto added = appendText(text, file, placement); !added) {
        hub.presentError(added.error());
        return;
    }
    if (syncing::PathController* paths = applicationPathController())
        paths->enqueuePathChangedNotification(file, existed ? syncing::ModifiedPathsKey : syncing::CreatedPathsKey);
}

// The text of a new item: in a file that already holds text it starts a line of its own
// (two creates within one second share a file).
void appendItem(ApplicationViewController& hub, std::u16string_view text, const std::string& file) {
    append(hub, text, file, AppendPlacement::OnANewLine);
}

std::string withDefaultExtension(const std::string& name, const UrlActionPlace& place) {
    if (!path::extension(name).empty()) return name;
    return path::appendingExtension(name, platform::utf8(place.defaultExtension));
}

// Opens the local root and each folder below it, outermost first; the innermost folder.
std::string openFolders(ApplicationViewController& hub, const UrlActionPlace& place,
                        const std::vector<std::string>& folders) {
    std::string folder = place.localRoot;
    hub.openItem(folder, false);
    for (const std::string& name : folders) {
        folder = path::append(folder, name);
        hub.openItem(folder, false);
    }
    return folder;
}

// A folder or a regular file: a named pipe or a device would hold the reader.
bool opensAsAnItem(const platform::DirEntry& entry) { return entry.isDirectory || entry.isRegular || entry.isSymlink; }
bool opensAsAnItem(const std::string& path) {
    const platform::FileInfo info = platform::FileManager::shared().stat(path, true);
    return !info.exists || info.isDirectory || info.isRegular;
}

// The folder's first direct entry whose upper-cased, precomposed name is the name's, by its
// name on disk; none when there is none.
std::optional<std::string> entryNamed(const std::string& folder, const std::string& name) {
    auto entries = platform::FileManager::shared().contents(folder);
    if (!entries) return std::nullopt;
    const std::u16string wanted = platform::upper(platform::nfc(platform::u16(name)));
    for (const platform::DirEntry& entry : *entries)
        if (opensAsAnItem(entry) && platform::upper(platform::u16(entry.name)) == wanted) return entry.diskName;
    return std::nullopt;
}

// The names as they are on disk, level by level below the root: an existing entry whose
// name matches as the sync matches names (lower-cased, precomposed) stands for a name, so
// that a name spelled in another normal form or case reaches that item and makes no twin
// of it. Names with nothing on disk stay as given.
std::vector<std::string> namesOnDisk(const std::string& root, const std::vector<std::string>& names) {
    std::vector<std::string> found;
    std::string folder = root;
    bool exists = true;
    for (const std::string& name : names) {
        std::string onDisk = name;
        if (exists) {
            exists = false;
            const std::string wanted = normalizedDropboxPath(std::string_view(name));
            if (auto entries = platform::FileManager::shared().contents(folder)) {
                for (const platform::DirEntry& entry : *entries) {
                    if (!opensAsAnItem(entry) || normalizedDropboxPath(std::string_view(entry.name)) != wanted) continue;
                    onDisk = entry.diskName;
                    exists = true;
                    break;
                }
            }
        }
        found.push_back(onDisk);
        folder = path::append(folder, onDisk);
    }
    return found;
}

bool open(const UrlAction& action, ApplicationViewController& hub, const UrlActionPlace& place) {
    const std::vector<std::string> folders = namesOnDisk(place.localRoot, action.folders);
    std::optional<std::string> folder = pathBelowRoot(place.localRoot, folders);
    if (!folder) return false;
    std::optional<std::string> entry = entryNamed(*folder, action.fileName);
    if (!entry && path::extension(action.fileName).empty())
        entry = entryNamed(*folder, withDefaultExtension(action.fileName, place));
    if (!entry) return false;
    const std::string file = path::append(*folder, *entry);
    if (!liesBelowRoot(place.localRoot, file)) return false;
    openFolders(hub, place, folders);
    if (action.text) append(hub, u"\n" + *action.text, file);
    hub.openItem(file, false);
    return true;
}

bool newAtPath(const UrlAction& action, ApplicationViewController& hub, const UrlActionPlace& place) {
    std::vector<std::string> names = action.folders;
    names.push_back(withDefaultExtension(action.fileName, place));
    for (const std::string& name : names)
        if (!isPlainName(name)) return false;
    names = namesOnDisk(place.localRoot, names);
    std::optional<std::string> file = pathBelowRoot(place.localRoot, names);
    if (!file) return false;
    openFolders(hub, place, std::vector<std::string>(names.begin(), names.end() - 1));
    appendItem(hub, action.text.value_or(u""), *file);
    if (!opensAsAnItem(*file)) return true;
    hub.openItem(*file, false);
    return true;
}

}  // namespace

std::string datedUntitledName() {
    return "Untitled-" + platform::utf8(platform::DateFormatter::fixed("yyyy-MM-dd HHmmss").string(platform::now()));
}

bool performUrlAction(const UrlAction& action, ApplicationViewController& hub, const UrlActionPlace& place) {
    switch (action.kind) {
        case UrlAction::Kind::NewUntitled:
            hub.newFile();
            return true;
        case UrlAction::Kind::Create: {
            const std::string file = path::append(
                place.localRoot, path::appendingExtension(datedUntitledName(), platform::utf8(place.defaultExtension)));
            appendItem(hub, action.text.value_or(u""), file);
            hub.openItem(place.localRoot, false);
            hub.openItem(file, false);
            return true;
        }
        case UrlAction::Kind::Search:
            hub.openItem(place.localRoot, false);
            hub.search(action.searchText);
            return true;
        case UrlAction::Kind::NewAtPath:
            return newAtPath(action, hub, place);
        case UrlAction::Kind::Open:
            return open(action, hub, place);
        case UrlAction::Kind::RefusedPath:
        case UrlAction::Kind::Unrecognised:
            return false;
    }
    return false;
}

}  // namespace shell
