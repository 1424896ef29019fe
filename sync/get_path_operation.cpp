/*
 * Downloads the server's version of one file to a temporary file, then brings it into the local
 * folder. main starts the download, and its callback hands the result to downloaded, which sets
 * the metadata and calls install. install compares the local file, the record and the server's
 * text, lets threeWayMerge decide, and carries the decision out: first a conflicted copy, then the
 * local file, then the record. The file's modification time tells an edited file from an unchanged
 * one. What still has to be uploaded is left to a clean-up pass of the folder sync.
 */
#include "sync/get_path_operation.hpp"

#include <cassert>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_client.hpp"
#include "sync/three_way_merge.hpp"

namespace syncing {

using platform::DbxResult;
using platform::DropboxMetadata;

GetPathOperation::GetPathOperation(std::string localPath, std::optional<DropboxMetadata> serverMetadata)
    : PathOperation(std::move(localPath), std::move(serverMetadata)) {
    assert(filesMetaData() && "%@");
}

// The record is fetched before the base class cancels, because that call may change the state the
// choice depends on. Only a step that is still waiting qualifies; one already downloading leaves
// the record alone.
void GetPathOperation::cancel() {
    const bool waiting = !isExecuting() && !isFinished() && !isFromEarlierLink();
    auto record = waiting ? shadowMetadata(false) : nullptr;
    const bool placeholder = record && (record->pathState() == PathStateTemporaryPlaceholder ||
                                        record->placeholderMark() == PlaceholderMark::Temporary);
    PathOperation::cancel();
    // Looked at after the base cancel: the record goes only when no file is left at the path. Text
    // written into the placeholder keeps its record, without which it would look like a new file.
    if (placeholder && !record->isDeleted() && !platform::FileManager::shared().stat(localPath()).exists) {
        if (ShadowStore* store = pathController()->shadowStore()) {
            store->deleteShadowMetadata(record);
            store->saveState();
        }
    }
}

void GetPathOperation::main() {
    if (!checkServerReachable()) return;
    updatePathActivity(PathActivityDownloading);
    std::string temporary = newTemporaryPath();
    // The callback holds a weak reference, so a pending download does not keep the step alive.
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->download(listedServerPath(), temporary,
                       [weakSelf, temporary](DbxResult<DropboxMetadata> result) {
                           auto self = std::static_pointer_cast<GetPathOperation>(weakSelf.lock());
                           // A reply that comes after the step has finished must not touch the
                           // local file. One from an earlier link ends the step without installing
                           // anything.
                           if (!self || self->isFinished()) return;
                           if (self->isFromEarlierLink()) return self->endFromEarlierLink();
                           if (result.ok()) return self->downloaded(temporary, result.value());
                           if (result.error().isRouteError("path/not_file")) {
                               // A folder now: only a reconciliation may record one, and only where
                               // a local folder exists; the next pass sees it in the listing.
                               self->setFilesMetaData(std::nullopt);
                               if (self->folderSyncPathOperation()) self->folderSyncPathOperation()->setNeedsCleanupSync(true);
                               return self->finish();
                           }
                           self->retryWithDBError(result.error());
                       });
}

namespace {

platform::Error folderInTheWayError(const std::string& path) {
    platform::Error error;
    error.domain = "GetPathOperation";
    error.code = 1;
    error.localizedDescription = platform::format(
        platform::localized(u"“%@” is a folder here and a file on Dropbox. Rename one of them to sync it."),
        {platform::path::lastComponent(path)});
    return error;
}

// With text, the copy is that text in UTF-8; without it, the file at path is copied as it stands,
// which also works for content that can't be read as text. The copy is announced only once it is
// complete on disk.
platform::Result<void> keepAsConflictedCopy(PathOperationHost& host, const std::string& path,
                                            const std::optional<std::u16string>& text) {
    auto copyPath = conflictPathForPath(path, true);
    if (!copyPath) return copyPath.error();
    auto& files = platform::FileManager::shared();
    platform::Result<void> written =
        text ? platform::writeText(*copyPath, *text, platform::TextEncoding::UTF8, true) : files.copy(path, *copyPath);
    if (!written) return written;
    host.enqueuePathChangedNotification(*copyPath, CreatedPathsKey);
    return {};
}

}  // namespace

void GetPathOperation::downloaded(const std::string& temporaryPath, const DropboxMetadata& metadata) {
    // What was downloaded is what the record must describe.
    setFilesMetaData(metadata);
    if (auto installed = install(temporaryPath, metadata); !installed) return finish(installed.error());
    finish();
}

platform::Result<void> GetPathOperation::install(const std::string& temporaryPath, const DropboxMetadata& metadata) {
    auto& files = platform::FileManager::shared();
    const std::int64_t serverTime = metadata.serverModified ? nanosecondsSince1970(*metadata.serverModified) : 0;
    if (metadata.serverModified) {
        if (auto stamped = files.setModificationTime(temporaryPath, serverTime); !stamped) return stamped;
    }
    const platform::FileInfo local = files.stat(localPath());
    if (local.exists && (local.isDirectory || local.isSymlink)) return folderInTheWayError(localPath());

    auto record = shadowMetadata(false);
    auto server = platform::readTextDetecting(temporaryPath);

    MergeInput input;
    input.withoutMergeBase = withoutMergeBase_;
    if (record && !withoutMergeBase_) input.base = record->lastSyncText();
    // Unchanged means the same modification time to the nanosecond: a recorded 5000 matches a file
    // at 5000, while 5001 is an edit. A file with a placeholder mark does not count, whatever its
    // time.
    input.localUnchanged = local.exists && record && record->lastSyncDate() && *record->lastSyncDate() == local.mtimeNs &&
                           record->placeholderMark() == PlaceholderMark::None;
    if (!local.exists) {
        input.local = MergeInput::Local::Absent;
    } else if (local.size == 0 && record &&
               (record->placeholderMark() == PlaceholderMark::Temporary || record->pathState() == PathStateTemporaryPlaceholder)) {
        // Only an empty file is still a placeholder. One character typed into it makes the size
        // nonzero, and the file is then read and merged as the user's text.
        input.local = MergeInput::Local::Placeholder;
    } else if (auto text = platform::readTextDetecting(localPath())) {
        input.local = MergeInput::Local::Text;
        input.localText = std::move(text->first);
    } else {
        input.local = MergeInput::Local::Unreadable;
    }

    MergeResult merged;
    if (server) {
        input.serverText = server->first;
        merged = threeWayMerge(input);
    } else {
        // Not text in any encoding: no merge, but changed local text is still kept.
        merged.writeLocal = true;
        const bool localIsTheUsers = input.local == MergeInput::Local::Text || input.local == MergeInput::Local::Unreadable;
        if (localIsTheUsers && !input.localUnchanged) merged.keepLocalFileAsConflictedCopy = true;
    }

    if (merged.conflictedCopyText || merged.keepLocalFileAsConflictedCopy) {
        // The copy is made before the local file is replaced: in the other order, a copy that
        // failed would lose the user's edits.
        auto kept = keepAsConflictedCopy(*pathController(), localPath(), merged.conflictedCopyText);
        if (!kept) return kept;
    }
    if (merged.writeLocal) {
        if (!local.exists) {
            auto parent = files.createDirectory(platform::path::deletingLastComponent(localPath()), true);
            if (!parent) return parent;
        }
        // The server's bytes as they came when the result is the server's text; else UTF-8.
        const bool serverBytes = !server || merged.text == server->first;
        platform::Result<platform::Bytes> bytes = serverBytes ? files.read(temporaryPath)
                                                              : platform::Result<platform::Bytes>(platform::Bytes{});
        if (!bytes) return bytes.error();
        if (!serverBytes) {
            std::string utf8 = platform::utf8(merged.text);
            bytes = platform::Bytes(utf8.begin(), utf8.end());
        }
        if (auto written = files.writeAtomically(localPath(), *bytes); !written) return written;
        // A file that equals the server's takes the server's time, so that it reads as unchanged
        // later. A merge that must be uploaded keeps the time of its writing.
        if (!merged.needsUpload && metadata.serverModified) {
            if (auto stamped = files.setModificationTime(localPath(), serverTime); !stamped) return stamped;
        }
        pathController()->enqueuePathChangedNotification(localPath(), local.exists ? ModifiedPathsKey : CreatedPathsKey);
    }
    if (!merged.writeLocal && !merged.needsUpload && local.exists && metadata.serverModified) {
        // Already the server's text: it now reads as unchanged.
        (void)files.setModificationTime(localPath(), serverTime);
    }
    // With a server time of T, a file also at T moves to T + 1000, one microsecond later, and no
    // longer equals it.
    if (merged.needsUpload) {
        // The local file must read as changed, so the clean-up pass uploads it.
        if (files.stat(localPath()).mtimeNs == serverTime) (void)files.setModificationTime(localPath(), serverTime + 1000);
    }

    auto kept = shadowMetadata(true);
    if (kept) {
        // The server's text stays the base until the merged text is uploaded.
        kept->setLastSyncText(server ? std::optional(merged.base) : std::nullopt);
        kept->setPlaceholderMark(PlaceholderMark::None);
    }
    // A merged text or a conflicted copy is content the server does not have yet. A step run
    // outside a folder sync has nobody to ask for the extra pass.
    if ((merged.needsUpload || merged.madeConflictedCopy()) && folderSyncPathOperation())
        folderSyncPathOperation()->setNeedsCleanupSync(true);
    return {};
}

}  // namespace syncing
