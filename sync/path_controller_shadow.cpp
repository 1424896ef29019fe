// PathController's shadow records, states and activities, over its ShadowStore.

#include "sync/path_controller.hpp"
#include "sync/shadow_store.hpp"

namespace syncing {

// Null without a store, for a path outside the local root, or when no record exists and none may
// be made.
std::shared_ptr<ShadowMetadata> PathController::shadowMetadataForLocalPath(std::string_view localPath,
                                                                           bool createNewLocalIfNeeded) {
    const std::u16string normalized = localPathToNormalized(localPath);
    if (!shadowStore_ || normalized.empty()) return nullptr;
    return shadowStore_->shadowMetadataForNormalizedPath(normalized, createNewLocalIfNeeded);
}

void PathController::deleteShadowMetadataForLocalPath(std::string_view localPath) {
    const std::u16string normalized = localPathToNormalized(localPath);
    if (shadowStore_ && !normalized.empty()) shadowStore_->deleteShadowMetadataForNormalizedPath(normalized);
}

PathState PathController::stateForPath(std::string_view localPath) {
    // An item left alone by its folder's reconciliation is in error whatever its record says.
    // Asking never creates a record.
    if (normalizedPathsToUnsyncedNames_.contains(localPathToNormalized(localPath))) return PathStateError;
    auto record = shadowMetadataForLocalPath(localPath, false);
    return record ? record->pathState() : PathStateUnsynced;
}

std::optional<platform::Error> PathController::errorForPath(std::string_view localPath) {
    if (auto unsynced = normalizedPathsToUnsyncedNames_.find(localPathToNormalized(localPath));
        unsynced != normalizedPathsToUnsyncedNames_.end())
        return unsynced->second.error;
    auto record = shadowMetadataForLocalPath(localPath, false);
    return record ? record->pathError() : std::nullopt;
}

// Replaces the folder's whole list: the old entries go first, then the new ones are added, so an
// empty list just clears the folder.
void PathController::setUnsyncedItems(const std::string& folderPath, std::vector<UnsyncedItem> items) {
    const std::u16string folder = localPathToNormalized(folderPath);
    std::erase_if(normalizedPathsToUnsyncedNames_, [&](const auto& unsynced) {
        // Only an exact folder match is dropped; clearing "/" leaves the entries of "/sub" in
        // place.
        if (unsynced.second.normalizedFolder != folder) return false;
        for (const std::string& path : unsynced.second.localPaths)
            enqueuePathChangedNotification(path, StateChangedPathsKey);
        return true;
    });
    for (UnsyncedItem& item : items) {
        const std::u16string key = localPathToNormalized(item.localPath);
        // Paths outside the local root all have the empty key, which would make every one of them
        // look in error.
        if (key.empty()) continue;
        // "N.txt" and "n.txt" meet in one entry: the later error stands, and both local paths are
        // kept so that both are announced on clearing.
        UnsyncedName& unsynced = normalizedPathsToUnsyncedNames_[key];
        unsynced.normalizedFolder = folder;
        unsynced.error = std::move(item.error);
        // Queued before the path is moved from on the next line.
        enqueuePathChangedNotification(item.localPath, StateChangedPathsKey);
        unsynced.localPaths.push_back(std::move(item.localPath));
    }
}

PathActivity PathController::pathActivityForPath(std::string_view localPath) {
    // A path not seen before gets an entry with no activity; an existing one is left as it is.
    return normalizedPathsToPathActivity_.try_emplace(localPathToNormalized(localPath), PathActivityNone).first->second;
}

void PathController::setPathActivity(PathActivity activity, std::string_view localPath) {
    normalizedPathsToPathActivity_[localPathToNormalized(localPath)] = activity;
    enqueuePathChangedNotification(localPath, ActivityChangedPathsKey);
}

bool PathController::saveState() { return shadowStore_ && shadowStore_->saveState(); }

}  // namespace syncing
