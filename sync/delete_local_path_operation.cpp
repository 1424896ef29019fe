/*
 * Removes a local path through the host and drops the path's sync record whether or not everything
 * went. When something stayed behind, the folder sync, if there is one, is asked for another pass
 * before the operation finishes.
 */
#include "sync/delete_local_path_operation.hpp"

#include "sync/folder_sync_host.hpp"
#include "sync/shadow_store.hpp"

namespace syncing {

DeleteLocalPathOperation::DeleteLocalPathOperation(std::string localPath,
                                                   std::optional<platform::DropboxMetadata> serverMetadata,
                                                   FolderSyncHost& host)
    : PathOperation(std::move(localPath), std::move(serverMetadata)), host_(host) {}

void DeleteLocalPathOperation::main() {
    const bool removedAll = host_.removeUnchangedItemsAtPath(localPath());
    if (ShadowStore* store = pathController()->shadowStore()) {
        if (auto record = shadowMetadata(false)) store->deleteShadowMetadata(record);
    }
    setCreateShadowMetadataOnFinish(false);
    if (!removedAll && folderSyncPathOperation()) folderSyncPathOperation()->setNeedsCleanupSync(true);
    finish();
}

}  // namespace syncing
