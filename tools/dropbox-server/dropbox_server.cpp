/*
 * Serves a sign-in and a set of file routes over local HTTP, with one tree behind them and tokens,
 * cursors, faults and a request log beside it. authorize() stores a code with its challenge, and
 * grantToken() trades that code for tokens. An API call enters at serveApi(), which either plays a
 * queued fault or lets callApi() check the token and decode the argument before the route's
 * handler runs. The HTTP entry points and the setters take mutex_ themselves; now(), takeFault(),
 * issueAccessToken() and the route handlers run with it already held.
 */
#include "tools/dropbox-server/dropbox_server.hpp"

#include <algorithm>
#include <chrono>
#include <random>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "tools/dropbox-server/argument_reader.hpp"
#include "tools/dropbox-server/content_hash.hpp"

namespace tools {

using json = nlohmann::json;

namespace {

// The generator is per thread, so no lock is needed. A byte gives two digits: randomHex(12) is 24
// characters long.
std::string randomHex(std::size_t bytes) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto b = static_cast<unsigned>(generator() & 0xff);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Base64url without padding, the form a PKCE S256 challenge has. The 32 digest bytes are 256 bits,
// which make 42 full digits and 4 bits left over, so the result has 43 characters.
std::string base64UrlSha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // `bits` counts the low bits of `value` that are not written yet. Older bits above them are
    // masked off or shifted out at the top, so `value` may overflow without changing the output.
    unsigned bits = 0, value = 0;
    for (unsigned int i = 0; i < length; ++i) {
        value = (value << 8) | digest[i];
        bits += 8;
        while (bits >= 6) {
            out += kAlphabet[(value >> (bits - 6)) & 63];
            bits -= 6;
        }
    }
    // The leftover bits are moved to the top of a last six-bit digit: 4 bits are shifted left by
    // 2.
    if (bits > 0) out += kAlphabet[(value << (6 - bits)) & 63];
    return out;
}

// The loop variable must be unsigned: where char is signed, bytes from 0x80 up are negative and
// would pass the comparison.
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

void plainError(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

void jsonReply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The error value of a route error with this tag path; the upload route wraps its
// write error in UploadWriteFailed, as the service does.
json routeErrorValue(const std::string& route, const std::string& tagPath) {
    std::vector<std::string> tags;
    // Splits at the slashes, so "path/conflict/file" gives three tags and a path without a slash
    // gives one.
    for (std::size_t start = 0;;) {
        const auto slash = tagPath.find('/', start);
        tags.push_back(tagPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    json inner = json::object();
    // Built from the innermost tag outwards, each level holding the one below under its own tag's
    // name: "path/not_found" becomes {".tag": "path", "path": {".tag": "not_found"}}.
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
        json level{{".tag", *it}};
        if (!inner.empty()) level[*it] = inner;
        inner = level;
    }
    // UploadError.path is the struct UploadWriteFailed: its fields sit beside the tag.
    if (route == "files/upload" && tags.size() > 1 && tags[0] == "path") {
        // For "path/conflict/file" the reason is the part below "path", {".tag": "conflict",
        // "conflict": {".tag": "file"}}. A single tag such as "content_hash_mismatch" does not
        // come here and keeps its plain form.
        json failed{{".tag", "path"}, {"reason", inner["path"]}, {"upload_session_id", "lsrv-session-" + randomHex(12)}};
        inner = failed;
    }
    return inner;
}

void routeError(httplib::Response& res, const std::string& route, const std::string& tagPath) {
    jsonReply(res, 409, {{"error_summary", tagPath + "/.."}, {"error", routeErrorValue(route, tagPath)}});
}

// The Metadata union of an entry: FileMetadata or FolderMetadata with its tag.
json metadataJson(const TreeEntry& e) {
    json j{{".tag", e.isFolder ? "folder" : "file"},
           {"name", e.name},
           {"path_lower", e.pathLower},
           {"path_display", e.pathDisplay},
           {"id", e.id}};
    if (!e.isFolder) {
        j["client_modified"] = ServerTree::formatDate(e.clientModified);
        j["server_modified"] = ServerTree::formatDate(e.serverModified);
        j["rev"] = e.rev;
        j["size"] = e.content.size();
        j["is_downloadable"] = true;
        j["content_hash"] = dropboxContentHash(e.content);
    }
    return j;
}

json deletedJson(const TreeEntry& e) {
    return {{".tag", "deleted"}, {"name", e.name}, {"path_lower", e.pathLower}, {"path_display", e.pathDisplay}};
}

// FileMetadata or FolderMetadata where a route returns the struct rather than the Metadata union.
json structJson(const TreeEntry& e) {
    json j = metadataJson(e);
    j.erase(".tag");
    return j;
}

// The tree reports only what went wrong and whether in lookup or in writing; the route supplies
// the name of the field. A lookup error "not_found" becomes "path_lookup/not_found" for a
// deletion.
std::string treeTag(const TreeError& error, const std::string& lookupField, const std::string& writeField) {
    return (error.kind == TreeError::Lookup ? lookupField : writeField) + "/" + error.tagPath;
}

// The rules a path argument must satisfy beyond being a string; the text explains a 400.
// `idAllowed`: the route's path pattern takes "id:" paths too.
std::optional<std::string> badPath(const std::string& route, const std::string& path, bool rootAllowed,
                                   bool idAllowed = true) {
    if (path.empty()) {
        if (rootAllowed) return std::nullopt;
        return route == "files/get_metadata" ? "path: The root folder is unsupported." : "path: root is not a valid path";
    }
    // Other path forms are well formed and name nothing here: no old revisions or namespaces are kept.
    if (idAllowed && (path.starts_with("id:") || path.starts_with("rev:") || path.starts_with("ns:"))) return std::nullopt;
    // Needs its own test: the trailing slash rule below leaves out a path of one character, so "/"
    // would otherwise pass.
    if (path == "/") return "path: Specify the root folder as an empty string rather than as \"/\".";
    if (path[0] != '/') return "path: '" + path + "' did not match pattern '(/(.|[\\r\\n])*)|(ns:[0-9]+(/(.|[\\r\\n])*)?)'";
    if (path.back() == '/' && path.size() > 1) return "path: a trailing slash is not allowed";
    return std::nullopt;
}

// A name beside `path` for the autorename strategy: " (n)" after the stem, or
// " (conflicted copy)" and " (conflicted copy n)" for an update.
std::string autorenamed(const std::string& path, int n, bool update) {
    const auto slash = path.rfind('/');
    const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // A dot at the start of the name is part of the stem: ".profile" becomes ".profile (1)", while
    // "a.txt" becomes "a (1).txt". Only the last dot counts, so "a.tar.gz" becomes "a.tar (1).gz".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name, extension = hasExtension ? name.substr(dot) : "";
    const std::string mark = update ? (n == 1 ? " (conflicted copy)" : " (conflicted copy " + std::to_string(n) + ")")
                                    : " (" + std::to_string(n) + ")";
    return folder + stem + mark + extension;
}

// Decides whether autorename tries another name. Other errors end the attempt at once.
bool isConflict(const TreeError& error) { return error.kind == TreeError::Write && error.tagPath.starts_with("conflict/"); }

// What a listing shows of an entry, to tell what changed since: kind, id and revision.
std::string signature(const TreeEntry& e) { return (e.isFolder ? "d:" : "f:") + e.id + ":" + e.rev; }

}  // namespace

DropboxServer::DropboxServer() : http_(std::make_unique<httplib::Server>()) {
    // Idle keep-alive connections hold stop() up for this long.
    http_->set_keep_alive_timeout(1);
    clock_ = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    installRoutes();
}

// The listener thread works on this object, so it has to be joined before the members go;
// destroying a thread that is still joinable would also end the program.
DropboxServer::~DropboxServer() {
    stop();
}

// Binding happens here rather than on the listener thread, so that a port already in use is
// reported to the caller as false. Port 0 lets the system choose a free port, which baseUrl() then
// names.
bool DropboxServer::start(int port) {
    if (port == 0) {
        port_ = http_->bind_to_any_port("127.0.0.1");
        if (port_ < 0) return false;
    } else {
        if (!http_->bind_to_port("127.0.0.1", port)) return false;
        port_ = port;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only works once the listener runs.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Once joined, the thread is no longer joinable, so a second call, such as the destructor's after
// an explicit stop(), does nothing.
void DropboxServer::stop() {
    if (thread_.joinable()) {
        http_->stop();
        thread_.join();
    }
}

std::string DropboxServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

bool DropboxServer::serveFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    return tree_.mirrorTo(folder, now());
}

void DropboxServer::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void DropboxServer::setDefaultPageLimit(int limit) {
    std::lock_guard lock(mutex_);
    defaultPageLimit_ = limit;
}

void DropboxServer::setAccessTokenLifetime(int seconds) {
    std::lock_guard lock(mutex_);
    accessTokenLifetime_ = seconds;
}

std::int64_t DropboxServer::now() const {
    return clock_();
}

// Faults for one route queue up and are played in the order they were added; routes do not affect
// each other.
void DropboxServer::injectFault(const std::string& route, Fault fault) {
    std::lock_guard lock(mutex_);
    faults_[route].push_back(std::move(fault));
}

std::optional<Fault> DropboxServer::takeFault(const std::string& route) {
    auto it = faults_.find(route);
    if (it == faults_.end() || it->second.empty()) return std::nullopt;
    // Copied first, because the erase below destroys the queued one. A fault with count 2 is
    // handed out twice: the first call lowers the count to 1, the second to 0 and removes it.
    Fault fault = it->second.front();
    if (--it->second.front().count <= 0) it->second.erase(it->second.begin());
    return fault;
}

void DropboxServer::setBeforeRequestHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<LoggedRequest> DropboxServer::requestLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

int DropboxServer::requestCount(const std::string& route) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& r : log_) n += r.route == route;
    return n;
}

void DropboxServer::clearRequestLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// Goes straight to the tree that the API routes use, so it needs no token, plays no fault and
// leaves no log entry.
TreeResult<TreeEntry> DropboxServer::putFile(const std::string& path, std::string content,
                                             std::optional<std::int64_t> clientModified) {
    std::lock_guard lock(mutex_);
    return tree_.writeFile(path, std::move(content), {ServerTree::WriteMode::Overwrite, {}}, clientModified, now());
}

TreeResult<TreeEntry> DropboxServer::makeFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    return tree_.createFolder(path, now());
}

