#pragma once
// The server deletion of what was deleted locally. A file goes only while the
// server still has the revision last synced. A folder is taken apart: every
// file in it that this device knows at its synced revision is deleted at that
// revision, every folder it knows is taken apart the same way, and a folder
// goes only once a listing made after that shows it empty. What this device
// has not seen (files of other types, files another device added or changed)
// stays, with the folders that hold it; the local record of the folder is then
// forgotten, so the next pass makes it again and its own sync brings down what
// it holds. A name already gone from the server counts as deleted.

#include <vector>

#include "platform/services/dropbox/dropbox_client.hpp"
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
    // A folder being taken apart, children before their folder.
    struct Folder {
        std::u16string serverPath;
        std::shared_ptr<ShadowMetadata> record;
        bool listed = false;
        bool keep = false;   // it holds, or held, something this device has not seen
        std::vector<std::pair<std::u16string, std::string>> files{};   // server path, revision
        std::vector<int> subfolders{};
        std::size_t nextFile = 0, nextSubfolder = 0;
    };
    void advance();
    void list(int folder);
    void sortOut(int folder, const std::vector<platform::DropboxMetadata>& entries);
    void deleteFile(int folder);
    void deleteIfEmpty(int folder);
    // The innermost open folder is done: deleted, or kept with what it holds.
    void folderDone(bool deleted);
    void deleteFileOnServer();
    void forgetRecord();
    // Runs the completion of a request unless the step ended or was unlinked meanwhile.
    template <typename T, typename Handler>
    platform::DropboxCompletion<T> answer(Handler handler);

    std::optional<std::string> parentRev_;
    std::vector<Folder> folders_;
    std::vector<int> open_;   // the folder being worked on and its ancestors, innermost last
};

}  // namespace syncing
