#pragma once
// The server deletion of what was deleted locally. A file goes only while the
// server still has the revision last synced; a folder only when it holds
// nothing the records do not know (files of other types, files another device
// added or changed). A name already gone from the server counts as deleted.

#include <deque>

#include "sync/path_operation.hpp"

namespace syncing {

class DeletePathOperation : public PathOperation {
public:
    using PathOperation::PathOperation;

    // The file's last synced revision.
    void setParentRev(std::optional<std::string> rev) { parentRev_ = std::move(rev); }

protected:
    void main() override;
    const char* className() const override { return "DeletePathOperation"; }

private:
    struct PendingFolder {
        std::u16string serverPath;
        std::shared_ptr<ShadowMetadata> record;
    };
    void listNext();
    void checkListing(const std::shared_ptr<ShadowMetadata>& record, const std::vector<platform::DropboxMetadata>& entries);
    void deleteOnServer();
    void forgetRecord();

    std::optional<std::string> parentRev_;
    std::deque<PendingFolder> foldersToCheck_;
    bool holdsUnknownItems_ = false;
};

}  // namespace syncing