TreeResult<TreeEntry> DropboxServer::removePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    return tree_.remove(path, std::nullopt);
}

std::optional<TreeEntry> DropboxServer::entry(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return tree_.lookup(path);
}

// The tokens are forgotten rather than aged, so callApi() answers them with invalid_access_token.
// Refresh tokens stay, and a client can get a new access token with them. To see
// expired_access_token instead, move the clock past a token's end or inject that fault.
void DropboxServer::expireAccessTokens() {
    std::lock_guard lock(mutex_);
    accessTokens_.clear();
}

// With the refresh tokens gone too, a client has to go through the authorize page again.
void DropboxServer::revokeAllTokens() {
    std::lock_guard lock(mutex_);
    accessTokens_.clear();
    refreshTokens_.clear();
}

bool DropboxServer::isAccessTokenValid(const std::string& token) const {
    std::lock_guard lock(mutex_);
    const auto it = accessTokens_.find(token);
    // A token whose end equals the current second is already expired, the same boundary that
    // callApi() applies.
    return it != accessTokens_.end() && it->second > now();
}

std::string DropboxServer::lastAuthorizeClientId() const {
    std::lock_guard lock(mutex_);
    return lastAuthorizeClientId_;
}

std::string DropboxServer::issueAccessToken() {
    // The counter keeps tokens distinct whatever the random part turns out to be.
    std::string token = "sl.lsrv" + std::to_string(++tokenCounter_) + "-" + randomHex(24);
    // The end is fixed at issue: at clock 1000 with a lifetime of 60 it is 1060. A later
    // setAccessTokenLifetime() changes only tokens issued after it.
    accessTokens_[token] = now() + accessTokenLifetime_;
    return token;
}

