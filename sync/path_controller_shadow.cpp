// PathController's shadow records, states and activities, over its ShadowStore.

#include "sync/path_controller.hpp"
#include "sync/shadow_store.hpp"

namespace syncing {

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
    auto record = shadowMetadataForLocalPath(localPath, false);
    return record ? record->pathState() : PathStateUnsynced;
}

std::optional<platform::Error> PathController::errorForPath(std::string_view localPath) {
    auto record = shadowMetadataForLocalPath(localPath, false);
    return record ? record->pathError() : std::nullopt;
}

PathActivity PathController::pathActivityForPath(std::string_view localPath) {
    return normalizedPathsToPathActivity_.try_emplace(localPathToNormalized(localPath), PathActivityNone).first->second;
}

void PathController::setPathActivity(PathActivity activity, std::string_view localPath) {
    normalizedPathsToPathActivity_[localPathToNormalized(localPath)] = activity;
    enqueuePathChangedNotification(localPath, ActivityChangedPathsKey);
}

bool PathController::saveState() { return shadowStore_ && shadowStore_->saveState(); }

}  // namespace syncing
