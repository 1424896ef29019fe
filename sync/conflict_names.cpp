/*
 * Finds a name that no entry of a folder uses, by trying candidates in turn against a set of
 * normalized names. The path functions make and list the folder, normalize its entries into that
 * set, and put the name found back behind the folder. The overloads taking a flag only choose
 * between today's message and none. The result is computed and not reserved: nothing is created at
 * the path, so two calls in a row can give the same one.
 */
#include "sync/conflict_names.hpp"

#include "platform/foundation/date.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace syncing {

ConflictMessage ConflictMessage::now() {
    return {platform::deviceName(), platform::DateFormatter::fixed("yyyy-MM-dd").string(platform::now())};
}

std::u16string conflictNameForNameInNormalizedSet(const std::set<std::u16string>& normalizedNames, std::u16string_view name,
                                                  const std::optional<ConflictMessage>& message) {
    const std::string utf8Name = platform::utf8(name);
    const std::u16string extension = platform::u16(platform::path::extension(utf8Name));
    // The suffixes go between stem and extension, so the two are split here; without an extension
    // the whole name is the stem and no dot is added later.
    std::u16string stem = extension.empty() ? std::u16string(name) : platform::u16(platform::path::deletingExtension(utf8Name));
    if (message) {
        // The device name ends up in a file name: keep it to one harmless component.
        const std::u16string device = platform::sanitizedDeviceName(platform::utf8(message->deviceName));
        stem += u" (" + device + u"'s conflicted copy " + message->day + u")";
    }
    auto withExtension = [&](std::u16string candidate) {
        if (!extension.empty()) candidate += u"." + extension;
        return candidate;
    };
    auto isFree = [&](const std::u16string& candidate) {
        // The candidate keeps its own case and form; only the key looked up is normalized, as the
        // set's entries must already be.
        return !normalizedNames.contains(shell::normalizedDropboxPath(std::u16string_view(candidate)));
    };
    std::u16string candidate = withExtension(stem);
    // With "untitled.txt" and "untitled 1.txt" taken, "Untitled.txt" fails, n = 1 fails, and n = 2
    // gives "Untitled 2.txt".
    for (unsigned long n = 1; !isFree(candidate); ++n) candidate = withExtension(stem + u" " + platform::u16(std::to_string(n)));
    return candidate;
}

std::u16string conflictNameForNameInNormalizedSet(const std::set<std::u16string>& normalizedNames, std::u16string_view name,
                                                  bool includeMessage) {
    return conflictNameForNameInNormalizedSet(normalizedNames, name,
                                              includeMessage ? std::optional(ConflictMessage::now()) : std::nullopt);
}

platform::Result<std::string> conflictPathForPath(std::string_view path, const std::optional<ConflictMessage>& message) {
    auto& files = platform::FileManager::shared();
    const std::string folder = platform::path::deletingLastComponent(path);
    if (auto made = files.createDirectory(folder, true); !made) return made.error();
    auto entries = files.contents(folder);
    if (!entries) return entries.error();
    std::set<std::u16string> taken;
    for (const auto& entry : *entries) taken.insert(shell::normalizedDropboxPath(std::u16string_view(platform::u16(entry.name))));
    const std::u16string name = conflictNameForNameInNormalizedSet(taken, platform::u16(platform::path::lastComponent(path)), message);
    return platform::path::append(folder, platform::utf8(name));
}

platform::Result<std::string> conflictPathForPath(std::string_view path, bool includeMessage) {
    return conflictPathForPath(path, includeMessage ? std::optional(ConflictMessage::now()) : std::nullopt);
}

}  // namespace syncing
