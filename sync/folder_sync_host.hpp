#pragma once
// What a folder reconciliation and its steps use of the path controller beyond
// what every step uses: the queues to schedule on, the removal of what the
// server still has unchanged, the folder-sync broadcasts, and the sync of a
// parent folder when a subfolder is gone on the server.

#include <string>
#include <string_view>

#include "sync/path_operation_host.hpp"
#include "sync/sync_queues.hpp"

namespace syncing {

class FolderSyncHost : public PathOperationHost {
public:
    virtual SyncQueues& syncQueues() = 0;
    // True when nothing is left at the path.
    virtual bool removeUnchangedItemsAtPath(std::string_view path) = 0;
    // Posts BeginingFolderSyncNotification or EndingFolderSyncNotification with {PathKey: folderPath}.
    virtual void postFolderSyncNotification(std::string_view name, const std::string& folderPath) = 0;
    virtual void enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) = 0;
};

}  // namespace syncing
