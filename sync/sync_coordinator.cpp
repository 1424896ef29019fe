/*
 * Turns reachability changes, logins and user commands into folder syncs on the queue of one path
 * controller. Requests for a folder meet in enqueueFolderSyncPathOperationRequest, which checks
 * link, hosts and store and drops duplicates. The queued operations answer through begin and end
 * notifications from that controller: the begin handler names the folder in the alert, the end
 * handler queues the next level of a full sync and, once no folder sync is unfinished, clears
 * alert and network indicator. The full sync lives in fullSyncAlertShown_ and fullSyncQueued_,
 * which the two handlers and the alert's cancel button share.
 */
#include "sync/sync_coordinator.hpp"

#include <cassert>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/folder_sync_path_operation.hpp"
#include "sync/path_controller.hpp"

namespace syncing {
namespace {

using platform::u16;
using platform::utf8;

// A base stored in the user defaults wins over the fallback. It is read once, at creation, so
// changing the default later does not move a running monitor.
std::unique_ptr<platform::Reachability> monitorForSetting(std::string_view key, std::string fallback) {
    auto address = platform::UserDefaults::standard().string(key);
    return platform::Reachability::forHost(address ? utf8(*address) : std::move(fallback));
}

// beginFullSync sets the flag to its own name; beginFullSyncWithoutAlert and loginSuccess
// overwrite it, which mutes the folder names even while the alert of an earlier full sync is still
// up.
bool fullSyncMayShowFolderNames() {
    return shell::sharedStringFlags().BeginFullSyncNoAlert == "BeginFullSyncNoAlert";
}

}  // namespace

std::shared_ptr<SyncCoordinator> SyncCoordinator::create(std::shared_ptr<PathController> pathController,
                                                         std::shared_ptr<SyncPresenter> presenter, Monitors monitors) {
    assert(pathController && presenter);
    PathController::classSetUp();
    const platform::DropboxConfig defaults;
    if (!monitors.apiHost) monitors.apiHost = monitorForSetting(DropboxAPIBaseDefaultsKey, defaults.apiBase);
    if (!monitors.contentHost)
        monitors.contentHost = monitorForSetting(DropboxContentBaseDefaultsKey, defaults.contentBase);
    auto coordinator = std::make_shared<SyncCoordinator>(Passkey{}, pathController, std::move(presenter),
                                                         std::move(monitors));
    // Done after construction, because no shared pointer to the object exists yet inside its
    // constructor.
    pathController->setSyncServices(coordinator);
    // Started last: the constructor has registered the reachability observer by now, so the first
    // findings are heard.
    coordinator->monitors_.apiHost->start();
    coordinator->monitors_.contentHost->start();
    return coordinator;
}

SyncCoordinator::SyncCoordinator(Passkey, std::shared_ptr<PathController> pathController,
                                 std::shared_ptr<SyncPresenter> presenter, Monitors monitors)
    : pathController_(std::move(pathController)), presenter_(std::move(presenter)), monitors_(std::move(monitors)) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Handlers run on the main loop while this object is alive: the tokens go with it.
    reachabilityObserver_ = center.observe(platform::kReachabilityChangedNotification, nullptr,
                                           [this](const platform::Notification&) { reachabilityChanged(); });
    // Bound to the syncing controller as sender, so folder notifications posted for a viewer's
    // controller do not drive the alert or the walk.
    beginObserver_ = center.observe(std::string(BeginingFolderSyncNotification), pathController_.get(),
                                    [this](const platform::Notification& n) { beginingSyncNotification(n); });
    endObserver_ = center.observe(std::string(EndingFolderSyncNotification), pathController_.get(),
                                  [this](const platform::Notification& n) { endingSyncNotification(n); });
    // Said after the refused request's own handling, from a turn of its own.
    linkLostObserver_ = center.observe(std::string(platform::DropboxLinkLostNotification), nullptr,
                                       [this](const platform::Notification&) {
                                           lostLinkToTell_ = true;
                                           // The weak pointer lets a coordinator destroyed before
                                           // that turn be skipped. If folder syncs are still
                                           // unfinished then, the flag stays up and
                                           // endingSyncNotification tries again.
                                           platform::RunLoop::main().post([weak = weak_from_this()] {
                                               if (auto self = weak.lock()) self->tellOfLostLink();
                                           });
                                       });
}