// What a handler gets to see of a call. The references lead to objects of the running request, the
// argument being a local of callApi(), so an ApiCall must not be kept after the handler returns.
struct DropboxServer::ApiCall {
    const std::string& route;
    const httplib::Request& request;
    const json& argument;   // an object; empty for a route that takes none
    bool content;           // the argument came in the Dropbox-API-Arg header

    // 400 with the reason in plain text, as the service answers an argument it cannot decode.
    void refuse(httplib::Response& res, const std::string& reason) const {
        plainError(res, 400, "Error in call to API function \"" + route + "\": " +
                                 (content ? "HTTP header \"Dropbox-API-Arg\": " : "request body: ") + reason);
    }
};

struct DropboxServer::ApiRoute {
    void (DropboxServer::*handle)(const ApiCall&, httplib::Response&);
    bool content;         // a content route: the argument in a header, the file in the body
    bool takesArgument;
};

const DropboxServer::ApiRoute* DropboxServer::findApiRoute(const std::string& route) {
    // Built on the first call and not changed after that, so the pointers handed out stay valid.
    // An unknown route gives null, which serveApi() passes on for callApi() to answer once the
    // token has been checked.
    static const std::map<std::string, ApiRoute> routes = {
        {"auth/token/revoke", {&DropboxServer::revokeToken, false, false}},
        {"files/get_metadata", {&DropboxServer::getMetadata, false, true}},
        {"files/list_folder", {&DropboxServer::listFolder, false, true}},
        {"files/list_folder/continue", {&DropboxServer::listFolderContinue, false, true}},
        {"files/create_folder_v2", {&DropboxServer::createFolder, false, true}},
        {"files/delete_v2", {&DropboxServer::deletePath, false, true}},
        {"files/download", {&DropboxServer::download, true, true}},
        {"files/upload", {&DropboxServer::upload, true, true}},
    };
    const auto it = routes.find(route);
    return it == routes.end() ? nullptr : &it->second;
}

