#pragma once
// A local server that speaks the Dropbox API v2 routes the app uses, over
// HTTP on 127.0.0.1: one address serves the API, content and OAuth hosts.
// Tests run it in process (ephemeral port); tools/dropbox-server/program
// serves a folder on disk with it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/dropbox-server/server_tree.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace tools {

// A failure the server plays instead of answering a route, for the next `count` calls.
struct Fault {
    enum Kind {
        DropConnection,   // headers promise a body that never comes; the connection closes
        ServerError,      // 500, plain text
        RateLimited,      // 429 with Retry-After
        Unavailable,      // 503 with Retry-After
        ExpiredToken,     // 401 expired_access_token
        RouteError,       // 409 with the given tag path
    } kind;
    int count = 1;
    int retryAfter = 1;
    std::string tagPath;   // RouteError: "path/not_found", "path/conflict/folder"
};

struct LoggedRequest {
    std::string route;   // "files/get_metadata", "oauth2/token", "oauth2/authorize"
    std::string arg;     // the JSON argument (header or body); form fields for the token route
    int status = 0;
    bool faulted = false;
};

class DropboxServer {
public:
    using Clock = std::function<std::int64_t()>;   // whole seconds since 1970, UTC

    DropboxServer();
    ~DropboxServer();
    DropboxServer(const DropboxServer&) = delete;
    DropboxServer& operator=(const DropboxServer&) = delete;

    // Binds 127.0.0.1 (port 0: an ephemeral one) and serves on a thread of its own. False when binding fails.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;   // "http://127.0.0.1:PORT"

    // Serves and mirrors a folder on disk instead of the in-memory tree. Call before start.
    // False, serving the in-memory tree still, when the folder does not exist.
    bool serveFolder(const std::filesystem::path&);

    void setClock(Clock);
    // Entries per list_folder page when the request gives no limit.
    void setDefaultPageLimit(int);
    // Seconds an access token lives.
    void setAccessTokenLifetime(int seconds);

    void injectFault(const std::string& route, Fault);
    // Runs before each request is handled, outside the server's lock, so it can change the tree:
    // a test plays another device here.
    void setBeforeRequestHook(std::function<void(const std::string& route)>);
    std::vector<LoggedRequest> requestLog() const;
    int requestCount(const std::string& route) const;
    void clearRequestLog();

    // Direct access to the tree ("another device"), thread-safe.
    TreeResult<TreeEntry> putFile(const std::string& path, std::string content,
                                  std::optional<std::int64_t> clientModified = std::nullopt);
    TreeResult<TreeEntry> makeFolder(const std::string& path);
    TreeResult<TreeEntry> removePath(const std::string& path);
    std::optional<TreeEntry> entry(const std::string& path) const;

    // Tokens: every access token issued so far stops working (as when they expire).
    void expireAccessTokens();
    // The refresh tokens no longer work either (as when the user unlinks the app on the web site).
    void revokeAllTokens();
    bool isAccessTokenValid(const std::string&) const;
    std::string lastAuthorizeClientId() const;

private:
    struct ApiCall;
    struct ApiRoute;
    static const ApiRoute* findApiRoute(const std::string& route);

    void installRoutes();
    void authorize(const httplib::Request&, httplib::Response&);
    void grantToken(const httplib::Request&, httplib::Response&);
    // Every /2/ route: the test hook, faults, the access token and the argument, then the route's handler.
    void serveApi(const httplib::Request&, httplib::Response&);
    // Plays the fault; false when the route has none queued.
    bool playFault(const std::string& route, httplib::Response&);
    // The access token, the decoding of the argument, then the route's handler; `api` null for an unknown route.
    void callApi(const std::string& route, const ApiRoute* api, const httplib::Request&, httplib::Response&);
    void revokeToken(const ApiCall&, httplib::Response&);
    void getMetadata(const ApiCall&, httplib::Response&);
    void listFolder(const ApiCall&, httplib::Response&);
    void listFolderContinue(const ApiCall&, httplib::Response&);
    void createFolder(const ApiCall&, httplib::Response&);
    void deletePath(const ApiCall&, httplib::Response&);
    void download(const ApiCall&, httplib::Response&);
    void upload(const ApiCall&, httplib::Response&);
    struct Cursor;
    // The next page of the cursor's listing, under a cursor of its own.
    void replyWithPage(Cursor cursor, httplib::Response&);
    // The wire path of a path argument: an "id:" path names the item with that id; nullopt
    // when nothing has the id.
    std::optional<std::string> resolved(const std::string& path) const;
    std::optional<Fault> takeFault(const std::string& route);
    std::int64_t now() const;
    std::string issueAccessToken();

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    ServerTree tree_;
    Clock clock_;
    int defaultPageLimit_ = 2000;
    int accessTokenLifetime_ = 14400;
    std::map<std::string, std::vector<Fault>> faults_;
    std::function<void(const std::string&)> hook_;
    std::vector<LoggedRequest> log_;
    std::map<std::string, std::int64_t> accessTokens_;   // token → expiry
    std::set<std::string> refreshTokens_;
    struct AuthorizationCode {
        std::string clientId, redirectUri, challenge;
    };
    std::map<std::string, AuthorizationCode> codes_;
    std::string lastAuthorizeClientId_;
    // A listing's place: the folder and how it is listed, the entries of the listing or of
    // the changes not yet sent, and what the folder held once they are (path_lower → kind,
    // id and revision), against which list_folder/continue reports the changes since.
    struct Cursor {
        std::string folder;
        bool recursive = false, includeDeleted = false;
        std::size_t limit = 0;
        std::vector<TreeEntry> remaining;
        std::map<std::string, std::string> state;
    };
    std::map<std::string, Cursor> cursors_;
    std::uint64_t tokenCounter_ = 0;
};

}  // namespace tools
