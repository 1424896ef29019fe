#include "sync/put_path_operation.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_client.hpp"

namespace syncing {

using platform::DbxResult;
using platform::DropboxMetadata;

void PutPathOperation::main() {
    if (!checkServerReachable()) return;
    const platform::FileInfo info = platform::FileManager::shared().stat(localPath());
    if (!info.exists || info.isSymlink) return finish();   // nothing to upload
    if (info.isDirectory) return createFolder();
    uploadFile();
}

bool PutPathOperation::failureLeavesResultStanding(const platform::DbxError& error) const {
    // A folder that already exists is there; a file changed by another device meanwhile is
    // merged by the next pass.
    return error.isRouteError("path/conflict");
}

void PutPathOperation::createFolder() {
    updatePathActivity(PathActivityUploading);
    shell::sharedStringFlags().BringSyncSpinnerView = "BringSyncSpinnerView";
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->createFolder(pathController()->localPathToServer(localPath()), [weakSelf](DbxResult<DropboxMetadata> r) {
        auto self = std::static_pointer_cast<PutPathOperation>(weakSelf.lock());
        if (!self || self->isFinished()) return;
        if (self->isFromEarlierLink()) return self->endFromEarlierLink();
        if (r.ok()) {
            self->setFilesMetaData(r.value());
            return self->finish();
        }
        // The folder is there: the spinners stop, and syncing goes on as before.
        if (r.error().isRouteError("path/conflict"))
            shell::sharedStringFlags().BringSyncSpinnerView = std::string(shell::DoNotSyncSpinnerViewValue);
        self->retryWithDBError(r.error());
    });
}

void PutPathOperation::uploadFile() {
    auto& files = platform::FileManager::shared();
    // Edits made during the upload must not reach the request.
    std::string copy = newTemporaryPath();
    if (auto copied = files.copy(localPath(), copy); !copied) return finish(copied.error());
    updatePathActivity(PathActivityUploading);
    // A file never synced goes up as new, so it cannot replace one another device created meanwhile.
    auto mode = parentRev_ ? platform::DropboxWriteMode::update(*parentRev_) : platform::DropboxWriteMode::add();
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->upload(copy, serverPath_ ? *serverPath_ : pathController()->localPathToServer(localPath()), mode,
                     [weakSelf, copy](DbxResult<DropboxMetadata> r) {
                         auto self = std::static_pointer_cast<PutPathOperation>(weakSelf.lock());
                         if (!self || self->isFinished()) return;
                         if (self->isFromEarlierLink()) return self->endFromEarlierLink();
                         if (r.ok()) return self->uploaded(copy, r.value());
                         if (r.error().isRouteError("path/conflict") && self->folderSyncPathOperation())
                             self->folderSyncPathOperation()->setNeedsCleanupSync(true);
                         self->retryWithDBError(r.error());
                     });
}

void PutPathOperation::uploaded(const std::string& copyPath, const DropboxMetadata& metadata) {
    auto& files = platform::FileManager::shared();
    const platform::FileInfo copy = files.stat(copyPath);
    if (auto record = shadowMetadata(true)) {
        record->setLastSyncIsDirectory(false);
        record->setLastSyncName(platform::u16(platform::path::lastComponent(localPath())));
        record->setPlaceholderMark(PlaceholderMark::None);
        // Read as downloads read, so a document in another encoding keeps its merge base.
        auto text = platform::readTextDetecting(copyPath);
        record->setLastSyncText(text ? std::optional(std::move(text->first)) : std::nullopt);
    }
    const platform::FileInfo local = files.stat(localPath());
    if (local.exists && !local.isDirectory && local.mtimeNs == copy.mtimeNs && metadata.serverModified) {
        // Not edited since it was copied: stamped with the server time, it reads as unchanged.
        if (files.setModificationTime(localPath(), nanosecondsSince1970(*metadata.serverModified)))
            pathController()->enqueuePathChangedNotification(localPath(), ModifiedPathsKey);
    }
    setFilesMetaData(metadata);
    finish();
}

}  // namespace syncing