SyncCoordinator::~SyncCoordinator() {
    if (monitors_.apiHost) monitors_.apiHost->stop();
    if (monitors_.contentHost) monitors_.contentHost->stop();
}

// The syncing controller is refused as a viewer because enqueueSyncOperationsForVisiblePaths
// visits it anyway. The viewer gets this object as its sync services, so its requests land on the
// syncing controller's queue.
void SyncCoordinator::addViewingController(const std::shared_ptr<PathController>& viewer) {
    if (!viewer || viewer == pathController_) return;
    viewers_.push_back(viewer);
    viewer->setSyncServices(shared_from_this());
}

// Asking also refreshes dbIsLinked_; dbIsLinked() repeats the answer of the last call.
bool SyncCoordinator::isLinked() {
    dbIsLinked_ = platform::DropboxClient::authorized() != nullptr;
    return dbIsLinked_;
}

bool SyncCoordinator::isServerReachable() const {
    return monitors_.apiHost->isReachable() && monitors_.contentHost->isReachable();
}

// Runs for losses as well as returns. When both hosts come back one after the other, only the
// change that leaves both reachable queues anything.
void SyncCoordinator::reachabilityChanged() {
    if (isServerReachable() && PathController::syncAutomatically()) enqueueSyncOperationsForVisiblePaths();
}

void SyncCoordinator::enqueueSyncOperationsForVisiblePaths() {
    std::vector<std::shared_ptr<PathController>> controllers{pathController_};
    // Erasing the expired viewers first is what lets the loop below use the result of lock()
    // without a null check.
    std::erase_if(viewers_, [](const std::weak_ptr<PathController>& viewer) { return viewer.expired(); });
    for (const auto& viewer : viewers_) controllers.push_back(viewer.lock());
    for (const auto& controller : controllers) {
        const auto folder = controller->openFolderPath();
        if (folder) enqueueFolderSyncPathOperationRequest(*folder);
        if (const auto file = controller->openFilePath()) {
            const std::string fileFolder = platform::path::deletingLastComponent(*file);
            // Compared in normalized form, so another spelling of the open folder is not taken for
            // a second one. With /a open, the document /a/x.txt adds nothing, while /a/b/y.txt
            // adds /a/b.
            if (!folder || controller->localPathToNormalized(fileFolder) != controller->localPathToNormalized(*folder))
                enqueueFolderSyncPathOperationRequest(fileFolder);
        }
    }
}

// An error is remembered by its description, and only after the presenter has shown it. Without a
// window it stays due for the next request, and an error with a different text is told again.
void SyncCoordinator::reportShadowStoreError() {
    const auto& error = pathController_->shadowStoreError();
    if (!error || reportedStoreError_ == error->localizedDescription) return;
    const std::u16string title = pathController_->shadowStore() ? platform::localized(u"Sync records rebuilt")
                                                                : platform::localized(u"Syncing is off");
    if (presenter_->presentSyncError(title, error->localizedDescription)) reportedStoreError_ = error->localizedDescription;
}

// Tried from the posted turn, before each folder request and after the last sync has ended. The
// flag falls only when the message was shown or there is nothing left to tell.
void SyncCoordinator::tellOfLostLink() {
    if (!lostLinkToTell_ || isSyncInProgress()) return;
    // Linked again (or unlinked by the user) before it could be said: nothing to tell.
    if (isLinked()) {
        lostLinkToTell_ = false;
        return;
    }
    if (presenter_->presentSyncError(
            platform::localized(u"Dropbox is no longer linked"),
            platform::format(platform::localized(u"Dropbox no longer accepts this device's sign-in. Link it again in "
                                                 u"%@'s settings to sync; the documents on this device are kept."),
                             {u16(platform::processName())})))
        lostLinkToTell_ = false;
}

