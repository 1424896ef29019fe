#include "browser/rename_rules.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace browser {

std::string pathFromTitle(std::u16string_view title, const RenameContext& context) {
    // Trimmed before the empty test, so a title of blanks cannot name the folder itself.
    std::u16string name = platform::trimWhitespaceAndNewlines(title);
    if (name.empty()) {
        name = platform::localized(u"Untitled");
    } else if (name.front() == u'.') {
        name = platform::localized(u"Untitled") + u"." + name;
    }
    for (char16_t& c : name) {
        if (c == u';' || c == u'~') c = u'-';
        if (c == u'\\' || c == u'/') c = u':';
    }
    std::string file = platform::utf8(name);
    const std::string folder = platform::path::deletingLastComponent(context.currentPath);
    // The title as shown (precomposed, U+FFFD for bytes that are not UTF-8) renames nothing:
    // the item keeps its name on disk.
    auto shown = [](std::string_view n) { return platform::nfc(platform::u16(n)); };
    const std::string currentName = platform::path::lastComponent(context.currentPath);
    std::string kept = file;
    if (!context.showFileExtensions) {
        const std::string current = platform::path::extension(context.currentPath);
        if (!current.empty() && platform::path::extension(kept) != current) kept = platform::path::appendingExtension(kept, current);
    }
    if (shown(kept) == shown(currentName)) return context.currentPath;
    if (context.showFileExtensions) {
        if (!context.isDirectory && platform::path::extension(file).empty())
            file = platform::path::appendingExtension(file, platform::utf8(context.defaultExtension));
        return platform::path::append(folder, file);
    }
    const std::string current = platform::path::extension(context.currentPath);
    if (!current.empty() && platform::path::extension(file) != current)
        file = platform::path::appendingExtension(file, current);
    return platform::path::append(folder, file);
}

bool isValidPath(const std::string& path, const std::string& currentPath) {
    if (path == currentPath) return true;
    const std::string folder = platform::path::deletingLastComponent(path);
    if (folder != platform::path::deletingLastComponent(currentPath)) return false;
    const std::string name = platform::path::lastComponent(path);
    if (name.empty() || name == "." || name == "..") return false;
    auto entries = platform::FileManager::shared().contents(folder);
    if (!entries) return true;
    // The item itself may take another case or normal form of its name; a twin of it
    // (the same name spelled another way on disk) is another item in the way.
    const std::string own = platform::path::lastComponent(currentPath);
    const std::string wanted = shell::normalizedDropboxPath(std::string_view(name));
    for (const platform::DirEntry& entry : *entries)
        if (entry.diskName != own && shell::normalizedDropboxPath(std::string_view(entry.name)) == wanted) return false;
    return true;
}

}  // namespace browser
