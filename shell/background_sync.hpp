#pragma once
// What the life cycle needs of the Dropbox link and the sync: whether an
// account is linked, the syncs it starts on leaving and on returning, and
// whether one still runs.

#include <memory>
#include <string>

namespace syncing {
class PathController;
}

namespace shell {

class BackgroundSync {
public:
    virtual ~BackgroundSync() = default;
    virtual bool isLinked() const = 0;
    virtual bool syncAutomatically() const = 0;
    // Syncs of the remembered folder and of the open file's folder.
    virtual void enqueueSyncOperationsForVisiblePaths() = 0;
    // A sync of one folder.
    virtual void enqueueFolderSync(const std::string& localFolderPath) = 0;
    // A window's own path controller: its remembered folder and document
    // count as visible, and the syncs it asks for run with the others.
    virtual void addViewingPathController(const std::shared_ptr<syncing::PathController>& controller) = 0;
    // A sync of the local root without the full-sync alert.
    virtual void beginFullSyncWithoutAlert() = 0;
    virtual bool isSyncInProgress() const = 0;
    // Stops every queued and running sync step.
    virtual void cancelAllSyncs() = 0;
};

}  // namespace shell
