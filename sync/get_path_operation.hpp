#pragma once
// The download of one file: the server's version comes into the local folder,
// merged with the local edits since the last sync (three_way_merge.hpp). The
// local file is replaced only by renaming a complete file over it, so a
// failure leaves it as it was, and never when a folder stands at the path.

#include "sync/path_operation.hpp"

namespace syncing {

class GetPathOperation : public PathOperation {
public:
    GetPathOperation(std::string localPath, std::optional<platform::DropboxMetadata> serverMetadata);

    // Both sides added the name since the last sync, so the record's text is no base.
    void setWithoutMergeBase(bool without) { withoutMergeBase_ = without; }
    bool withoutMergeBase() const { return withoutMergeBase_; }

    // A cancelled placeholder download also forgets the placeholder's record, so the next
    // pass makes it again instead of taking the missing file for a local deletion.
    void cancel() override;

protected:
    void main() override;
    const char* className() const override { return "GetPathOperation"; }

private:
    void downloaded(const std::string& temporaryPath, const platform::DropboxMetadata& metadata);
    platform::Result<void> install(const std::string& temporaryPath, const platform::DropboxMetadata& metadata);

    bool withoutMergeBase_ = false;
};

}  // namespace syncing
