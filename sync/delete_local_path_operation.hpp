#pragma once
// The local removal of what the server deleted: only unchanged items go
// (placeholders, files whose modification time is still their last synced
// date, synced folders that become empty). What stays loses its record and is
// uploaded as new by the clean-up pass.

#include "sync/path_operation.hpp"

namespace syncing {

class FolderSyncHost;

class DeleteLocalPathOperation : public PathOperation {
public:
    DeleteLocalPathOperation(std::string localPath, std::optional<platform::DropboxMetadata> serverMetadata,
                             FolderSyncHost& host);

protected:
    void main() override;
    const char* className() const override { return "DeleteLocalPathOperation"; }

private:
    FolderSyncHost& host_;
};

}  // namespace syncing
