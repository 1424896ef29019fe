/*
 * Forwards each sync request to the client that DropboxClient::authorized() gives at that moment,
 * moving the arguments on. When there is none, the completion goes to failUnlinked instead. Either
 * way the caller gets a DropboxRequest back and learns the outcome through done. The client
 * pointer is a local of each call, so linking or unlinking takes effect at the next request.
 */
#include "sync/dropbox_sync_client.hpp"

#include <utility>

#include "platform/foundation/run_loop.hpp"

namespace syncing {

namespace {

// Posts the error to the main run loop rather than calling done here, so a caller has its
// DropboxRequest stored before its completion runs, as it would with a request that goes out. The
// completion and the error are captured by value because this frame is gone by then.
template <typename T>
platform::DropboxRequest failUnlinked(platform::DropboxCompletion<T> done) {
    platform::DbxError error;
    error.kind = platform::DbxError::Unlinked;
    error.summary = "Dropbox is not linked";
    platform::RunLoop::main().post([done = std::move(done), error] { done(platform::DbxResult<T>(error)); });
    // An empty request: nothing was sent, and the posted completion is the only outcome.
    return {};
}

}  // namespace

platform::DropboxRequest DropboxSyncClient::getMetadata(std::u16string path,
                                                        platform::DropboxCompletion<platform::DropboxMetadata> done) {
    auto* client = platform::DropboxClient::authorized();
    if (!client) return failUnlinked(std::move(done));
    return client->getMetadata(std::move(path), false, std::move(done));
}

platform::DropboxRequest DropboxSyncClient::listFolder(std::u16string path,
                                                       platform::DropboxCompletion<platform::DropboxListResult> done) {
    auto* client = platform::DropboxClient::authorized();
    if (!client) return failUnlinked(std::move(done));
    return client->listFolder(std::move(path), std::move(done));
}

platform::DropboxRequest DropboxSyncClient::createFolder(std::u16string path,
                                                         platform::DropboxCompletion<platform::DropboxMetadata> done) {
    auto* client = platform::DropboxClient::authorized();
    if (!client) return failUnlinked(std::move(done));
    return client->createFolder(std::move(path), std::move(done));
}

// parentRev goes on as given, nullopt included; whether a deletion is tied to a revision is the
// caller's choice.
platform::DropboxRequest DropboxSyncClient::deletePath(std::u16string path, std::optional<std::string> parentRev,
                                                       platform::DropboxCompletion<platform::DropboxMetadata> done) {
    auto* client = platform::DropboxClient::authorized();
    if (!client) return failUnlinked(std::move(done));
    return client->deletePath(std::move(path), std::move(parentRev), std::move(done));
}

platform::DropboxRequest DropboxSyncClient::download(std::u16string path, std::string destFile,
                                                     platform::DropboxCompletion<platform::DropboxMetadata> done) {
    auto* client = platform::DropboxClient::authorized();
    if (!client) return failUnlinked(std::move(done));
    return client->download(std::move(path), std::move(destFile), std::move(done));
}

platform::DropboxRequest DropboxSyncClient::upload(std::string srcFile, std::u16string path,
                                                   platform::DropboxWriteMode mode,
                                                   platform::DropboxCompletion<platform::DropboxMetadata> done) {
    auto* client = platform::DropboxClient::authorized();
    if (!client) return failUnlinked(std::move(done));
    // No client-modified date: the server's own time stamps the new version.
    return client->upload(std::move(srcFile), std::move(path), std::move(mode), std::nullopt, std::move(done));
}

}  // namespace syncing
