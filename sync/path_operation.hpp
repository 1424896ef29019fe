#pragma once
// The base of every sync step: an asynchronous operation on one local path,
// run by one of the path controller's queues on the main loop. It validates
// its path, checks that Dropbox can be reached, retries transient failures
// with growing pauses, and when it finishes updates the path's shadow record
// and state, resets the path's activity and tells the folder sync that
// scheduled it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/operation_queue.hpp"
#include "platform/services/dropbox/dbx_error.hpp"
#include "platform/services/dropbox/dropbox_metadata.hpp"
#include "sync/path_operation_host.hpp"
#include "sync/path_operation_scheduler.hpp"
#include "sync/shadow_metadata.hpp"

namespace syncing {

class SyncClient;

inline constexpr const char* NetworkErrorDomain = "NSURLErrorDomain";
inline constexpr int NetworkConnectionLostErrorCode = -1005;
inline constexpr const char* PathValidationErrorDomain = "DeletePathOperation";
inline constexpr const char* DropboxSyncErrorDomain = "DropboxSyncErrorDomain";

class PathOperation : public platform::Operation {
public:
    static constexpr unsigned kRetries = 3;

    PathOperation(std::string localPath, std::optional<platform::DropboxMetadata> serverMetadata);
    ~PathOperation() override;

    template <typename Step>
    static std::shared_ptr<Step> pathOperationWithPath(std::string localPath,
                                                       std::optional<platform::DropboxMetadata> serverMetadata) {
        return std::make_shared<Step>(std::move(localPath), std::move(serverMetadata));
    }

    // The class and address, a blank and the path's normalized path.
    std::u16string description() const;

    const std::string& localPath() const { return localPath_; }
    const std::shared_ptr<PathOperationHost>& pathController() const { return pathController_; }
    // Stores the controller, validates the path against it and notes its link generation.
    void setPathController(std::shared_ptr<PathOperationHost> pathController);
    // True once the controller was unlinked after this step was given to it: the step then
    // only ends, writing no file and no record.
    bool isFromEarlierLink() const;
    // The path lies inside the local root (not the root itself) and walks no "." or "..".
    virtual bool validateLocalPath();

    bool createShadowMetadataOnFinish() const { return createShadowMetadataOnFinish_; }
    void setCreateShadowMetadataOnFinish(bool create) { createShadowMetadataOnFinish_ = create; }
    bool operationStarted() const { return operationStarted_; }
    PathState successPathState() const { return successPathState_; }
    void setSuccessPathState(PathState state) { successPathState_ = state; }
    unsigned retriesRemaining() const { return retriesRemaining_; }

    const std::optional<platform::DropboxMetadata>& filesMetaData() const { return filesMetaData_; }
    void setFilesMetaData(std::optional<platform::DropboxMetadata> metadata) { filesMetaData_ = std::move(metadata); }
    const platform::DropboxMetadata* fileMetadata() const;
    const platform::DropboxMetadata* folderMetadata() const;

    const std::shared_ptr<PathOperationScheduler>& folderSyncPathOperation() const { return folderSyncPathOperation_; }
    void setFolderSyncPathOperation(std::shared_ptr<PathOperationScheduler> folderSync) {
        folderSyncPathOperation_ = std::move(folderSync);
    }

    void start() override;
    // Ignored while the step runs; a waiting step finishes when its queue starts it.
    void cancel() override;

    // Ends the step (see the class comment); nothing happens before the queue started it.
    // A step from an earlier link only ends.
    void finish(std::optional<platform::Error> error = std::nullopt);
    // Called by completions and retries of a step from an earlier link instead of going on.
    virtual void endFromEarlierLink() { finish(); }

    // The path's record, created with its ancestors when asked; null without one or without a store.
    std::shared_ptr<ShadowMetadata> shadowMetadata(bool createNewLocalIfNeeded);
    void updatePathActivity(PathActivity activity);

    // Runs main() again after a pause when the failure may pass (transport errors, 429 and 5xx)
    // and retries remain; otherwise finishes with an error describing it.
    void retryWithDBError(const platform::DbxError& error);

    static bool isTransientFailure(const platform::DbxError& error);
    static platform::Error errorWithDBError(const platform::DbxError& error);
    static platform::Error networkConnectionLostError();
    static platform::Error pathValidationError();

protected:
    // The step's own work; it ends, now or later, with finish() or retryWithDBError().
    virtual void main() = 0;
    virtual const char* className() const = 0;
    // Failures after which the step's result stands, so that it finishes without error.
    virtual bool failureLeavesResultStanding(const platform::DbxError&) const { return false; }

    // The network check that begins every step that sends requests: false, with the step
    // finished with the network error, when Dropbox cannot be reached.
    bool checkServerReachable();
    // The client for the next request.
    SyncClient* client();
    // An unused path in the app's private temporary folder; every path handed out is removed
    // before a retry and when the step finishes.
    std::string newTemporaryPath();
    // The path inside the local root, the root itself only with allowRoot.
    bool isValidLocalPath(bool allowRoot) const;
    // The server's item as the listing the step was made with names it (its own spelling may
    // differ from the local name in normal form, which the service does not match), else the
    // local path's server path.
    std::u16string listedServerPath() const;

private:
    void updatedShadowMetadata(const std::optional<platform::Error>& error);
    void removeTemporaryFiles();

    std::string localPath_;
    std::shared_ptr<PathOperationHost> pathController_;
    std::shared_ptr<PathOperationScheduler> folderSyncPathOperation_;
    std::optional<platform::DropboxMetadata> filesMetaData_;
    std::optional<platform::Error> validationError_;
    std::uint64_t linkGeneration_ = 0;
    std::vector<std::string> temporaryPaths_;
    bool createShadowMetadataOnFinish_ = true;
    bool operationStarted_ = false;
    PathState successPathState_ = PathStateSynced;
    unsigned retriesRemaining_ = kRetries;
};

}  // namespace syncing
