#pragma once
// The upload of a new or changed local file, or the creation on the server of
// a new local folder. A file goes up as a temporary copy, in update mode over
// the revision the listing showed (a new name in overwrite mode), and the
// upload's own answer is what gets recorded. When another device changed the
// file in between, the upload is refused and the next pass merges.

#include "sync/path_operation.hpp"

namespace syncing {

class PutPathOperation : public PathOperation {
public:
    using PathOperation::PathOperation;

    // The server revision the upload replaces; none for a name the server did not list.
    void setParentRev(std::optional<std::string> rev) { parentRev_ = std::move(rev); }
    // Where the server keeps the file it replaces, as it listed it; else the local path's server path.
    void setServerPath(std::u16string path) { serverPath_ = std::move(path); }

protected:
    void main() override;
    const char* className() const override { return "PutPathOperation"; }
    bool failureLeavesResultStanding(const platform::DbxError& error) const override;

private:
    void createFolder();
    void uploadFile();
    void uploaded(const std::string& copyPath, const platform::DropboxMetadata& metadata);

    std::optional<std::string> parentRev_;
    std::optional<std::u16string> serverPath_;
};

}  // namespace syncing
