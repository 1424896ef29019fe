#pragma once
// What a sync step uses of the path controller it works for: the roots and
// path keys, the shadow store, path activities and change notifications,
// reachability and the Dropbox client. PathController implements it; tests
// stand a small fake in.

#include <cstdint>
#include <string>
#include <string_view>

#include "sync/shadow_metadata.hpp"

namespace syncing {

class ShadowStore;
class SyncClient;

class PathOperationHost {
public:
    virtual ~PathOperationHost() = default;

    virtual const std::string& localRoot() const = 0;
    virtual std::u16string localPathToNormalized(std::string_view localPath) const = 0;
    virtual std::u16string localPathToServer(std::string_view localPath) const = 0;
    // Null when the store could not be opened; no step then syncs anything.
    virtual ShadowStore* shadowStore() = 0;
    // Stores the activity and queues the path under ActivityChangedPathsKey.
    virtual void setPathActivity(PathActivity activity, std::string_view localPath) = 0;
    virtual void enqueuePathChangedNotification(std::string_view localPath, std::string_view changeType) = 0;
    virtual bool isServerReachable() const = 0;
    virtual SyncClient* syncClient() = 0;
    // Grows with every unlink: a step made before it must leave the emptied folder and
    // the fresh records alone.
    virtual std::uint64_t linkGeneration() const { return 0; }
};

}  // namespace syncing
