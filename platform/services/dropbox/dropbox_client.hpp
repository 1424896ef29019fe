#pragma once
// The Dropbox API v2 client the sync and the shell use: set-up with the app
// key, sign-in by the OAuth 2 code flow with PKCE (no app secret), the file
// routes, and unlinking. Requests run on a libcurl worker; every completion
// runs once, on the main run loop, in a later turn than the call.
//
// Tokens are kept in the keychain (service: the process name unless set,
// account "DropboxCredentials") and never logged; error summaries have them
// replaced by "<token>". Every reply is checked for the fields and types the
// callers rely on: one that is not what its route answers fails with an Http
// error of status 200 whose summary names the field. An expired token is
// refreshed once per request; when that fails the link is gone and the
// request ends with DbxError::Unlinked.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"
#include "platform/services/dropbox/dbx_error.hpp"
#include "platform/services/dropbox/dropbox_metadata.hpp"

namespace platform {

struct DropboxConfig {
    std::string appKey;   // a setting; empty until set, and linking then says it is missing
    std::string apiBase = "https://api.dropboxapi.com";
    std::string contentBase = "https://content.dropboxapi.com";
    std::string oauthBase = "https://www.dropbox.com";
    int redirectPort = 0;          // the loopback listener's port; 0: an ephemeral one
    std::string keychainService;   // empty: the process name
    // Opens the authorization page in the user's browser; default: xdg-open.
    std::function<void(const std::string& url)> openURL;
    // Where the loopback listener delivers the sign-in redirect: the app's URL handling, which
    // passes it to handleRedirect. Default: handleRedirect itself, with no one told of the result.
    std::function<void(const std::string& url)> deliverRedirect;
};

struct DropboxWriteMode {
    enum Kind { Add, Overwrite, Update } kind = Overwrite;
    std::string rev;   // Update: the revision the new content replaces

    // Add: a new file; refused with "path/conflict/file" when another file has the name.
    static DropboxWriteMode add() { return {Add, {}}; }
    static DropboxWriteMode overwrite() { return {Overwrite, {}}; }
    static DropboxWriteMode update(std::string rev) { return {Update, std::move(rev)}; }
};

// Posted on the main loop, without an object, when the service refuses the link's tokens and
// the client forgets them; never for unlinkAndReset.
inline constexpr std::string_view DropboxLinkLostNotification = "DropboxLinkLostNotification";

template <typename T>
using DropboxCompletion = std::function<void(DbxResult<T>)>;

// A request in flight. Cancelling makes its completion run with DbxError::Cancelled,
// unless it has already run.
class DropboxRequest {
public:
    struct State;
    DropboxRequest() = default;
    explicit DropboxRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void cancel();
    bool isFinished() const;

private:
    std::shared_ptr<State> state_;
};

class DropboxClient {
public:
    explicit DropboxClient(DropboxConfig);
    ~DropboxClient();   // requests still running end without completions
    DropboxClient(const DropboxClient&) = delete;
    DropboxClient& operator=(const DropboxClient&) = delete;

    // The process's client, made by setup (which replaces an earlier one) and ended by shutdown.
    static void setup(DropboxConfig);
    static void shutdown();
    static DropboxClient* shared();
    // The shared client when it is linked, else nullptr.
    static DropboxClient* authorized();

    const DropboxConfig& config() const;
    bool isLinked() const;

    // Opens the authorization page in the browser and listens for its redirect. Fails, saying
    // why, when the app key is missing or the listener cannot start.
    Result<void> startLink();
    // False when `url` is not the redirect of the sign-in in progress. Otherwise `done` runs
    // later on the main loop: true once the tokens are stored, false when the sign-in failed.
    bool handleRedirect(std::string_view url, std::function<void(bool linked)> done);
    // Revokes the token at the service, forgets the tokens and cancels every request.
    void unlinkAndReset();

    // The root ("/" or "") is answered here, as the service does not describe it.
    DropboxRequest getMetadata(std::u16string path, bool includeDeleted, DropboxCompletion<DropboxMetadata>);
    // Every page of the folder's entries.
    DropboxRequest listFolder(std::u16string path, DropboxCompletion<DropboxListResult>);
    // The entries after `cursor`, every page.
    DropboxRequest listFolderContinue(std::string cursor, DropboxCompletion<DropboxListResult>);
    // No automatic renaming: an existing path fails with "path/conflict/...".
    DropboxRequest createFolder(std::u16string path, DropboxCompletion<DropboxMetadata>);
    DropboxRequest deletePath(std::u16string path, std::optional<std::string> parentRev,
                              DropboxCompletion<DropboxMetadata>);
    // Writes the file to `destFile`, replacing it only once the whole content has arrived and the
    // result describing it has been read; a failed download leaves it as it was.
    DropboxRequest download(std::u16string path, std::string destFile, DropboxCompletion<DropboxMetadata>);
    // No automatic renaming: an Update whose revision is no longer current fails with "path/conflict/file".
    DropboxRequest upload(std::string srcFile, std::u16string path, DropboxWriteMode mode,
                          std::optional<Date> clientModified, DropboxCompletion<DropboxMetadata>);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace platform
