#pragma once
// The link, reachability and folder-sync services of the path controller,
// which the later parts of the sync build. Without them the service counts as
// unreachable and no folder sync is queued, as when Dropbox is not linked.

#include <string>

namespace syncing {

class SyncServices {
public:
    virtual ~SyncServices() = default;
    // Both Dropbox hosts reachable.
    virtual bool isServerReachable() const = 0;
    // Queues a reconciliation of the local folder unless one is already queued or
    // running, and only while Dropbox is linked and reachable.
    virtual void enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) = 0;
};

}  // namespace syncing
