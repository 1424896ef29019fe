#pragma once
// The four queues of a path controller. They only bound how many sync steps
// are in flight at once; every step runs on the main loop.

#include "platform/foundation/operation_queue.hpp"

namespace syncing {

struct SyncQueues {
    platform::OperationQueue getOperationQueue{6};                      // downloads
    platform::OperationQueue putOperationQueue{3};                      // uploads and server folder creations
    platform::OperationQueue deleteOperationQueue{3};                   // server and local deletions
    platform::OperationQueue folderSyncPathOperationOperationQueue{1};  // folder reconciliations, one at a time

    // Running steps complete; the others finish when their queue starts them.
    void cancelAll() {
        getOperationQueue.cancelAll();
        putOperationQueue.cancelAll();
        deleteOperationQueue.cancelAll();
        folderSyncPathOperationOperationQueue.cancelAll();
    }
};

}  // namespace syncing
