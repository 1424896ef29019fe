/*
 * Reconciles one folder, without its subfolders' contents, between disk, server and shadow
 * records. A pass fetches the folder's metadata, scans the disk, lists the server folder and hands
 * all three sides to a planner, whose plan is then carried out as record edits and queued steps.
 * Each step reports back when it ends, and the last report either starts another pass or finishes
 * the operation. Server replies hold the operation weakly and are dropped once it has finished.
 * Paths that may finish the operation also check whether the ending broadcast is due.
 */
#include "sync/folder_sync_path_operation.hpp"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "support/logger.hpp"
#include "support/string_helpers.hpp"
#include "sync/delete_local_path_operation.hpp"
#include "sync/delete_path_operation.hpp"
#include "sync/get_path_operation.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"
#include "sync/put_path_operation.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_client.hpp"

namespace syncing {

using platform::DbxResult;
using platform::DropboxMetadata;
using Kind = ReconciliationStepKind;

// The host is stored twice, once as FolderSyncHost and once through the base class. The copy has
// to come first, because the move leaves the parameter empty.
std::shared_ptr<FolderSyncPathOperation> FolderSyncPathOperation::make(std::string localFolderPath,
                                                                       std::shared_ptr<FolderSyncHost> pathController) {
    auto sync = std::make_shared<FolderSyncPathOperation>(std::move(localFolderPath));
    sync->host_ = pathController;
    sync->setPathController(std::move(pathController));
    return sync;
}

FolderSyncPathOperation::FolderSyncPathOperation(std::string localFolderPath)
    : PathOperation(std::move(localFolderPath), std::nullopt) {}

bool FolderSyncPathOperation::validateLocalPath() { return isValidLocalPath(true); }

// The beginning is broadcast before the base class runs, so it precedes any ending. The operation
// may already be finished when the base call returns, hence the check afterwards.
void FolderSyncPathOperation::start() {
    if (platform::RunLoop::main().isLoopThread() && host_)
        host_->postFolderSyncNotification(BeginingFolderSyncNotification, localPath());
    PathOperation::start();
    endIfFinished();
}

void FolderSyncPathOperation::cancel() {
    auto& loop = platform::RunLoop::main();
    if (!loop.isLoopThread()) {
        // The strong reference keeps the operation alive until the loop runs the posted call.
        auto self = std::static_pointer_cast<FolderSyncPathOperation>(shared_from_this());
        loop.postFromAnyThread([self] { self->cancel(); });
        return;
    }
    // Cleared before the steps are cancelled; otherwise the last of them to report could start a
    // new pass.
    needsCleanupSync_ = false;
    // Works on a copy, because a cancelled step may report at once and pathOperationFinished
    // erases it from the list.
    for (const auto& step : std::vector(pathOperations_)) step->cancel();
    // After the metadata has arrived the operation is not cancelled itself; it ends through
    // finishIfSyncOperationsAreFinished once its steps have reported.
    if (!loadedMetadata_) PathOperation::cancel();
    endIfFinished();
}

// Runs once for the first pass and again for each cleanup pass, so it must not rely on state left
// by the pass before.
void FolderSyncPathOperation::main() {
    if (!checkServerReachable()) return endIfFinished();
    updatePathActivity(PathActivityDownloading);
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->getMetadata(pathController()->localPathToServer(localPath()), [weakSelf](DbxResult<DropboxMetadata> r) {
        auto self = std::static_pointer_cast<FolderSyncPathOperation>(weakSelf.lock());
        if (!self || self->isFinished()) return;
        if (self->isFromEarlierLink()) return self->endFromEarlierLink();
        if (r.ok()) return self->metadataArrived(r.value());
        // Not found is an answer about the folder rather than a failure, so it is handled before
        // the general retry.
        if (r.error().isRouteError("path/not_found")) return self->folderNotFound();
        self->retry(r.error());
    });
}

// A subfolder that the server lacks is left to its parent's sync and this operation ends without
// error. The root has no parent to ask, so it is created on the server, and the new metadata then
// takes the same route as that of a folder that was found.
void FolderSyncPathOperation::folderNotFound() {
    if (localPath() != pathController()->localRoot()) {
        // The parent's pass decides what becomes of this folder.
        host_->enqueueFolderSyncPathOperationRequest(platform::path::deletingLastComponent(localPath()));
        // Set before finishing, so that ending here does not create a record for a folder the
        // server does not have.
        setCreateShadowMetadataOnFinish(false);
        return finishSync(std::nullopt);
    }
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->createFolder(pathController()->localPathToServer(localPath()), [weakSelf](DbxResult<DropboxMetadata> r) {
        auto self = std::static_pointer_cast<FolderSyncPathOperation>(weakSelf.lock());
        if (!self || self->isFinished()) return;
        if (self->isFromEarlierLink()) return self->endFromEarlierLink();
        if (r.ok()) return self->metadataArrived(r.value());
        self->retry(r.error());
    });
}

void FolderSyncPathOperation::metadataArrived(const DropboxMetadata& metadata) {
    loadedMetadata_ = true;
    setFilesMetaData(metadata);
    // A file under this name has no listing to compare, so the pass stops before the disk is
    // scanned.
    if (metadata.isFile()) {
        platform::Error error;
        error.domain = FolderSyncErrorDomain;
        error.code = 3;
        error.localizedDescription = platform::localized(u"This folder is a file on Dropbox, so it is not synced.");
        return finishSync(std::move(error));
    }
    scanAndList();
}

// Gathers the records and the local entries first and then asks for the server's listing. Both
// wait in sides_ until the reply arrives in listed().
void FolderSyncPathOperation::scanAndList() {
    auto& files = platform::FileManager::shared();
    // A folder that cannot be read (missing, unmounted, no permission) is not an empty one.
    auto contents = files.contents(localPath());
    if (!contents) return finishSync(contents.error());

    // Starts from empty sides, so that a cleanup pass does not add to the entries of an earlier
    // one.
    sides_ = FolderSides{};
    sides_.folderPath = localPath();
    sides_.textFileTypes = PathController::textFileTypes();
    std::set<std::u16string> recorded;
    if (auto folder = shadowMetadata(false)) {
        for (const auto& child : folder->children()) {
            // Records marked deleted are left out of the plan's input, and their names do not
            // cause a status call either.
            if (child->isDeleted()) continue;
            sides_.records.push_back(RecordFacts::of(*child));
            recorded.insert(child->normalizedName());
        }
    }
    sides_.localEntries.reserve(contents->size());
    for (const auto& entry : *contents) {
        // The path uses the name as stored on disk, while the other name serves for comparison.
        // The last field is true for what is neither folder, link nor regular file, such as a
        // socket or a pipe.
        LocalEntry local{entry.name, platform::path::append(localPath(), entry.diskName), entry.isDirectory,
                         entry.isSymlink, std::nullopt, 0, !entry.isDirectory && !entry.isSymlink && !entry.isRegular};
        // One status call per file with a record: the others need none.
        if (!entry.isDirectory && !entry.isSymlink &&
            recorded.count(shell::normalizedDropboxPath(platform::u16(entry.name))) != 0) {
            const platform::FileInfo info = files.stat(local.path);
            // A file that vanished since the folder was read keeps an empty time and size 0 and
            // stays in the list.
            if (info.exists) {
                local.mtimeNs = info.mtimeNs;
                local.size = info.size;
            }
        }
        sides_.localEntries.push_back(std::move(local));
    }

    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->listFolder(pathController()->localPathToServer(localPath()),
                         [weakSelf](DbxResult<platform::DropboxListResult> r) {
                             auto self = std::static_pointer_cast<FolderSyncPathOperation>(weakSelf.lock());
                             if (!self || self->isFinished()) return;
                             if (self->isFromEarlierLink()) return self->endFromEarlierLink();
                             if (!r.ok()) return self->retry(r.error());
                             self->listed(std::move(r.value().entries));
                         });
}

void FolderSyncPathOperation::listed(std::vector<DropboxMetadata> entries) {
    sides_.serverEntries = std::move(entries);
    ReconciliationPlan plan = ReconciliationPlan::forFolder(sides_);
    apply(plan);
    // The gathered facts are needed only to make and apply the plan, so they are not held while
    // the steps run.
    sides_ = FolderSides{};
}

namespace {

platform::Error nameError(int code, std::u16string_view format, const std::u16string& name) {
    platform::Error error;
    error.domain = FolderSyncErrorDomain;
    error.code = code;
    // The format is translated before the name goes in, so the lookup key stays the same for every
    // item.
    error.localizedDescription = platform::format(platform::localized(format), {name});
    return error;
}

}  // namespace

// Carries out a plan in a fixed order: first the items left alone, then the record edits, then the
// steps, and last a save of the store. Edits come before steps so that a step started here finds
// the records already corrected.
void FolderSyncPathOperation::apply(const ReconciliationPlan& plan) {
    ShadowStore* store = pathController()->shadowStore();
    std::unordered_map<std::u16string, std::shared_ptr<ShadowMetadata>> children;
    if (auto folder = shadowMetadata(false)) {
        // Keyed by normalized name, as the plan's edits are. Deleted children are skipped, so an
        // edit for one finds no record and is passed over.
        for (const auto& c : folder->children())
            if (!c->isDeleted()) children.emplace(c->normalizedName(), c);
    }
    auto child = [&](const std::u16string& name) -> std::shared_ptr<ShadowMetadata> {
        auto it = children.find(name);
        return it == children.end() ? nullptr : it->second;
    };

    std::vector<UnsyncedItem> unsynced;
    // Plan names are folded for comparing; each error names the item as it is
    // spelled on disk. The folder keeps the first error; the items' rows show theirs.
    auto leaveAlone = [&](const std::u16string& key, int code, std::u16string_view format) {
        auto local = plan.localPathsLeftAlone.find(key);
        // Without a local path there is no item to report, so only the folder's error is kept,
        // with the plan's folded name in it.
        if (local == plan.localPathsLeftAlone.end() || local->second.empty()) {
            keepChildError(nameError(code, format, key));
            return;
        }
        // Two files Photo.txt and photo.txt share one key and give two unsynced items, each named
        // in its own spelling. The folder keeps the error of the first.
        for (const std::string& path : local->second) {
            platform::Error error = nameError(code, format, platform::u16(platform::path::lastComponent(path)));
            keepChildError(error);
            unsynced.push_back({path, std::move(error)});
        }
    };
    for (const auto& name : plan.collidingNames) {
        RELLUMO_LOG(shell::LogLevelWarn, platform::format(u"Names collide in %@: %@", {description(), name}));
        leaveAlone(name, 1, u"Two items in this folder are both named “%@” apart from case or accents, so neither is synced. Rename one of them.");
    }
    for (const auto& name : plan.kindClashNames) {
        RELLUMO_LOG(shell::LogLevelWarn, platform::format(u"File and folder clash in %@: %@", {description(), name}));
        leaveAlone(name, 2, u"“%@” is a file on one side and a folder on the other, so it is not synced. Rename one of them.");
    }
    // Called with an empty list too, which clears the items that an earlier pass left alone.
    host_->setUnsyncedItems(localPath(), std::move(unsynced));
    if (plan.massDeletionRefused)
        RELLUMO_LOG(shell::LogLevelWarn,
                    platform::format(u"Local folder empty, restoring instead of deleting on Dropbox: %@", {description()}));

    for (const auto& edit : plan.recordEdits) {
        auto record = child(edit.name);
        if (!record) continue;
        // Deletion excludes the other changes, since there would be no record left to carry them.
        if (edit.deleteRecord) {
            if (store) store->deleteShadowMetadata(record);
            continue;
        }
        if (edit.clearRemovedInApp) record->setRemovedInApp(false);
        if (edit.clientMTime) record->setClientMTime(edit.clientMTime);
        if (edit.lastSyncName) record->setLastSyncName(edit.lastSyncName);
    }

    // A step may finish while it is being queued. Without this flag, the first of three steps
    // could empty the list on ending and finish the whole sync before the other two were
    // scheduled.
    schedulingOperations_ = true;
    SyncQueues& queues = host_->syncQueues();
    for (const auto& step : plan.steps) {
        switch (step.kind) {
        case Kind::DeleteLocal:
            schedulePathOperation(std::make_shared<DeleteLocalPathOperation>(step.localPath, step.serverMetadata, *host_),
                                  queues.deleteOperationQueue);
            break;
        case Kind::DeleteServer: {
            auto op = std::make_shared<DeletePathOperation>(step.localPath, step.serverMetadata);
            op->setParentRev(step.rev);
            schedulePathOperation(op, queues.deleteOperationQueue);
            break;
        }
        case Kind::Download: {
            auto op = std::make_shared<GetPathOperation>(step.localPath, step.serverMetadata);
            op->setWithoutMergeBase(step.withoutMergeBase);
            schedulePathOperation(op, queues.getOperationQueue);
            break;
        }
        case Kind::MakeLocalFolder:
        case Kind::MakePlaceholder:
            // Runs right here instead of on a queue, though a placeholder may schedule a download
            // of its own.
            makeFromServer(step);
            break;
        case Kind::RecordFolder:
            recordSyncedFolder(step.localPath, *step.serverMetadata);
            break;
        case Kind::Upload: {
            auto op = std::make_shared<PutPathOperation>(step.localPath, std::nullopt);
            op->setParentRev(step.rev);
            // The server path is replaced only when the plan names one; otherwise the step keeps
            // the path it works out itself.
            if (step.serverPath) op->setServerPath(*step.serverPath);
            schedulePathOperation(op, queues.putOperationQueue);
            break;
        }
        }
    }
    if (store) store->saveState();
    // The flag is only raised here; it is lowered when the next pass begins or on cancel.
    if (plan.needsCleanupSync) needsCleanupSync_ = true;
    schedulingOperations_ = false;
    // A plan without queued steps gets no report from any, so the end has to be checked here as
    // well.
    finishIfSyncOperationsAreFinished();
}

// Marks a folder present on both sides as synced and clears any error or placeholder mark its
// record still had.
void FolderSyncPathOperation::recordSyncedFolder(const std::string& path, const DropboxMetadata& metadata) {
    ShadowStore* store = pathController()->shadowStore();
    if (!store) return;
    auto record = store->shadowMetadataForNormalizedPath(pathController()->localPathToNormalized(path), true);
    if (!record) return;
    record->setPathState(PathStateSynced);
    record->setPathError(std::nullopt);
    // An empty id must not wipe out one that is already recorded.
    if (!metadata.id.empty()) record->setLastSyncID(metadata.id);
    record->setLastSyncName(metadata.name);
    record->setLastSyncIsDirectory(true);
    record->setPlaceholderMark(PlaceholderMark::None);
    pathController()->enqueuePathChangedNotification(path, StateChangedPathsKey);
}

// Creates a folder, or an empty file standing in for a server file. A folder is then recorded as
// synced, while a file is marked as a permanent or temporary placeholder, and a temporary one is
// followed by its download.
void FolderSyncPathOperation::makeFromServer(const ReconciliationStep& step) {
    auto& files = platform::FileManager::shared();
    ShadowStore* store = pathController()->shadowStore();
    const DropboxMetadata& metadata = *step.serverMetadata;
    const std::string& path = step.localPath;
    auto failed = [&](const platform::Error& error) {
        // No record for what does not exist here, so the next pass tries again rather than
        // taking the missing item for a local deletion.
        if (store) store->deleteShadowMetadataForNormalizedPath(pathController()->localPathToNormalized(path));
        RELLUMO_LOG(shell::LogLevelError, platform::format(u"Should never get to this error %@", {error.localizedDescription}));
        keepChildError(error);
    };

    if (step.kind == Kind::MakeLocalFolder) {
        // The record is written only after the folder exists, so a failed creation is never
        // recorded as synced.
        if (auto made = files.createDirectory(path, true); !made) return failed(made.error());
        pathController()->enqueuePathChangedNotification(path, CreatedPathsKey);
        return recordSyncedFolder(path, metadata);
    }

    auto download = [&] {
        schedulePathOperation(std::make_shared<GetPathOperation>(path, metadata), host_->syncQueues().getOperationQueue);
    };
    // When something is already at the path, or its parent cannot be made, no empty file is
    // created and the download step deals with the path.
    if (files.stat(path).exists || !files.createDirectory(platform::path::deletingLastComponent(path), true))
        return download();
    if (auto created = files.createFile(path, {}, false); !created) return failed(created.error());
    // Gives the placeholder the server's time. A failure here is ignored, and the placeholder is
    // still used.
    if (metadata.serverModified) (void)files.setModificationTime(path, nanosecondsSince1970(*metadata.serverModified));
    pathController()->enqueuePathChangedNotification(path, CreatedPathsKey);
    auto record = store ? store->shadowMetadataForNormalizedPath(pathController()->localPathToNormalized(path), true)
                        : nullptr;
    // Without a record the empty file cannot be marked as a placeholder, so its contents are
    // fetched without a mark.
    if (!record) return download();
    record->setLastSyncIsDirectory(false);
    if (PathController::isPermanentPlaceholder(path)) {
        // The same value that was given to the file, so the recorded date matches the one on disk.
        if (metadata.serverModified) record->setLastSyncDate(nanosecondsSince1970(*metadata.serverModified));
        record->setPathState(PathStatePermanentPlaceholder);
        record->setPlaceholderMark(PlaceholderMark::Permanent);
        pathController()->enqueuePathChangedNotification(path, StateChangedPathsKey);
        return;
    }
    // The mark is set before the download is queued, so the empty file is not taken for real
    // content in the meantime.
    record->setPathState(PathStateTemporaryPlaceholder);
    record->setPlaceholderMark(PlaceholderMark::Temporary);
    download();
}

void FolderSyncPathOperation::schedulePathOperation(std::shared_ptr<PathOperation> step, platform::OperationQueue& queue) {
    step->setPathController(host_);
    auto self = std::static_pointer_cast<FolderSyncPathOperation>(shared_from_this());
    // This pointer shares ownership with the operation but points at its scheduler base, through
    // which the step reports back.
    step->setFolderSyncPathOperation(std::shared_ptr<PathOperationScheduler>(self, static_cast<PathOperationScheduler*>(this)));
    // Listed before it is queued, so that a step ending at once is found by pathOperationFinished.
    pathOperations_.push_back(step);
    queue.add(std::move(step));
}

// Called by each step when it ends. The outcome is read from the step's record, not from the step:
// a live record in the error state supplies the folder's error, unless one is already kept.
void FolderSyncPathOperation::pathOperationFinished(PathOperation& step) {
    auto it = std::find_if(pathOperations_.begin(), pathOperations_.end(),
                           [&](const std::shared_ptr<PathOperation>& s) { return s.get() == &step; });
    assert(it != pathOperations_.end() && "");
    if (it == pathOperations_.end()) return;
    if (!childSyncError_ && !step.isFromEarlierLink()) {
        auto record = step.shadowMetadata(false);
        if (record && !record->isDeleted() && record->pathState() == PathStateError && record->pathError())
            childSyncError_ = record->pathError();
    }
    tellOfMadeFolder(step);
    // Erased only after the last use of the step, because the list may hold the last reference to
    // it.
    pathOperations_.erase(it);
    finishIfSyncOperationsAreFinished();
}

// Tells the host about uploads that made a server folder. The record must be live, synced and a
// directory, so file uploads and failed steps are passed over.
void FolderSyncPathOperation::tellOfMadeFolder(PathOperation& step) {
    if (!dynamic_cast<PutPathOperation*>(&step) || step.isCancelled() || step.isFromEarlierLink()) return;
    auto record = step.shadowMetadata(false);
    if (!record || record->isDeleted() || !record->lastSyncIsDirectory() || record->pathState() != PathStateSynced) return;
    host_->serverFolderMade(step.localPath());
}

void FolderSyncPathOperation::keepChildError(platform::Error error) {
    // The first error wins. Collisions are handled before kind clashes, so a folder with both
    // shows code 1, not 2.
    if (!childSyncError_) childSyncError_ = std::move(error);
}

// Ends the pass once no step is left and none is still being scheduled. It is called after every
// report and after a plan is applied, so it must do nothing when the operation has already
// finished.
void FolderSyncPathOperation::finishIfSyncOperationsAreFinished() {
    if (!pathOperations_.empty() || schedulingOperations_ || isFinished()) return;
    // The counter is not reset between passes, so a plan that keeps asking for cleanup cannot loop
    // for ever. The kept error is dropped first, because the new pass judges the folder afresh.
    if (needsCleanupSync_ && cleanupPasses_ < kMaxCleanupPasses && !isFromEarlierLink()) {
        needsCleanupSync_ = false;
        childSyncError_.reset();
        ++cleanupPasses_;
        return main();
    }
    finishSync(childSyncError_);
}

void FolderSyncPathOperation::finishSync(std::optional<platform::Error> error) {
    finish(std::move(error));
    endIfFinished();
}

// The base class decides whether the error ends the operation; the ending is broadcast only if it
// did.
void FolderSyncPathOperation::retry(const platform::DbxError& error) {
    retryWithDBError(error);
    endIfFinished();
}

// Several routes may lead here after the same finish, and endPosted_ limits the ending broadcast
// to one.
void FolderSyncPathOperation::endIfFinished() {
    if (!isFinished() || endPosted_ || !host_) return;
    endPosted_ = true;
    host_->postFolderSyncNotification(EndingFolderSyncNotification, localPath());
}

}  // namespace syncing
