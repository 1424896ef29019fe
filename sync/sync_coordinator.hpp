#pragma once
// Decides when syncing starts and stops: whether Dropbox is linked, whether
// both Dropbox hosts can be reached, folder syncs queued without duplicates,
// syncs of the folders on screen, the full sync that walks down the folder
// tree with its progress alert, and the results of a login. Main thread only.
//
// One per process, for the path controller that syncs. Other windows'
// controllers are attached as viewers: their remembered folder and document
// count as visible, and the folder syncs they ask for run on the syncing
// controller's queues, so one controller at a time touches the shadow records.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/services/reachability/reachability.hpp"
#include "sync/sync_presenter.hpp"
#include "sync/sync_services.hpp"

namespace syncing {

class PathController;

class SyncCoordinator : public SyncServices, public std::enable_shared_from_this<SyncCoordinator> {
    struct Passkey {};

public:
    struct Monitors {
        std::unique_ptr<platform::Reachability> apiHost, contentHost;
    };
    // Absent monitors probe the hosts of the Dropbox client's settings. The monitors are
    // started here and become the controller's sync services.
    static std::shared_ptr<SyncCoordinator> create(std::shared_ptr<PathController> pathController,
                                                   std::shared_ptr<SyncPresenter> presenter, Monitors monitors = {});
    SyncCoordinator(Passkey, std::shared_ptr<PathController> pathController, std::shared_ptr<SyncPresenter> presenter,
                    Monitors monitors);
    ~SyncCoordinator() override;   // stops the monitors
    SyncCoordinator(const SyncCoordinator&) = delete;
    SyncCoordinator& operator=(const SyncCoordinator&) = delete;

    // Another window's controller, kept weakly.
    void addViewingController(const std::shared_ptr<PathController>& viewer);

    // Whether the Dropbox client has an authorised client; also kept in dbIsLinked().
    bool isLinked();
    bool dbIsLinked() const { return dbIsLinked_; }
    bool isServerReachable() const override;
    // Dropped unless linked and reachable, and when a folder sync of the path is queued
    // or running.
    void enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) override;
    // The open folder, and the open document's folder when it is another one, of the
    // syncing controller and of every viewer.
    void enqueueSyncOperationsForVisiblePaths();
    bool isSyncInProgress() const;
    // Running steps complete; the full sync queues no further folders.
    void cancelSync();

    // Tells the user when it cannot run; otherwise syncs the local root and then, level by
    // level, every folder below it, each once, showing each folder's name.
    void beginFullSync();
    // The local root only, nothing shown.
    void beginFullSyncWithoutAlert();
    bool isFullSyncInProgress() const { return fullSyncAlertShown_; }

    void loginSuccess();
    void loginFailed();
    // Cancels every step, removes from the local folder what the server still has unchanged
    // (edited and local-only items stay, removal errors are ignored), starts a fresh store,
    // unlinks the Dropbox client when asked and forgets the open document and folder.
    void unlink(bool unlinkClient);
    bool autosyncOnLink() const { return autosyncOnLink_; }
    void setAutosyncOnLink(bool on) { autosyncOnLink_ = on; }

private:
    void reachabilityChanged();
    void beginingSyncNotification(const platform::Notification& notification);
    void endingSyncNotification(const platform::Notification& notification);
    void queueSubfoldersOf(const std::string& folder);
    void forgetFullSyncAlert();
    // Tells the user once what is wrong with the sync records, when something is.
    void reportShadowStoreError();
    // Once the syncs it stopped have ended: Dropbox refused the link, so it must be linked again.
    void tellOfLostLink();

    std::shared_ptr<PathController> pathController_;
    std::shared_ptr<SyncPresenter> presenter_;
    Monitors monitors_;
    std::vector<std::weak_ptr<PathController>> viewers_;
    bool dbIsLinked_ = false;
    bool autosyncOnLink_ = true;
    bool fullSyncAlertShown_ = false;
    // The folders the running full sync has queued (normalized paths), so that it
    // visits each once even when a folder fails or asks for its parent again.
    std::set<std::u16string> fullSyncQueued_;
    std::optional<std::u16string> reportedStoreError_;
    bool lostLinkToTell_ = false;
    platform::ObserverToken reachabilityObserver_, beginObserver_, endObserver_, linkLostObserver_;
};

}  // namespace syncing