void DropboxServer::installRoutes() {
    http_->Get("/oauth2/authorize", [this](const httplib::Request& req, httplib::Response& res) { authorize(req, res); });
    http_->Post("/oauth2/token", [this](const httplib::Request& req, httplib::Response& res) { grantToken(req, res); });
    // The group takes in the rest of the path with its slashes: "/2/files/list_folder/continue"
    // gives the route "files/list_folder/continue", the key used by the route table, the faults
    // and the log.
    http_->Post(R"(/2/(.+))", [this](const httplib::Request& req, httplib::Response& res) { serveApi(req, res); });
}

// The authorize page approves at once and sends the browser back with a code.
void DropboxServer::authorize(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    LoggedRequest entry{"oauth2/authorize", req.target, 0, false};
    const auto param = [&](const char* key) { return req.get_param_value(key); };
    // A missing parameter reads as an empty string, so these tests cover absent and empty alike.
    if (param("response_type") != "code" || param("client_id").empty() || param("redirect_uri").empty() ||
        param("code_challenge").empty() || param("code_challenge_method") != "S256") {
        plainError(res, 400, "Invalid authorization request: code flow with a S256 code challenge is required.");
    } else {
        lastAuthorizeClientId_ = param("client_id");
        const std::string code = randomHex(16);
        // The code is tied to the client, the redirect address and the challenge; grantToken()
        // compares all three before it gives out tokens.
        codes_[code] = {param("client_id"), param("redirect_uri"), param("code_challenge")};
        std::string location = param("redirect_uri");
        // The redirect address may have a query of its own: "/callback?x=1" goes on with "&code=",
        // "/callback" with "?code=".
        location += location.find('?') == std::string::npos ? "?" : "&";
        location += "code=" + code;
        // The parameter was decoded on arrival, so it is encoded again; otherwise an "&" within
        // the state would split it in two.
        if (req.has_param("state")) location += "&state=" + httplib::detail::encode_query_param(param("state"));
        res.set_redirect(location);
    }
    // The status is read back after the reply is made, so the log shows what the client got: 302
    // for an approval, 400 for a refusal.
    entry.status = res.status;
    log_.push_back(entry);
}

void DropboxServer::grantToken(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    LoggedRequest entry{"oauth2/token", req.body, 0, false};
    const auto param = [&](const char* key) { return req.get_param_value(key); };
    const auto fail = [&](const std::string& error, const std::string& description) {
        jsonReply(res, 400, {{"error", error}, {"error_description", description}});
    };
    if (auto fault = takeFault("oauth2/token"); fault && fault->kind == Fault::ServerError) {
        plainError(res, 500, "Internal server error");
        entry.faulted = true;
    } else if (param("grant_type") == "authorization_code") {
        const auto it = codes_.find(param("code"));
        if (it == codes_.end()) {
            fail("invalid_grant", "code doesn't exist or has expired");
        } else if (it->second.clientId != param("client_id") || it->second.redirectUri != param("redirect_uri")) {
            fail("invalid_grant", "redirect_uri or client_id mismatch");
            // A code is good for one attempt. A mismatch here, a wrong verifier and a successful
            // grant all use it up, so the client has to start a new sign-in afterwards.
            codes_.erase(it);
        } else if (base64UrlSha256(param("code_verifier")) != it->second.challenge) {
            // authorize() kept only the hash of the verifier. Whoever redeems the code must show
            // the text behind that hash, which ties this request to the client that began the
            // sign-in.
            fail("invalid_grant", "invalid code verifier");
            codes_.erase(it);
        } else {
            // Erased only after the last comparison that reads through `it`, which is invalid from
            // here on.
            codes_.erase(it);
            const std::string refresh = "lsrv-refresh-" + randomHex(24);
            refreshTokens_.insert(refresh);
            jsonReply(res, 200, {{"access_token", issueAccessToken()}, {"token_type", "bearer"},
                                 {"expires_in", accessTokenLifetime_}, {"refresh_token", refresh},
                                 {"scope", "files.content.read files.content.write files.metadata.read"},
                                 {"uid", "1"}, {"account_id", "dbid:lsrv-account"}});
        }
    } else if (param("grant_type") == "refresh_token") {
        if (param("client_id").empty() || !refreshTokens_.count(param("refresh_token"))) {
            fail("invalid_grant", "refresh token is invalid or revoked");
        } else {
            // No new refresh token is sent: the one the client holds goes on working until
            // revokeAllTokens().
            jsonReply(res, 200, {{"access_token", issueAccessToken()}, {"token_type", "bearer"},
                                 {"expires_in", accessTokenLifetime_}});
        }
    } else {
        fail("unsupported_grant_type", "grant_type is missing or unknown");
    }
    entry.status = res.status;
    log_.push_back(entry);
}

