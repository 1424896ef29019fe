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

bool knownAndUnchanged(const ShadowMetadata& record, const DropboxMetadata& entry) {
    if (entry.isFolder()) return record.lastSyncIsDirectory() && record.lastSyncID();
    if (record.lastSyncIsDirectory() || record.placeholderMark() != PlaceholderMark::None) return false;
    if (record.lastSyncRev() && !entry.rev.empty()) return *record.lastSyncRev() == entry.rev;
    return record.lastSyncDate() && entry.serverModified &&
           *record.lastSyncDate() == nanosecondsSince1970(*entry.serverModified);
}

}  // namespace

void DeletePathOperation::main() {
    if (!checkServerReachable()) return;
    holdsUnknownItems_ = false;
    foldersToCheck_.clear();
    if (folderMetadata()) {
        auto record = shadowMetadata(false);
        if (!record) return finish();
        foldersToCheck_.push_back({pathController()->localPathToServer(localPath()), record});
        return listNext();
    }
    deleteOnServer();
}

void DeletePathOperation::listNext() {
    if (foldersToCheck_.empty()) {
        if (!holdsUnknownItems_) return deleteOnServer();
        // Something there is not ours to delete: the folder stays, and without its record
        // the next pass makes it again locally, so its own sync brings down what it holds.
        RELLUMO_LOG(shell::LogLevelInfo,
                    platform::format(u"Keeping %@, which holds items this device does not know", {description()}));
        forgetRecord();
        if (folderSyncPathOperation()) folderSyncPathOperation()->setNeedsCleanupSync(true);
        return finish();
    }
    PendingFolder folder = foldersToCheck_.front();
    foldersToCheck_.pop_front();
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    client()->listFolder(folder.serverPath, [weakSelf, record = folder.record](DbxResult<platform::DropboxListResult> r) {
        auto self = std::static_pointer_cast<DeletePathOperation>(weakSelf.lock());
        if (!self || self->isFinished()) return;
        if (self->isFromEarlierLink()) return self->endFromEarlierLink();
        if (!r.ok()) {
            // Gone meanwhile: nothing left to delete.
            if (r.error().isRouteError("path/not_found")) {
                self->forgetRecord();
                return self->finish();
            }
            return self->retryWithDBError(r.error());
        }
        self->checkListing(record, r.value().entries);
        self->listNext();
    });
}

void DeletePathOperation::checkListing(const std::shared_ptr<ShadowMetadata>& record,
                                       const std::vector<DropboxMetadata>& entries) {
    std::unordered_map<std::u16string, std::shared_ptr<ShadowMetadata>> children;
    for (const auto& child : record->children())
        if (!child->isDeleted()) children.emplace(child->normalizedName(), child);
    for (const auto& entry : entries) {
        if (entry.isDeleted()) continue;
        auto found = children.find(shell::normalizedDropboxPath(lastComponent(entry.pathDisplay)));
        auto child = found == children.end() ? nullptr : found->second;
        if (!child || !knownAndUnchanged(*child, entry)) {
            holdsUnknownItems_ = true;
            continue;
        }
        if (entry.isFolder()) foldersToCheck_.push_back({entry.pathDisplay, child});
    }
}

void DeletePathOperation::deleteOnServer() {
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    const auto rev = fileMetadata() ? parentRev_ : std::nullopt;
    client()->deletePath(pathController()->localPathToServer(localPath()), rev, [weakSelf](DbxResult<DropboxMetadata> r) {
        auto self = std::static_pointer_cast<DeletePathOperation>(weakSelf.lock());
        if (!self || self->isFinished()) return;
        if (self->isFromEarlierLink()) return self->endFromEarlierLink();
        // Already gone is as good as deleted.
        if (r.ok() || r.error().isRouteError("path_lookup/not_found")) {
            if (r.ok()) self->setFilesMetaData(r.value());
            self->forgetRecord();
            return self->finish();
        }
        if (r.error().isRouteError("path_write/conflict")) {
            // Changed on the server since the last sync: the next pass downloads it.
            if (self->folderSyncPathOperation()) self->folderSyncPathOperation()->setNeedsCleanupSync(true);
            self->setFilesMetaData(std::nullopt);
            return self->finish();
        }
        self->retryWithDBError(r.error());
    });
}

void DeletePathOperation::forgetRecord() {
    if (ShadowStore* store = pathController()->shadowStore()) {
        if (auto record = shadowMetadata(false)) store->deleteShadowMetadata(record);
    }
    setCreateShadowMetadataOnFinish(false);
}

}  // namespace syncing
