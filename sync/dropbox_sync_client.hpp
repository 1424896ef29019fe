#pragma once
// The sync's requests sent through the process's Dropbox client. The
// authorised client is fetched at each request, so a request made while
// Dropbox is not linked fails (in a later turn) with DbxError::Unlinked.

#include "sync/sync_client.hpp"

namespace syncing {

class DropboxSyncClient final : public SyncClient {
public:
    platform::DropboxRequest getMetadata(std::u16string path,
                                         platform::DropboxCompletion<platform::DropboxMetadata> done) override;
    platform::DropboxRequest listFolder(std::u16string path,
                                        platform::DropboxCompletion<platform::DropboxListResult> done) override;
    platform::DropboxRequest createFolder(std::u16string path,
                                          platform::DropboxCompletion<platform::DropboxMetadata> done) override;
    platform::DropboxRequest deletePath(std::u16string path, std::optional<std::string> parentRev,
                                        platform::DropboxCompletion<platform::DropboxMetadata> done) override;
    platform::DropboxRequest download(std::u16string path, std::string destFile,
                                      platform::DropboxCompletion<platform::DropboxMetadata> done) override;
    platform::DropboxRequest upload(std::string srcFile, std::u16string path, platform::DropboxWriteMode mode,
                                    platform::DropboxCompletion<platform::DropboxMetadata> done) override;
};

}  // namespace syncing