void DropboxServer::serveApi(const httplib::Request& req, httplib::Response& res) {
    const std::string route = req.matches[1];
    std::function<void(const std::string&)> hook;
    {
        // The hook is copied under the lock and runs without it, so it may call methods that take
        // the mutex, for example putFile() to slip in a change just before the request is served.
        // The copy also stays alive if another thread sets a new hook meanwhile.
        std::lock_guard lock(mutex_);
        hook = hook_;
    }
    if (hook) hook(route);

    // Held to the end of the request, so API calls are handled one at a time and the handlers can
    // use the tree, tokens and cursors without locking.
    std::lock_guard lock(mutex_);
    tree_.rescanDisk(now());   // the served folder may have been edited directly
    const ApiRoute* api = findApiRoute(route);
    const bool content = api && api->content;
    // For a content route the log keeps the argument from the header, not the file in the body. An
    // unknown route has its body logged.
    LoggedRequest entry{route, content ? req.get_header_value("Dropbox-API-Arg") : req.body, 0, false};
    // Faults come before the token check, so they are played whatever token was sent. The handler
    // does not run then, and an upload or deletion that meets a fault leaves the tree as it was.
    entry.faulted = playFault(route, res);
    if (!entry.faulted) callApi(route, api, req, res);
    entry.status = res.status;
    log_.push_back(entry);
}

