#pragma once
// The life cycle's view of the sync, answered by the process's sync
// coordinator. The coordinator needs the path controller that the application
// delegate makes, so it is attached after the delegate exists; until then the
// sync counts as unlinked.

#include <memory>

#include "shell/background_sync.hpp"

namespace syncing {
class SyncCoordinator;
}

namespace shell {

class CoordinatorBackgroundSync : public BackgroundSync {
public:
    void attach(std::shared_ptr<syncing::SyncCoordinator> coordinator) { coordinator_ = std::move(coordinator); }
    const std::shared_ptr<syncing::SyncCoordinator>& coordinator() const { return coordinator_; }

    bool isLinked() const override;
    bool syncAutomatically() const override;
    void enqueueSyncOperationsForVisiblePaths() override;
    void enqueueFolderSync(const std::string& localFolderPath) override;
    void addViewingPathController(const std::shared_ptr<syncing::PathController>& controller) override;
    void beginFullSyncWithoutAlert() override;
    bool isSyncInProgress() const override;
    void cancelAllSyncs() override;

private:
    std::shared_ptr<syncing::SyncCoordinator> coordinator_;
};

}  // namespace shell
