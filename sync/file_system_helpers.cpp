/*
 * Resolves the app's folders, creates them when they are absent, and moves items. The folder
 * lookups share one path: a folder kind and domain become a base path, an optional component is
 * appended, and the result is checked on disk before it is created. That routine returns errors,
 * while its two wrappers log them and return nullopt. Moves go straight through unless both names
 * are the same Dropbox path, in which case they take two steps with an undo.
 */
#include "sync/file_system_helpers.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace syncing {

namespace {

// The description goes into the error and its userInfo alike, and the kind and mask are stored as
// plain numbers, so a failed documents request carries 9 and 1.
platform::Error directoryLocationError(DirectoryLocationErrorCode code, SearchPathDirectory directory,
                                       unsigned domainMask) {
    const std::u16string description =
        code == DirectoryLocationErrorNoPath
            ? platform::localized(u"No path found for directory in domain.", "Errors")
            : platform::localized(u"File exists at requested directory location.", "Errors");
    return platform::Error{std::string(DirectoryLocationDomain), code, description,
                           {{"NSLocalizedDescription", platform::Value(description)},
                            {"NSSearchPathDirectory", platform::Value(static_cast<int>(directory))},
                            {"NSSearchPathDomainMask", platform::Value(domainMask)}}};
}

std::optional<std::string> searchPath(SearchPathDirectory directory, unsigned domainMask) {
    // The mask is tested by bit: 1 and 3 both contain the user domain, while 8 does not and gives
    // nullopt.
    if (!(domainMask & UserDomainMask)) return std::nullopt;
    const auto& files = platform::FileManager::shared();
    switch (directory) {
        case DocumentDirectory: return files.documents();
        case CachesDirectory: return files.caches();
        case ApplicationSupportDirectory: return files.applicationSupport();
    }
    // Reached by a kind outside the three cases, which then counts as having no path.
    return std::nullopt;
}

std::string errorText(const platform::Error& error) { return platform::utf8(error.localizedDescription); }

}  // namespace

platform::Result<std::string> findOrCreateDirectory(SearchPathDirectory directory, unsigned domainMask,
                                                    std::optional<std::string_view> appendPathComponent) {
    auto base = searchPath(directory, domainMask);
    if (!base) return directoryLocationError(DirectoryLocationErrorNoPath, directory, domainMask);
    std::string path = appendPathComponent ? platform::path::append(*base, *appendPathComponent) : *base;
    const auto info = platform::FileManager::shared().stat(path, true);
    if (info.exists) {
        if (info.isDirectory) return path;
        return directoryLocationError(DirectoryLocationErrorFileExists, directory, domainMask);
    }
    // A creation error is passed on unchanged, so callers can receive errors outside
    // DirectoryLocationDomain.
    if (auto made = platform::FileManager::shared().createDirectory(path, true); !made) return made.error();
    return path;
}

std::optional<std::string> applicationSupportDirectory() {
    auto found = findOrCreateDirectory(ApplicationSupportDirectory, UserDomainMask, platform::processName());
    if (found) return *found;
    platform::systemLog(platform::u16("Unable to find or create application support directory:\n" + errorText(found.error())));
    return std::nullopt;
}

std::optional<std::string> documentDirectory() {
    auto found = findOrCreateDirectory(DocumentDirectory, UserDomainMask, std::nullopt);
    if (found) return *found;
    platform::systemLog(platform::u16("Unable to find or create document directory:\n" + errorText(found.error())));
    return std::nullopt;
}

std::string readOnlyInboxDirectory() { return platform::FileManager::shared().inbox(); }

std::string tempDirectory() {
    std::string path = platform::FileManager::shared().tmp();
    // This asks for a folder, not just for existence, so a plain file at the path also leads to a
    // creation attempt. Callers get the path whatever the outcome and must expect later writes to
    // fail.
    if (!platform::FileManager::shared().stat(path, true).isDirectory)
        if (auto made = platform::FileManager::shared().createDirectory(path, true); !made)
            platform::systemLog(platform::u16("Unable to find or create temp directory:\n" + errorText(made.error())));
    return path;
}

std::string tempDirectoryUnusedPath() { return platform::FileManager::shared().uniqueTempPath(); }

platform::Result<void> my_moveItemAtPath(std::string_view from, std::string_view to) {
    auto& files = platform::FileManager::shared();
    if (!shell::isEqualToDropboxPath(from, to)) return files.move(from, to);
    // A hidden name beside the item keeps the detour on the same file system and in sight.
    const std::string detour = platform::path::append(platform::path::deletingLastComponent(from),
                                                      "." + platform::path::lastComponent(tempDirectoryUnusedPath()));
    // If this step fails, the item has not left its place and there is nothing to undo.
    if (auto first = files.move(from, detour); !first) return first;
    auto second = files.move(detour, to);
    // The undo's own result is dropped so that the caller receives the error of the move that
    // failed.
    if (!second) (void)files.move(detour, from);
    return second;
}

}  // namespace syncing
