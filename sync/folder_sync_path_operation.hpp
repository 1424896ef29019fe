#pragma once
// The reconciliation of one local folder with its Dropbox folder, one level
// deep: the folder's metadata, a scan of the local folder, the server listing
// (every page), the plan of reconciliation_plan.hpp, and the steps it
// schedules on the path controller's queues. It finishes when they all have,
// after one more complete pass when a step asks for a clean-up. It never
// touches the user interface: a subfolder gone from the server ends this
// sync and queues one of the parent instead.

#include <vector>

#include "sync/folder_sync_host.hpp"
#include "sync/path_operation.hpp"
#include "sync/reconciliation_plan.hpp"

namespace syncing {

inline constexpr const char* FolderSyncErrorDomain = "FolderSyncPathOperation";

class FolderSyncPathOperation : public PathOperation, public PathOperationScheduler {
public:
    static std::shared_ptr<FolderSyncPathOperation> make(std::string localFolderPath,
                                                         std::shared_ptr<FolderSyncHost> pathController);
    explicit FolderSyncPathOperation(std::string localFolderPath);

    // The local root is a folder to sync too.
    bool validateLocalPath() override;
    void start() override;
    // Cancels the scheduled steps; once the metadata has come, the folder sync itself
    // finishes when they have.
    void cancel() override;
    // Ends like any folder sync, with its end notification.
    void endFromEarlierLink() override { finishSync(std::nullopt); }

    void schedulePathOperation(std::shared_ptr<PathOperation> step, platform::OperationQueue& queue);
    void pathOperationFinished(PathOperation& step) override;
    void setNeedsCleanupSync(bool needsCleanupSync) override { needsCleanupSync_ = needsCleanupSync; }
    bool needsCleanupSync() const { return needsCleanupSync_; }
    const std::optional<platform::Error>& childSyncError() const { return childSyncError_; }

    // A pass asks for at most this many clean-up passes in a row.
    static constexpr int kMaxCleanupPasses = 3;

protected:
    void main() override;
    const char* className() const override { return "FolderSyncPathOperation"; }

private:
    void metadataArrived(const platform::DropboxMetadata& metadata);
    void folderNotFound();
    void scanAndList();
    void listed(std::vector<platform::DropboxMetadata> entries);
    void apply(const ReconciliationPlan& plan);
    void makeFromServer(const ReconciliationStep& step);
    void recordSyncedFolder(const std::string& path, const platform::DropboxMetadata& metadata);
    void keepChildError(platform::Error error);
    void tellOfMadeFolder(PathOperation& step);
    void finishIfSyncOperationsAreFinished();
    void finishSync(std::optional<platform::Error> error);
    void retry(const platform::DbxError& error);
    void endIfFinished();

    std::shared_ptr<FolderSyncHost> host_;
    bool loadedMetadata_ = false;
    bool needsCleanupSync_ = false;
    bool schedulingOperations_ = false;
    bool endPosted_ = false;
    int cleanupPasses_ = 0;
    std::optional<platform::Error> childSyncError_;
    std::vector<std::shared_ptr<PathOperation>> pathOperations_;
    FolderSides sides_;   // the local side and the records, kept while the listing runs
};

}  // namespace syncing