bool DropboxServer::playFault(const std::string& route, httplib::Response& res) {
    const auto fault = takeFault(route);
    if (!fault) return false;
    switch (fault->kind) {
    case Fault::DropConnection:
        // Promises 1024 bytes, but the provider gives up on its first call, so the body breaks off
        // before it is complete.
        res.set_content_provider(1024, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        break;
    case Fault::ServerError:
        plainError(res, 500, "Internal server error");
        break;
    case Fault::RateLimited:
        // The delay is given twice, in the header and in the error body; the 503 below has it in
        // the header alone.
        res.set_header("Retry-After", std::to_string(fault->retryAfter));
        jsonReply(res, 429, {{"error_summary", "too_many_requests/.."},
                             {"error", {{"reason", {{".tag", "too_many_requests"}}}, {"retry_after", fault->retryAfter}}}});
        break;
    case Fault::Unavailable:
        res.set_header("Retry-After", std::to_string(fault->retryAfter));
        plainError(res, 503, "Service unavailable");
        break;
    case Fault::ExpiredToken:
        // Only the answer says so: the token itself keeps its entry, and the next call with it can
        // succeed.
        jsonReply(res, 401, {{"error_summary", "expired_access_token/.."}, {"error", {{".tag", "expired_access_token"}}}});
        break;
    case Fault::RouteError:
        // Takes the same way as a real route error, so a fault "path/conflict/file" on an upload
        // gets that route's wrapping as well.
        routeError(res, route, fault->tagPath);
        break;
    }
    return true;
}

void DropboxServer::callApi(const std::string& route, const ApiRoute* api, const httplib::Request& req,
                            httplib::Response& res) {
    const std::string authorization = req.get_header_value("Authorization");
    // "Bearer " is 7 characters long, so a header of just that length holds no token. Past this
    // test, substr(7) is the token, here and in revokeToken().
    if (!authorization.starts_with("Bearer ") || authorization.size() <= 7) {
        plainError(res, 400, "Error in call to API function \"" + route +
                                 "\": Must provide HTTP header \"Authorization\" or URL parameter \"authorization\".");
        return;
    }
    const auto token = accessTokens_.find(authorization.substr(7));
    if (token == accessTokens_.end()) {
        jsonReply(res, 401, {{"error_summary", "invalid_access_token/.."}, {"error", {{".tag", "invalid_access_token"}}}});
        return;
    }
    // An expired token keeps its entry, which is what lets it be told apart from an unknown one on
    // later calls too.
    if (token->second <= now()) {
        jsonReply(res, 401, {{"error_summary", "expired_access_token/.."}, {"error", {{".tag", "expired_access_token"}}}});
        return;
    }
    // Checked after the token, so a call with a bad token gets the 401 even when the route does
    // not exist.
    if (!api) {
        plainError(res, 400, "Unknown API function: \"" + route + "\"");
        return;
    }

    json argument = json::object();
    if (api->takesArgument) {
        const std::string text = api->content ? req.get_header_value("Dropbox-API-Arg") : req.body;
        if (api->content && !isAscii(text)) {
            plainError(res, 400, "Error in call to API function \"" + route +
                                     "\": HTTP header \"Dropbox-API-Arg\": could not decode input as JSON");
            return;
        }
        // A prefix test, so that "application/json; charset=utf-8" is accepted too. Content routes
        // skip it, because their Content-Type describes the file.
        if (!api->content && !req.get_header_value("Content-Type").starts_with("application/json")) {
            plainError(res, 400, "Error in call to API function \"" + route + "\": Bad HTTP \"Content-Type\" header: \"" +
                                     req.get_header_value("Content-Type") +
                                     "\".  Expecting one of \"application/json\", \"application/json; charset=utf-8\", "
                                     "\"text/plain; charset=dropbox-cors-hack\".");
            return;
        }
        // With false as the last argument, bad text gives a discarded value instead of an
        // exception. Valid JSON such as null or [] is refused as well, since ArgumentReader looks
        // up fields and needs an object.
        argument = json::parse(text, nullptr, false);
        if (argument.is_discarded() || !argument.is_object()) {
            const std::string where = api->content ? "HTTP header \"Dropbox-API-Arg\"" : "request body";
            plainError(res, 400, "Error in call to API function \"" + route + "\": " + where + ": could not decode input as JSON");
            return;
        }
    }
    (this->*api->handle)(ApiCall{route, req, argument, api->content}, res);
}

void DropboxServer::revokeToken(const ApiCall& call, httplib::Response& res) {
    // Only the access token used for this call ends; other access tokens and the refresh tokens
    // remain.
    accessTokens_.erase(call.request.get_header_value("Authorization").substr(7));
    res.status = 200;
    res.set_content("null", "application/json");
}

void DropboxServer::getMetadata(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string path = in.requiredString("path");
    const bool includeDeleted = in.boolean("include_deleted", false);
    if (in.failed()) return call.refuse(res, in.reason());
    if (auto why = badPath(call.route, path, false)) return call.refuse(res, *why);
    // An id that is not known, or a "rev:" or "ns:" path, becomes an empty target. It is kept from
    // lookup(), because the empty string is the root's path and not a sign for nothing.
    const std::string target = resolved(path).value_or("");
    if (auto found = target.empty() ? std::nullopt : tree_.lookup(target)) {
        jsonReply(res, 200, metadataJson(*found));
    } else if (auto gone = tree_.lookupDeleted(path); gone && includeDeleted) {
        // Reached only when nothing exists at the path now, so a live entry wins over a deleted
        // one of the same name.
        jsonReply(res, 200, deletedJson(*gone));
    } else {
        routeError(res, call.route, "path/not_found");
    }
}

void DropboxServer::listFolder(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string path = in.requiredString("path");
    const bool recursive = in.boolean("recursive", false);
    const bool includeDeleted = in.boolean("include_deleted", false);
    const std::optional<std::uint32_t> limit = in.optionalUInt32("limit", 1, 2000);
    if (in.failed()) return call.refuse(res, in.reason());
    if (auto why = badPath(call.route, path, true)) return call.refuse(res, *why);
    const std::optional<std::string> folder = resolved(path);
    // A path that names nothing must end here; it cannot be turned into an empty string, which
    // would list the root.
    if (!folder) return routeError(res, call.route, "path/not_found");
    auto listing = tree_.list(*folder, includeDeleted, recursive);
    if (!listing.ok()) return routeError(res, call.route, "path/" + listing.error.tagPath);
    // The page size is at least 1 in either case: the client's limit is checked against 1 to 2000,
    // and a default of 0 is raised to 1. A size of 0 would send empty pages with has_more true
    // without end.
    Cursor cursor{*folder, recursive, includeDeleted,
                  limit ? *limit : static_cast<std::size_t>(std::max(1, defaultPageLimit_)), {}, {}};
    // The state records the whole listing, not just the first page, as the base for later
    // comparisons. Deleted entries, known by their empty id, are left out because they do not
    // exist in the folder. This has to come before the entries are moved away below.
    for (const TreeEntry& e : *listing.value)
        if (!e.id.empty()) cursor.state[e.pathLower] = signature(e);
    cursor.remaining = std::move(*listing.value);
    replyWithPage(std::move(cursor), res);
}

// Once the listing is sent whole, a cursor reports what changed in the folder since: new and
// changed items, and deleted ones (always, whatever the listing's include_deleted said).
void DropboxServer::listFolderContinue(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string cursorId = in.requiredString("cursor", 1);
    if (in.failed()) return call.refuse(res, in.reason());
    const auto found = cursors_.find(cursorId);
    if (found == cursors_.end()) return routeError(res, call.route, "reset");
    // A copy, because the stored cursor must stay as it is for a client that asks with it again.
    Cursor cursor = found->second;
    // While entries are left over, the next page comes from them without a look at the tree. Only
    // a cursor with nothing left compares the folder with its state; if nothing changed, the
    // answer is an empty page with a fresh cursor.
    if (cursor.remaining.empty()) {
        auto listing = tree_.list(cursor.folder, false, cursor.recursive);
        if (!listing.ok()) return routeError(res, call.route, "path/" + listing.error.tagPath);
        std::map<std::string, std::string> now;
        std::vector<TreeEntry> changed;
        for (TreeEntry& e : *listing.value) {
            // The signature is taken before the entry may be moved into `changed`. A file written
            // again differs in its revision, and a folder replaced by a file differs in its first
            // letter.
            now[e.pathLower] = signature(e);
            const auto before = cursor.state.find(e.pathLower);
            if (before == cursor.state.end() || before->second != now[e.pathLower]) changed.push_back(std::move(e));
        }
        std::vector<TreeEntry> changes;
        for (const auto& [lowerPath, kind] : cursor.state) {
            if (now.count(lowerPath)) continue;
            TreeEntry gone;
            if (auto known = tree_.lookupDeleted(lowerPath)) gone = *known;
            // The empty id is the mark by which replyWithPage() writes an entry as deleted.
            gone.id.clear();
            if (gone.pathLower.empty()) {
                // Without a record of the deleted entry only the key of the state is known, so
                // display path and name come out in lower case: "/docs/a.txt" gives the name
                // "a.txt".
                gone.pathLower = gone.pathDisplay = lowerPath;
                gone.name = lowerPath.substr(lowerPath.rfind('/') + 1);
            }
            // Below a deleted folder only the folder is reported.
            const std::string parent = lowerPath.substr(0, lowerPath.rfind('/'));
            // When "/a", "/a/b" and "/a/b/c" are all gone, only "/a" is reported: the parent of
            // each of the other two was in the old state and is missing from the new one. An item
            // directly in the root has an empty parent and is not skipped.
            if (!parent.empty() && cursor.state.count(parent) && !now.count(parent)) continue;
            changes.push_back(std::move(gone));
        }
        // Deletions go first, so a client that works through the entries in order removes before
        // it adds.
        changes.insert(changes.end(), std::make_move_iterator(changed.begin()), std::make_move_iterator(changed.end()));
        cursor.remaining = std::move(changes);
        // The new state is the base from now on, although the changes may still need several
        // pages; the leftover entries are sent before the next comparison.
        cursor.state = std::move(now);
    }
    replyWithPage(std::move(cursor), res);
}

void DropboxServer::replyWithPage(Cursor cursor, httplib::Response& res) {
    json entries = json::array();
    // Five entries at a limit of 2 make pages of 2, 2 and 1, with has_more true, true and false.
    const std::size_t n = std::min(cursor.limit, cursor.remaining.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TreeEntry& e = cursor.remaining[i];
        entries.push_back(e.id.empty() ? deletedJson(e) : metadataJson(e));
    }
    cursor.remaining.erase(cursor.remaining.begin(), cursor.remaining.begin() + static_cast<std::ptrdiff_t>(n));
    // Has to be read before the cursor is moved into the map.
    const bool hasMore = !cursor.remaining.empty();
    // A cursor stands for one place in the folder's history, so each page has a new one
    // and an earlier cursor can be asked again.
    const std::string cursorId = "lsrv-cursor-" + randomHex(12);
    cursors_[cursorId] = std::move(cursor);
    jsonReply(res, 200, {{"entries", entries}, {"cursor", cursorId}, {"has_more", hasMore}});
}

// No value means that the path names nothing here, and the caller picks the error for it. An
// ordinary path is passed on unchecked; whether it exists is for the tree to say.
std::optional<std::string> DropboxServer::resolved(const std::string& path) const {
    if (path.starts_with("id:")) return tree_.pathOfId(path);
    if (path.starts_with("rev:") || path.starts_with("ns:")) return std::nullopt;
    return path;
}

void DropboxServer::createFolder(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string path = in.requiredString("path");
    const bool autorename = in.boolean("autorename", false);
    if (in.failed()) return call.refuse(res, in.reason());
    // Ids are not allowed here, so an "id:" path fails the pattern and gets a 400. That is why
    // this handler does not need resolved().
    if (auto why = badPath(call.route, path, false, false)) return call.refuse(res, *why);
    auto made = tree_.createFolder(path, now());
    // The asked name is tried first, then "name (1)" up to "name (999)". The loop ends at the
    // first success or at an error that is no conflict; if all names are taken, the last conflict
    // is reported.
    for (int n = 1; autorename && !made.ok() && isConflict(made.error) && n < 1000; ++n)
        made = tree_.createFolder(autorenamed(path, n, false), now());
    if (!made.ok()) return routeError(res, call.route, "path/" + made.error.tagPath);
    jsonReply(res, 200, {{"metadata", structJson(*made.value)}});
}

void DropboxServer::deletePath(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string path = in.requiredString("path");
    const std::optional<std::string> parentRev = in.optionalRev("parent_rev");
    if (in.failed()) return call.refuse(res, in.reason());
    if (auto why = badPath(call.route, path, false)) return call.refuse(res, *why);
    const std::optional<std::string> target = resolved(path);
    if (!target) return routeError(res, call.route, "path_lookup/not_found");
    auto removed = tree_.remove(*target, parentRev);
    // A failed lookup and a refused deletion are reported under different fields, "path_lookup"
    // and "path_write".
    if (!removed.ok()) return routeError(res, call.route, treeTag(removed.error, "path_lookup", "path_write"));
    jsonReply(res, 200, {{"metadata", metadataJson(*removed.value)}});
}

void DropboxServer::download(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string path = in.requiredString("path");
    if (in.failed()) return call.refuse(res, in.reason());
    if (auto why = badPath(call.route, path, false)) return call.refuse(res, *why);
    const std::optional<std::string> target = resolved(path);
    auto found = target ? tree_.lookup(*target) : std::nullopt;
    if (!found) return routeError(res, call.route, "path/not_found");
    if (found->isFolder) return routeError(res, call.route, "path/not_file");
    res.status = 200;
    // The body is taken by the file, so the metadata travels in a header. The last argument of
    // dump() escapes characters beyond ASCII, and the indent of -1 keeps the text on one line, as
    // a header value needs.
    res.set_header("Dropbox-API-Result", structJson(*found).dump(-1, ' ', true));
    res.set_content(found->content, "application/octet-stream");
}

void DropboxServer::upload(const ApiCall& call, httplib::Response& res) {
    ArgumentReader in(call.argument);
    const std::string path = in.requiredString("path");
    const std::optional<ArgumentReader::Tagged> modeArg = in.optionalUnion("mode");
    // An absent mode and the tag "add" both leave this as constructed. A bad revision or an
    // unknown tag is recorded in the reader and answered at the failed() check below, before
    // anything is written.
    ServerTree::WriteMode mode;
    if (modeArg && modeArg->tag == "overwrite") {
        mode.kind = ServerTree::WriteMode::Overwrite;
    } else if (modeArg && modeArg->tag == "update") {
        mode.kind = ServerTree::WriteMode::Update;
        mode.rev = in.unionRev("mode", *modeArg);
    } else if (modeArg && modeArg->tag != "add") {
        in.fail("mode: unknown tag '" + modeArg->tag + "'");
    }
    const bool autorename = in.boolean("autorename", false);
    const std::optional<std::int64_t> clientModified = in.optionalTimestamp("client_modified");
    (void)in.boolean("mute", false);   // no other client here to tell
    const bool strictConflict = in.boolean("strict_conflict", false);
    // A SHA-256 digest has 32 bytes, hence 64 hexadecimal digits.
    const std::optional<std::string> contentHash = in.optionalString("content_hash", 64, 64);
    if (in.failed()) return call.refuse(res, in.reason());
    if (auto why = badPath(call.route, path, false)) return call.refuse(res, *why);
    const std::optional<std::string> target = resolved(path);
    if (!target) return routeError(res, call.route, "path/malformed_path");
    // callApi() checks the Content-Type of the JSON routes only, so the upload does it here. The
    // comparison is exact: a value with parameters added is refused.
    if (call.request.get_header_value("Content-Type") != "application/octet-stream") {
        plainError(res, 400, "Error in call to API function \"files/upload\": Bad HTTP \"Content-Type\" header: \"" +
                                 call.request.get_header_value("Content-Type") +
                                 "\".  Expecting one of \"application/octet-stream\".");
        return;
    }
    // Compared before the write, so content damaged on its way leaves the tree untouched. Without
    // a hash from the client there is nothing to compare.
    if (contentHash && *contentHash != dropboxContentHash(call.request.body))
        return routeError(res, call.route, "content_hash_mismatch");
    auto written = tree_.writeFile(*target, call.request.body, mode, clientModified, now(), strictConflict);
    // The retries use Add instead of the caller's mode, because the revision of an update belongs
    // to the original path and not to the new name. An update that conflicts on "/a.txt" tries "/a
    // (conflicted copy).txt", then "/a (conflicted copy 2).txt"; the other modes try "/a (1).txt"
    // and so on.
    for (int n = 1; autorename && !written.ok() && isConflict(written.error) && n < 1000; ++n)
        written = tree_.writeFile(autorenamed(*target, n, mode.kind == ServerTree::WriteMode::Update), call.request.body,
                                  {ServerTree::WriteMode::Add, {}}, clientModified, now(), false);
    if (!written.ok()) return routeError(res, call.route, "path/" + written.error.tagPath);
    jsonReply(res, 200, structJson(*written.value));
}

}  // namespace tools
