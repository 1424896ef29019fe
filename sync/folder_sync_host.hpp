#pragma once
// What a folder reconciliation and its steps use of the path controller beyond
// what every step uses: the queues to schedule on, the removal of what the
// server still has unchanged, the folder-sync broadcasts, the sync of a
// parent folder when a subfolder is gone on the server, and the items a
// reconciliation leaves alone.

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "sync/path_operation_host.hpp"
#include "sync/sync_queues.hpp"

namespace syncing {

// A local item a reconciliation does not sync until the user acts, and why.
struct UnsyncedItem {
    std::string localPath;
    platform::Error error;
};

class FolderSyncHost : public PathOperationHost {
public:
    virtual SyncQueues& syncQueues() = 0;
    // True when nothing is left at the path.
    virtual bool removeUnchangedItemsAtPath(std::string_view path) = 0;
    // Posts BeginingFolderSyncNotification or EndingFolderSyncNotification with {PathKey: folderPath}.
    virtual void postFolderSyncNotification(std::string_view name, const std::string& folderPath) = 0;
    virtual void enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) = 0;
    // A step made the server folder of this local folder.
    virtual void serverFolderMade(const std::string& localFolderPath) = 0;
    // The items of the folder that its last reconciliation left alone, in place of those an
    // earlier one left: each is in error with its reason, also where the folder has no row.
    virtual void setUnsyncedItems(const std::string& folderPath, std::vector<UnsyncedItem> items) = 0;
};

}  // namespace syncing
