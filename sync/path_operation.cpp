/*
 * Carries one sync step from start() through main() to finish(), with the thread hops, checks,
 * retries and record keeping that concrete steps share. setPathController() has to come before
 * queuing: it validates the path and notes the link generation that later checks compare against.
 * start() either ends the step early or calls main(), whose completions lead to finish() or to
 * retryWithDBError(), which can call main() again after a pause. finish() writes the shadow
 * record, deletes temporary files, ends the operation, resets the activity and reports to the
 * scheduler, in that order.
 */
#include "sync/path_operation.hpp"

#include <cassert>
#include <cstdio>
#include <utility>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "support/logger.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/shadow_store.hpp"

namespace syncing {

namespace {

// Takes what follows the last slash. A path without a slash comes back whole, and one that ends in
// a slash gives an empty name.
std::u16string lastPathComponent(const std::string& path) {
    auto slash = path.rfind('/');
    return platform::u16(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

PathOperation::PathOperation(std::string localPath, std::optional<platform::DropboxMetadata> serverMetadata)
    : localPath_(std::move(localPath)), filesMetaData_(std::move(serverMetadata)) {
    assert(!localPath_.empty() && "a sync step needs a local path");
}

// Covers a step that is dropped without finishing; after finish() the list is already empty and
// this does nothing.
PathOperation::~PathOperation() { removeTemporaryFiles(); }

// Shows the raw local path when there is no controller or the path failed validation, since
// normalizing is meant for paths below the controller's root.
std::u16string PathOperation::description() const {
    char head[160];
    std::snprintf(head, sizeof head, "<%s: %p> ", className(), static_cast<const void*>(this));
    std::u16string path = pathController_ && !validationError_ ? pathController_->localPathToNormalized(localPath_)
                                                              : platform::u16(localPath_);
    return platform::u16(head) + path;
}

// Metadata with both paths empty falls through to the computed path, and that case needs a
// controller.
std::u16string PathOperation::listedServerPath() const {
    if (filesMetaData_) {
        if (!filesMetaData_->pathLower.empty()) return filesMetaData_->pathLower;
        if (!filesMetaData_->pathDisplay.empty()) return filesMetaData_->pathDisplay;
    }
    return pathController_->localPathToServer(localPath_);
}

// The pointer looks into filesMetaData_, so fetch it again after setFilesMetaData().
const platform::DropboxMetadata* PathOperation::fileMetadata() const {
    return filesMetaData_ && filesMetaData_->isFile() ? &*filesMetaData_ : nullptr;
}

const platform::DropboxMetadata* PathOperation::folderMetadata() const {
    return filesMetaData_ && filesMetaData_->isFolder() ? &*filesMetaData_ : nullptr;
}

// A failed validation is kept until start(), which ends the step with it. The generation is taken
// now rather than at start(), so that a step still waiting in a queue when an unlink happens
// counts as old.
void PathOperation::setPathController(std::shared_ptr<PathOperationHost> pathController) {
    pathController_ = std::move(pathController);
    validationError_.reset();
    if (pathController_) linkGeneration_ = pathController_->linkGeneration();
    if (pathController_ && !validateLocalPath()) {
        validationError_ = pathValidationError();
        RELLUMO_LOG(shell::LogLevelError,
                    platform::format(u"PathOperation created with invalid local path %@", {localPath_}));
    }
}

bool PathOperation::isFromEarlierLink() const {
    return pathController_ && pathController_->linkGeneration() != linkGeneration_;
}

// Judges the text of the path alone, without asking the file system, so it also works for files
// that do not exist yet. It needs a controller.
bool PathOperation::isValidLocalPath(bool allowRoot) const {
    const std::string& root = pathController_->localRoot();
    assert(!root.empty() && "Path Controller local root is nil %@");
    if (root.empty()) return false;
    if (localPath_ == root) return allowRoot;
    // Below the root by whole components: "/Documents2" is not inside "/Documents".
    if (localPath_.size() <= root.size() + 1 || localPath_.compare(0, root.size(), root) != 0 ||
        localPath_[root.size()] != '/')
        return false;
    // A "." or ".." component (or an empty one) could lead the step outside the root.
    std::string_view rest(localPath_);
    rest.remove_prefix(root.size() + 1);
    // For "sub/a.txt" the walk passes "sub", then finds no slash after "a.txt" and returns true.
    // For "sub/" it is left with an empty remainder, which is refused as an empty component.
    while (true) {
        auto slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        if (component.empty() || component == "." || component == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

bool PathOperation::validateLocalPath() { return isValidLocalPath(false); }

void PathOperation::start() {
    // finish() does nothing until this is set, so it comes before the early exits below.
    operationStarted_ = true;
    auto& loop = platform::RunLoop::main();
    if (!loop.isLoopThread()) {
        auto self = std::static_pointer_cast<PathOperation>(shared_from_this());
        loop.postFromAnyThread([self] { self->start(); });
        return;
    }
    // A step cancelled while it waited ends here, because the finish() in cancel() has no effect
    // before the start.
    if (isCancelled() || isFromEarlierLink()) {
        finish();
        return;
    }
    setExecuting(true);
    // The error ends the step but reaches no record, as finish() skips the records under both of
    // these conditions.
    if (!pathController_ || validationError_) {
        finish(pathValidationError());
        return;
    }
    if (!pathController_->shadowStore()) {
        // Without records every file would look new on both sides.
        platform::Error error;
        error.domain = ShadowStoreErrorDomain;
        error.code = 3;
        error.localizedDescription = platform::localized(u"The sync records are not available, so nothing is synced.");
        finish(std::move(error));
        return;
    }
    RELLUMO_LOG(shell::LogLevelInfo, platform::format(u"Executing %@", {description()}));
    main();
}

void PathOperation::cancel() {
    auto& loop = platform::RunLoop::main();
    if (!loop.isLoopThread()) {
        auto self = std::static_pointer_cast<PathOperation>(shared_from_this());
        loop.postFromAnyThread([self] { self->cancel(); });
        return;
    }
    if (isExecuting() || isFinished()) return;
    if (pathController_ && !validationError_ && !isFromEarlierLink()) {
        // Looks the record up without creating one, so that cancelling leaves no new record
        // behind.
        auto record = shadowMetadata(false);
        if (record && record->pathState() == PathStateTemporaryPlaceholder) {
            // Only a file that is still the empty placeholder: anything written into it is the user's.
            auto& files = platform::FileManager::shared();
            auto info = files.stat(localPath_);
            if (info.exists && !info.isDirectory && !info.isSymlink && info.size == 0) (void)files.remove(localPath_);
        }
    }
    // Marks the step cancelled before finish(), which then skips the record update. That finish()
    // acts only when start() was already called and its hop to the loop is still pending;
    // otherwise start() ends the step later.
    platform::Operation::cancel();
    RELLUMO_LOG(shell::LogLevelInfo, platform::format(u"Canceled %@", {description()}));
    finish();
}

void PathOperation::finish(std::optional<platform::Error> error) {
    // Makes a second call harmless: the record is not written again and the scheduler is not told
    // twice.
    if (!operationStarted_ || isFinished()) return;
    // The queue may drop its reference when told below.
    auto self = shared_from_this();
    // A step whose path failed validation, or that was made before an unlink, must not
    // touch any record.
    const bool touchesRecords = pathController_ && !validationError_ && !isFromEarlierLink();
    // The record is written before the operation ends, so whatever reacts to the end finds it up
    // to date. A cancelled step skips this but still goes through the rest.
    if (!isCancelled() && touchesRecords) updatedShadowMetadata(error);
    removeTemporaryFiles();
    platform::Operation::finish();
    if (touchesRecords) updatePathActivity(PathActivityNone);
    // The member is emptied before the call, so the scheduler hears from the step once. It is told
    // about cancelled, invalid and outdated steps too.
    if (auto folderSync = std::exchange(folderSyncPathOperation_, nullptr)) folderSync->pathOperationFinished(*this);
}

// An error marks a live record as failed, and a success with live metadata stores the server's
// version. A success with deleted or no metadata changes no field, though a missing record may
// still be created. The store is saved in each case.
void PathOperation::updatedShadowMetadata(const std::optional<platform::Error>& error) {
    ShadowStore* store = pathController_->shadowStore();
    if (!store) return;
    auto record = shadowMetadata(createShadowMetadataOnFinish_);
    if (error) {
        if (record && !record->isDeleted()) {
            record->setPathError(error);
            record->setPathState(PathStateError);
        }
        pathController_->enqueuePathChangedNotification(localPath_, StateChangedPathsKey);
        RELLUMO_LOG(shell::LogLevelError, platform::format(u"Finishing With Error %@ %@",
                                                           {description(), error->localizedDescription}));
    } else {
        if (record && !record->isDeleted() && filesMetaData_ && !filesMetaData_->isDeleted()) {
            const platform::DropboxMetadata& metadata = *filesMetaData_;
            if (metadata.isFile()) {
                // A file keeps its local spelling, while a folder takes the server's name below.
                record->setLastSyncName(lastPathComponent(localPath_));
                record->setLastSyncHash(metadata.contentHash);
                // An absent date or revision leaves the earlier value standing.
                if (metadata.clientModified) record->setClientMTime(nanosecondsSince1970(*metadata.clientModified));
                if (metadata.serverModified) record->setLastSyncDate(nanosecondsSince1970(*metadata.serverModified));
                if (!metadata.rev.empty()) record->setLastSyncRev(metadata.rev);
                record->setLastSyncIsDirectory(false);
            } else {
                record->setLastSyncName(metadata.name);
                record->setLastSyncIsDirectory(true);
                // The root folder has no id.
                if (!metadata.id.empty()) record->setLastSyncID(metadata.id);
            }
            record->setPathState(successPathState_);
            // A synced version replaces any placeholder the path had.
            if (successPathState_ == PathStateSynced) record->setPlaceholderMark(PlaceholderMark::None);
            record->setPathError(std::nullopt);
            pathController_->enqueuePathChangedNotification(localPath_, StateChangedPathsKey);
        }
        RELLUMO_LOG(shell::LogLevelInfo, platform::format(u"Finishing %@", {description()}));
    }
    store->saveState();
}

std::shared_ptr<ShadowMetadata> PathOperation::shadowMetadata(bool createNewLocalIfNeeded) {
    if (!pathController_) return nullptr;
    ShadowStore* store = pathController_->shadowStore();
    if (!store) return nullptr;
    return store->shadowMetadataForNormalizedPath(pathController_->localPathToNormalized(localPath_),
                                                  createNewLocalIfNeeded);
}

void PathOperation::updatePathActivity(PathActivity activity) {
    if (pathController_) pathController_->setPathActivity(activity, localPath_);
}

bool PathOperation::isTransientFailure(const platform::DbxError& error) {
    switch (error.kind) {
    case platform::DbxError::Transport:
        return true;
    case platform::DbxError::Http:
        return error.status == 429 || error.status >= 500;
    default:
        // Route errors (not_found, conflicts) and 400s cannot succeed by asking again; an
        // expired token was already refreshed once by the client, so Unlinked means linking again.
        return false;
    }
}

void PathOperation::retryWithDBError(const platform::DbxError& error) {
    if (isFinished()) return;
    // Asked before the transient check, so a failure the step accepts is neither retried nor
    // recorded.
    if (failureLeavesResultStanding(error)) {
        finish();
        return;
    }
    if (!isTransientFailure(error) || retriesRemaining_ == 0) {
        finish(errorWithDBError(error));
        return;
    }
    --retriesRemaining_;
    // With kRetries at 3 the attempts count 1, 2, 3 and the pauses are 0.5, 1.0 and 1.5 seconds. A
    // retryAfter value replaces the pause, zero included; a negative one is ignored.
    unsigned long attempt = kRetries - retriesRemaining_;
    double pause = error.retryAfter && *error.retryAfter >= 0 ? *error.retryAfter : attempt * 0.5;
    RELLUMO_LOG(shell::LogLevelInfo, platform::format(u"Retry #%lu %@", {attempt, description()}));
    // Each attempt takes new temporary files; the last attempt's go now.
    removeTemporaryFiles();
    // A pending retry does not keep a dropped step alive. The step stays marked as executing
    // through the pause, so cancel() is ignored then as well.
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    platform::RunLoop::main().performAfter(
        pause, {this, "retryWithDBError:"},
        [weakSelf] {
            auto self = std::static_pointer_cast<PathOperation>(weakSelf.lock());
            if (!self || self->isFinished()) return;
            // main() is called directly and not through start(), so the link has to be checked
            // again here.
            if (self->isFromEarlierLink()) return self->endFromEarlierLink();
            self->main();
        },
        std::weak_ptr<const void>(weakSelf.lock()));
}

// An HTTP 401 and a lost link share the code 401 and differ in their text. A new kind needs its
// own case, or its error goes out without a code and description set here.
platform::Error PathOperation::errorWithDBError(const platform::DbxError& error) {
    platform::Error result;
    result.domain = DropboxSyncErrorDomain;
    switch (error.kind) {
    case platform::DbxError::Transport:
        result.code = -1;
        result.localizedDescription = platform::localized(u"Dropbox could not be reached.");
        break;
    case platform::DbxError::Http:
        result.code = error.status;
        result.localizedDescription = platform::format(
            platform::localized(u"Dropbox answered with an error (HTTP %d)."), {error.status});
        break;
    case platform::DbxError::Route:
        result.code = 409;
        result.localizedDescription = platform::format(
            platform::localized(u"Dropbox refused the request (%@)."), {error.routeTag});
        break;
    case platform::DbxError::Cancelled:
        result.code = -999;
        result.localizedDescription = platform::localized(u"The Dropbox request was cancelled.");
        break;
    case platform::DbxError::Unlinked:
        result.code = 401;
        result.localizedDescription =
            platform::localized(u"Dropbox is no longer linked. Link it again in the settings to sync.");
        break;
    }
    if (!error.routeTag.empty()) result.userInfo["DropboxRouteError"] = platform::Value(platform::u16(error.routeTag));
    if (!error.summary.empty()) result.userInfo["NSDebugDescription"] = platform::Value(platform::u16(error.summary));
    return result;
}

platform::Error PathOperation::networkConnectionLostError() {
    platform::Error error;
    error.domain = NetworkErrorDomain;
    error.code = NetworkConnectionLostErrorCode;
    error.localizedDescription = platform::localized(u"The network connection was lost.");
    return error;
}

platform::Error PathOperation::pathValidationError() {
    platform::Error error;
    error.domain = PathValidationErrorDomain;
    error.code = 1;
    error.localizedDescription =
        platform::localized(u"Path validate failed, please report this problem to Brackenfold Software.");
    return error;
}

// On false the step has already finished, so main() must return at once. This failure bypasses
// retryWithDBError() and is not retried.
bool PathOperation::checkServerReachable() {
    if (pathController_->isServerReachable()) return true;
    finish(networkConnectionLostError());
    return false;
}

SyncClient* PathOperation::client() { return pathController_ ? pathController_->syncClient() : nullptr; }

std::string PathOperation::newTemporaryPath() {
    // The container's tmp folder: private (0700) and on the same file system as Documents.
    std::string path = platform::FileManager::shared().uniqueTempPath();
    // Noted before anything is written there, so the cleanup also covers a partly written file.
    temporaryPaths_.push_back(path);
    return path;
}

void PathOperation::removeTemporaryFiles() {
    if (temporaryPaths_.empty()) return;
    auto& files = platform::FileManager::shared();
    for (const auto& path : temporaryPaths_) {
        // A path that was handed out may have no file, so it is looked up before the removal.
        if (files.stat(path).exists) (void)files.remove(path);
    }
    temporaryPaths_.clear();
}

}  // namespace syncing
