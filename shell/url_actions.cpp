#include "shell/url_actions.hpp"

#include "platform/foundation/date.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/text_append.hpp"
#include "shell/url_path_guard.hpp"

namespace shell {
namespace {

namespace path = platform::path;

void append(ApplicationViewController& hub, std::u16string_view text, const std::string& file) {
    if (auto added = appendText(text, file); !added) hub.presentError(added.error());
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

// The folder's first direct entry whose upper-cased name is the name's; none when there is none.
std::optional<std::string> entryNamed(const std::string& folder, const std::string& name) {
    auto entries = platform::FileManager::shared().contents(folder);
    if (!entries) return std::nullopt;
    const std::u16string wanted = platform::upper(platform::u16(name));
    for (const platform::DirEntry& entry : *entries)
        if (platform::upper(platform::u16(entry.name)) == wanted) return entry.diskName;
    return std::nullopt;
}

bool open(const UrlAction& action, ApplicationViewController& hub, const UrlActionPlace& place) {
    std::optional<std::string> folder = pathBelowRoot(place.localRoot, action.folders);
    if (!folder) return false;
    std::optional<std::string> entry = entryNamed(*folder, action.fileName);
    if (!entry && path::extension(action.fileName).empty())
        entry = entryNamed(*folder, withDefaultExtension(action.fileName, place));
    if (!entry) return false;
    const std::string file = path::append(*folder, *entry);
    if (!liesBelowRoot(place.localRoot, file)) return false;
    openFolders(hub, place, action.folders);
    if (action.text) append(hub, u"\n" + *action.text, file);
    hub.openItem(file, false);
    return true;
}

bool newAtPath(const UrlAction& action, ApplicationViewController& hub, const UrlActionPlace& place) {
    std::vector<std::string> names = action.folders;
    names.push_back(withDefaultExtension(action.fileName, place));
    std::optional<std::string> file = pathBelowRoot(place.localRoot, names);
    if (!file) return false;
    openFolders(hub, place, action.folders);
    append(hub, action.text.value_or(u""), *file);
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
            append(hub, action.text.value_or(u""), file);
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