// The order of the checks matters: a lost link is told before the link test and a store error
// before the store test, since each of those tests would return without a word.
void SyncCoordinator::enqueueFolderSyncPathOperationRequest(const std::string& localFolderPath) {
    tellOfLostLink();
    if (!isLinked()) return;
    reportShadowStoreError();
    if (!isServerReachable() || !pathController_->shadowStore()) return;
    // The folder as it is spelled on disk: a precomposed twin of a decomposed name does not exist.
    const std::string& path = localFolderPath;
    const std::u16string key = pathController_->localPathToNormalized(path);
    auto& queue = pathController_->syncQueues().folderSyncPathOperationOperationQueue;
    for (const auto& operation : queue.operations()) {
        auto* folderSync = dynamic_cast<FolderSyncPathOperation*>(operation.get());
        // An empty key alone does not prove two folders equal, so in that case the paths
        // themselves must match as well.
        if (folderSync && pathController_->localPathToNormalized(folderSync->localPath()) == key &&
            (!key.empty() || folderSync->localPath() == path))
            return;
    }
    presenter_->setNetworkActivityIndicatorVisible(true);
    queue.add(FolderSyncPathOperation::make(path, pathController_));
}

// Looks at the folder queue only, not at the get, put and delete queues. A cancelled operation
// still counts until it reports itself finished.
bool SyncCoordinator::isSyncInProgress() const {
    for (const auto& operation : pathController_->syncQueues().folderSyncPathOperationOperationQueue.operations())
        if (!operation->isFinished()) return true;
    return false;
}

void SyncCoordinator::cancelSync() { pathController_->syncQueues().cancelAll(); }

void SyncCoordinator::beginFullSync() {
    // Set before the checks, so it holds even when the full sync is refused below.
    shell::sharedStringFlags().BeginFullSyncNoAlert = "BeginFullSyncNoAlert";
    if (!isLinked()) {
        presenter_->presentCancelAlert(
            platform::localized(u"Dropbox isn't linked"),
            platform::format(platform::localized(u"To sync you must first link to Dropbox in %@'s settings."),
                             {u16(platform::processName())}));
        return;
    }
    if (!isServerReachable()) {
        presenter_->presentCancelAlert(
            platform::localized(u"Dropbox is unreachable"),
            platform::localized(u"Syncing needs network access to the Dropbox web site. Please check your connection."));
        return;
    }
    // Leaves before the alert goes up: without a store no folder sync would be queued, and so none
    // would end and take the alert down.
    if (!pathController_->shadowStore()) return reportShadowStoreError();
    const std::string& root = pathController_->localRoot();
    // Assigning replaces the folders of an earlier walk; the root is the first one of this walk.
    fullSyncQueued_ = {pathController_->localPathToNormalized(root)};
    enqueueFolderSyncPathOperationRequest(root);
    // From here the two handlers treat each folder sync that begins or ends as part of the walk,
    // also one that was queued for another reason.
    fullSyncAlertShown_ = true;
    presenter_->presentFullSyncAlert(platform::localized(u"Syncing All Folders..."), u"\n",
                                     [weak = weak_from_this()] {
                                         if (auto self = weak.lock()) {
                                             // Forgotten before cancelling, so that the ends of
                                             // the cancelled syncs neither queue subfolders nor
                                             // dismiss the alert.
                                             self->forgetFullSyncAlert();
                                             self->cancelSync();
                                         }
                                     });
}

// Leaves fullSyncAlertShown_ alone, so unless a full sync is already up the end handler does not
// go below the root. A missing link is passed over here, not reported as in beginFullSync.
void SyncCoordinator::beginFullSyncWithoutAlert() {
    shell::sharedStringFlags().BeginFullSyncNoAlert = shell::NoMessageValue;
    if (isServerReachable()) enqueueFolderSyncPathOperationRequest(pathController_->localRoot());
}

