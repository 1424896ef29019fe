/*
 * Passes each request on to the attached coordinator; while there is none, requests are dropped
 * and questions answered with false, so callers need not wait for attach. The exception is
 * syncAutomatically, which asks PathController directly and so gives its setting with or without a
 * coordinator.
 */
#include "shell/coordinator_background_sync.hpp"

#include "sync/path_controller.hpp"
#include "sync/sync_coordinator.hpp"

namespace shell {

bool CoordinatorBackgroundSync::isLinked() const { return coordinator_ && coordinator_->isLinked(); }

bool CoordinatorBackgroundSync::syncAutomatically() const { return syncing::PathController::syncAutomatically(); }

void CoordinatorBackgroundSync::enqueueSyncOperationsForVisiblePaths() {
    if (coordinator_) coordinator_->enqueueSyncOperationsForVisiblePaths();
}

void CoordinatorBackgroundSync::enqueueFolderSync(const std::string& localFolderPath) {
    if (coordinator_) coordinator_->enqueueFolderSyncPathOperationRequest(localFolderPath);
}

void CoordinatorBackgroundSync::addViewingPathController(const std::shared_ptr<syncing::PathController>& controller) {
    // A null controller is dropped here, so the coordinator is handed only existing ones.
    if (coordinator_ && controller) coordinator_->addViewingController(controller);
}

void CoordinatorBackgroundSync::beginFullSyncWithoutAlert() {
    if (coordinator_) coordinator_->beginFullSyncWithoutAlert();
}

bool CoordinatorBackgroundSync::isSyncInProgress() const { return coordinator_ && coordinator_->isSyncInProgress(); }

void CoordinatorBackgroundSync::cancelAllSyncs() {
    if (coordinator_) coordinator_->cancelSync();
}

}  // namespace shell
