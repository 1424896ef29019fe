/*
 * Deletes an item on the server, a folder only as far as the local records know its content. A
 * file goes in one call; a folder is walked depth first, one request at a time: advance() picks
 * the next step for the folder on top of open_, the answer updates that folder's entry in
 * folders_, and control returns to advance(). A folder goes through listing, its files, its
 * subfolders and last its own removal. An unknown or changed item marks its folder as kept, and
 * folderDone() passes that up to the root, where the operation ends.
 */
#include "sync/delete_path_operation.hpp"

#include <unordered_map>

#include "platform/foundation/format.hpp"
#include "platform/foundation/text.hpp"
#include "support/logger.hpp"
#include "support/string_helpers.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_client.hpp"

namespace syncing {

using platform::DbxResult;
using platform::DropboxMetadata;

namespace {

std::u16string lastComponent(std::u16string_view path) {
    auto slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// The entry is what the record says this device last synced.
bool knownAndUnchanged(const ShadowMetadata& record, const DropboxMetadata& entry) {
    // No revision is compared for a folder; it counts as known once it was synced as a folder with
    // an ID, and its content is judged when it is listed itself.
    if (entry.isFolder()) return record.lastSyncIsDirectory() && record.lastSyncID();
    if (record.lastSyncIsDirectory() || record.placeholderMark() != PlaceholderMark::None) return false;
    // The revision decides when both sides have one; only without it are the dates compared, to
    // the nanosecond, and a missing date counts as changed.
    if (record.lastSyncRev() && !entry.rev.empty()) return *record.lastSyncRev() == entry.rev;
    return record.lastSyncDate() && entry.serverModified &&
           *record.lastSyncDate() == nanosecondsSince1970(*entry.serverModified);
}

}  // namespace

// Wraps an answer handler so that it runs only while the operation is alive, unfinished and not
// from an earlier link. The weak pointer keeps a pending request from holding the operation in
// memory; self keeps it alive while the handler runs.
template <typename T, typename Handler>
platform::DropboxCompletion<T> DeletePathOperation::answer(Handler handler) {
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    return [weakSelf, handler = std::move(handler)](DbxResult<T> r) mutable {
        auto self = std::static_pointer_cast<DeletePathOperation>(weakSelf.lock());
        if (!self || self->isFinished()) return;
        if (self->isFromEarlierLink()) return self->endFromEarlierLink();
        handler(*self, std::move(r));
    };
}

void DeletePathOperation::main() {
    if (!checkServerReachable()) return;
    folders_.clear();
    open_.clear();
    if (!folderMetadata()) return deleteFileOnServer();
    auto record = shadowMetadata(false);
    // Without a record nothing in the folder can be told to be known, so nothing is deleted.
    if (!record) return finish();
    folders_.push_back({listedServerPath(), record});
    open_.push_back(0);
    advance();
}

void DeletePathOperation::advance() {
    const int current = open_.back();
    Folder& folder = folders_[current];
    if (!folder.listed) return list(current);
    if (folder.nextFile < folder.files.size()) return deleteFile(current);
    if (folder.nextSubfolder < folder.subfolders.size()) {
        // The counter moves on before the descent, so when the subfolder is done this folder
        // continues with the next one.
        open_.push_back(folder.subfolders[folder.nextSubfolder++]);
        return advance();
    }
    if (folder.keep) return folderDone(false);
    deleteIfEmpty(current);
}

void DeletePathOperation::list(int folder) {
    client()->listFolder(folders_[folder].serverPath,
                         answer<platform::DropboxListResult>([folder](DeletePathOperation& self,
                                                                      DbxResult<platform::DropboxListResult> r) {
                             if (r.ok()) {
                                 self.sortOut(folder, r.value().entries);
                                 return self.advance();
                             }
                             // Gone meanwhile: nothing left to delete there.
                             if (r.error().isRouteError("path/not_found")) return self.folderDone(true);
                             self.retryWithDBError(r.error());
                         }));
}

void DeletePathOperation::sortOut(int folder, const std::vector<DropboxMetadata>& entries) {
    std::unordered_map<std::u16string, std::shared_ptr<ShadowMetadata>> children;
    // Records marked as deleted are left out, so an entry that is on the server under such a name
    // counts as unknown and is kept.
    for (const auto& child : folders_[folder].record->children())
        if (!child->isDeleted()) children.emplace(child->normalizedName(), child);
    folders_[folder].listed = true;
    for (const auto& entry : entries) {
        if (entry.isDeleted()) continue;
        auto found = children.find(shell::normalizedDropboxPath(lastComponent(entry.pathDisplay)));
        if (found == children.end() || !knownAndUnchanged(*found->second, entry)) {
            // One unknown item keeps the folder but not its other items: the loop goes on
            // collecting those that are known and unchanged.
            folders_[folder].keep = true;
            continue;
        }
        if (entry.isFolder()) {
            Folder sub{entry.pathDisplay, found->second};
            folders_.push_back(std::move(sub));
            // The parent is looked up after the append and subfolders are kept as indexes, so
            // nothing depends on elements staying in place as folders_ grows.
            folders_[folder].subfolders.push_back(static_cast<int>(folders_.size()) - 1);
        } else {
            folders_[folder].files.emplace_back(entry.pathDisplay, entry.rev);
        }
    }
}

void DeletePathOperation::deleteFile(int folder) {
    // With the revision the server refuses the deletion if the file has changed since the listing,
    // and the answer is the conflict handled below.
    const auto [path, rev] = folders_[folder].files[folders_[folder].nextFile];
    client()->deletePath(path, rev.empty() ? std::nullopt : std::optional(rev),
                         answer<DropboxMetadata>([folder](DeletePathOperation& self, DbxResult<DropboxMetadata> r) {
                             if (!r.ok() && r.error().isRouteError("path_write/conflict")) {
                                 // Changed since this device saw it: it stays, and so does its folder.
                                 self.folders_[folder].keep = true;
                             } else if (!r.ok() && !r.error().isRouteError("path_lookup/not_found")) {
                                 return self.retryWithDBError(r.error());
                             }
                             ++self.folders_[folder].nextFile;
                             self.advance();
                         }));
}

void DeletePathOperation::deleteIfEmpty(int folder) {
    // Listed again right before the deletion, which carries no revision: anything written into
    // the folder while its known items went keeps it.
    client()->listFolder(folders_[folder].serverPath,
                         answer<platform::DropboxListResult>([folder](DeletePathOperation& self,
                                                                      DbxResult<platform::DropboxListResult> r) {
                             if (!r.ok()) {
                                 if (r.error().isRouteError("path/not_found")) return self.folderDone(true);
                                 return self.retryWithDBError(r.error());
                             }
                             for (const auto& entry : r.value().entries)
                                 if (!entry.isDeleted()) return self.folderDone(false);
                             self.client()->deletePath(
                                 self.folders_[folder].serverPath, std::nullopt,
                                 self.answer<DropboxMetadata>([](DeletePathOperation& self,
                                                                       DbxResult<DropboxMetadata> deleted) {
                                     if (deleted.ok() || deleted.error().isRouteError("path_lookup/not_found"))
                                         return self.folderDone(true);
                                     self.retryWithDBError(deleted.error());
                                 }));
                         }));
}

// Closes the folder on top of open_ and carries the outcome up. If "a/b" holds an unknown file, b
// ends with false, a is marked as kept and, after its other subfolders, ends with false too; as
// the root it then forgets its record and asks for another pass.
void DeletePathOperation::folderDone(bool deleted) {
    open_.pop_back();
    if (!open_.empty()) {
        if (!deleted) folders_[open_.back()].keep = true;
        return advance();
    }
    forgetRecord();
    if (!deleted) {
        // Without its record the next pass makes the folder again here, and its own sync brings
        // down what this device has not seen.
        RELLUMO_LOG(shell::LogLevelInfo,
                    platform::format(u"Keeping %@, which holds items this device does not know", {description()}));
        if (folderSyncPathOperation()) folderSyncPathOperation()->setNeedsCleanupSync(true);
    }
    finish();
}

void DeletePathOperation::deleteFileOnServer() {
    // The known revision goes along only when there is file metadata, so that a newer version on
    // the server leads to the conflict branch.
    client()->deletePath(listedServerPath(), fileMetadata() ? parentRev_ : std::nullopt,
                         answer<DropboxMetadata>([](DeletePathOperation& self, DbxResult<DropboxMetadata> r) {
                             // Already gone is as good as deleted.
                             if (r.ok() || r.error().isRouteError("path_lookup/not_found")) {
                                 if (r.ok()) self.setFilesMetaData(r.value());
                                 self.forgetRecord();
                                 return self.finish();
                             }
                             if (r.error().isRouteError("path_write/conflict")) {
                                 // Changed on the server since the last sync: the next pass downloads it.
                                 if (self.folderSyncPathOperation())
                                     self.folderSyncPathOperation()->setNeedsCleanupSync(true);
                                 // forgetRecord() is not called on this path: the record of the
                                 // last sync stays, and only the metadata held by the operation is
                                 // cleared.
                                 self.setFilesMetaData(std::nullopt);
                                 return self.finish();
                             }
                             self.retryWithDBError(r.error());
                         }));
}

void DeletePathOperation::forgetRecord() {
    if (ShadowStore* store = pathController()->shadowStore()) {
        if (auto record = shadowMetadata(false)) store->deleteShadowMetadata(record);
    }
    // Turned off so that finish(), which follows in the callers, does not create the forgotten
    // record again.
    setCreateShadowMetadataOnFinish(false);
}

}  // namespace syncing