void SyncCoordinator::loginSuccess() {
    platform::NotificationCenter::defaultCenter().post(PathControllerLinkedNotification, pathController_.get());
    if (autosyncOnLink_) {
        shell::sharedStringFlags().BeginFullSyncNoAlert = shell::NoMessageValue;
        beginFullSyncWithoutAlert();
    }
}

// Stops transfers and deletions but leaves the folder queue untouched.
void SyncCoordinator::loginFailed() {
    SyncQueues& queues = pathController_->syncQueues();
    queues.getOperationQueue.cancelAll();
    queues.putOperationQueue.cancelAll();
    queues.deleteOperationQueue.cancelAll();
    platform::NotificationCenter::defaultCenter().post(PathControllerLinkFailedNotification, pathController_.get());
}

void SyncCoordinator::unlink(bool unlinkClient) {
    lostLinkToTell_ = false;
    const std::string& root = pathController_->localRoot();
    auto entries = platform::FileManager::shared().contents(root);
    cancelSync();
    if (entries) {
        for (const platform::DirEntry& entry : *entries) {
            // The removal runs while the item's shadow records still exist. The records then go
            // whether or not the files could be removed.
            const std::string path = platform::path::append(root, entry.diskName);
            (void)pathController_->removeUnchangedItemsAtPath(path);
            pathController_->deleteShadowMetadataForLocalPath(path);
        }
    }
    // Also reached when the root could not be listed, so the store starts afresh in either case.
    pathController_->resetShadowStore();
    if (unlinkClient) {
        if (auto* client = platform::DropboxClient::shared()) client->unlinkAndReset();
        // Called for its side effect: dbIsLinked_ now shows the unlinked state.
        isLinked();
    }
    pathController_->setOpenFilePath(std::nullopt);
    pathController_->setOpenFolderPath(std::nullopt);
    platform::UserDefaults::standard().synchronize();
}

void SyncCoordinator::beginingSyncNotification(const platform::Notification& notification) {
    if (!fullSyncAlertShown_ || !fullSyncMayShowFolderNames()) return;
    const platform::Value* path = nullptr;
    if (auto it = notification.userInfo.find(PathKey); it != notification.userInfo.end()) path = &it->second;
    if (!path || !path->asString()) return;
    presenter_->setFullSyncAlertMessage(platform::format(
        platform::localized(u"\"%@\""), {u16(platform::path::lastComponent(utf8(*path->asString())))}));
}

void SyncCoordinator::endingSyncNotification(const platform::Notification& notification) {
    if (fullSyncAlertShown_) {
        // Subfolders are queued before the progress check below; the other way round, the end of
        // the root's sync would find the queue done and close the alert after one level.
        if (auto it = notification.userInfo.find(PathKey); it != notification.userInfo.end() && it->second.asString())
            queueSubfoldersOf(utf8(*it->second.asString()));
    }
    // The operation that posts this must already report itself finished, or the last end would
    // return here and leave the indicator on.
    if (isSyncInProgress()) return;
    if (fullSyncAlertShown_) {
        presenter_->dismissFullSyncAlert();
        forgetFullSyncAlert();
    }
    presenter_->setNetworkActivityIndicatorVisible(false);
    tellOfLostLink();
}

void SyncCoordinator::queueSubfoldersOf(const std::string& folder) {
    auto entries = platform::FileManager::shared().contents(folder);
    if (!entries) return;
    for (const platform::DirEntry& entry : *entries) {
        if (!entry.isDirectory) continue;
        const std::string subfolder = platform::path::append(folder, entry.diskName);
        // The insert succeeds only for a folder new to this walk. For a root holding a and b/c,
        // the root's end adds a and b, b's end adds c, and a repeated end adds nothing. A folder
        // is recorded even if its request is then dropped.
        if (fullSyncQueued_.insert(pathController_->localPathToNormalized(subfolder)).second)
            enqueueFolderSyncPathOperationRequest(subfolder);
    }
}

void SyncCoordinator::forgetFullSyncAlert() {
    fullSyncAlertShown_ = false;
    fullSyncQueued_.clear();
}

}  // namespace syncing
