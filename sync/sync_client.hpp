#pragma once
// The Dropbox requests the sync steps send. Steps go through this interface
// so that tests can stand a fake in for the real client. Every completion
// runs once, on the main run loop, in a later turn than the call.

#include <optional>
#include <string>

#include "platform/services/dropbox/dropbox_client.hpp"

namespace syncing {

class SyncClient {
public:
    virtual ~SyncClient() = default;

    virtual platform::DropboxRequest getMetadata(std::u16string path,
                                                 platform::DropboxCompletion<platform::DropboxMetadata> done) = 0;
    virtual platform::DropboxRequest listFolder(std::u16string path,
                                                platform::DropboxCompletion<platform::DropboxListResult> done) = 0;
    // No automatic renaming: an existing path fails with "path/conflict/...".
    virtual platform::DropboxRequest createFolder(std::u16string path,
                                                  platform::DropboxCompletion<platform::DropboxMetadata> done) = 0;
    // With parentRev the server deletes only while the file is still at that revision.
    virtual platform::DropboxRequest deletePath(std::u16string path, std::optional<std::string> parentRev,
                                                platform::DropboxCompletion<platform::DropboxMetadata> done) = 0;
    virtual platform::DropboxRequest download(std::u16string path, std::string destFile,
                                              platform::DropboxCompletion<platform::DropboxMetadata> done) = 0;
    virtual platform::DropboxRequest upload(std::string srcFile, std::u16string path, platform::DropboxWriteMode mode,
                                            platform::DropboxCompletion<platform::DropboxMetadata> done) = 0;
};

}  // namespace syncing
