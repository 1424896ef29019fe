/*
 * Decides from the disk whether a path opens as a chain of folders below a root or as a lone
 * document. Both paths are first brought to the same form and compared; a target within the root
 * is then walked down from it with one stat per step.
 */
#include "browser/item_presentation.hpp"

#include <optional>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "support/window_modes.hpp"

namespace browser {
namespace {

// The path with its links resolved as far as it exists; the missing rest appended as written.
std::string resolved(const std::string& path) {
    platform::FileManager& files = platform::FileManager::shared();
    std::string existing = platform::path::standardized(path);
    std::vector<std::string> missing;
    // Climbs until something exists. With only /a there, /a/gone/y.txt leaves existing at /a;
    // inserting at the front keeps the rest in order: gone, y.txt.
    while (!files.stat(existing, true).exists && existing != "/") {
        missing.insert(missing.begin(), platform::path::lastComponent(existing));
        existing = platform::path::deletingLastComponent(existing);
    }
    std::string out = files.realpath(existing).value_or(existing);
    for (const std::string& component : missing) out = platform::path::append(out, component);
    return out;
}

}  // namespace

ItemPresentation presentationForItem(const std::string& path, const std::string& documents, bool resolveLinks) {
    platform::FileManager& files = platform::FileManager::shared();
    std::string target = resolveLinks ? resolved(path) : platform::path::standardized(path);
    std::string root = resolveLinks ? resolved(documents) : platform::path::standardized(documents);
    ItemPresentation presentation;
    if (!platform::path::isWithin(root, target)) {
        platform::FileInfo info = files.stat(path, true);
        if (info.exists && !info.isDirectory) {
            presentation.mode = shell::WindowModeNewCloud;
            presentation.path = path;
        }
        return presentation;
    }
    std::vector<std::string> below = platform::path::components(target);
    // The root's components lead the target's here, so dropping that many leaves the part below:
    // /d and /d/A/x.txt leave A, x.txt.
    below.erase(below.begin(), below.begin() + static_cast<long>(platform::path::components(root).size()));
    // Starts from the folder as given, not the resolved root, so the walk keeps the caller's
    // spelling. If the first step is already gone, this is also the path returned.
    std::string step = documents;
    for (size_t i = 0; i < below.size(); ++i) {
        std::string next = platform::path::append(step, below[i]);
        platform::FileInfo info = files.stat(next, true);
        // Nothing lies below a file: its folder is the nearest one there.
        if (!info.exists || (!info.isDirectory && i + 1 < below.size())) break;
        presentation.walk.push_back(next);
        step = next;
    }
    presentation.mode = shell::WindowModeLocalDoc;
    presentation.path = step;
    return presentation;
}

}  // namespace browser
