/*
 * Runs Dropbox routes over HttpTransport and turns their answers into typed results or a DbxError.
 * A request passes through Core::send, which checks cancelling and the link, renews an access
 * token near its end and posts the call; a 200 answer goes to the call's succeed, a failure to the
 * state's fail, and a first 401 to a token refresh and a second send. Linking goes from startLink
 * through the browser to handleRedirect, which fills the credentials the requests share. Callbacks
 * hold the Core weakly, so late answers complete nothing once it is gone. Core has no lock: its
 * calls and callbacks must run on one thread.
 */
#include "platform/services/dropbox/dropbox_client.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/foundation/base64.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/services/dropbox/dropbox_credentials.hpp"
#include "platform/services/dropbox/dropbox_reply_reader.hpp"
#include "platform/services/dropbox/dropbox_wire.hpp"
#include "platform/services/dropbox/http_transport.hpp"
#include "platform/services/dropbox/oauth_loopback.hpp"

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace platform {

using json = nlohmann::json;

namespace {

// Built on first use; holds null before setup and after shutdown.
std::unique_ptr<DropboxClient>& sharedClient() {
    static std::unique_ptr<DropboxClient> client;
    return client;
}

std::int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Base64 turns 3 bytes into 4 characters, so 48 bytes give 64 characters, 24 give 32 and 6 give 8.
std::string randomUrlSafe(std::size_t bytes) {
    Bytes raw(bytes);
    RAND_bytes(raw.data(), static_cast<int>(raw.size()));
    std::string text = base64Encode(raw);
    // '+' and '/' have meanings of their own in a URL, and a '/' would also split the temporary
    // file name that download builds from this text.
    for (auto& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// The S256 challenge of PKCE: the digest is taken over the verifier's characters, not over the
// random bytes behind them. Its 32 bytes make 43 characters once the padding is dropped, which the
// standard requires.
std::string pkceChallenge(const std::string& verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
    std::string text = base64Encode(BytesView(digest, length));
    for (auto& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::string percentEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The bytes are read unsigned: a negative char would be out of range for isalnum and for the
    // index into kHex. Text beyond ASCII is encoded byte by byte, and a space becomes %20.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Reads form encoding, where '+' is a space and a real plus comes as %2B. One broken escape makes
// the whole text nullopt.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // For "a%4" the '%' is at 1 and the size is 3, so 1 + 2 >= 3 rejects it. The digit
            // checks are needed because stoi throws on "zz" and reads "4g" as 4.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return std::nullopt;
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Of a repeated key the first value counts, since emplace doesn't overwrite. Pairs with a broken
// escape are dropped, and a key without '=' gets an empty value.
std::map<std::string, std::string> queryParams(std::string_view url) {
    std::map<std::string, std::string> params;
    const auto q = url.find('?');
    if (q == std::string_view::npos) return params;
    std::string_view query = url.substr(q + 1);
    if (const auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    while (!query.empty()) {
        const auto amp = query.find('&');
        // On the last pair amp is npos, and substr then takes all that is left.
        const auto pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        // Decoded only after the split, so an encoded '&' or '=' stays part of its value.
        auto key = percentDecode(pair.substr(0, eq));
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (key && value) params.emplace(*key, *value);
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return params;
}

// Plain HTTP only to this machine: tokens travel in every request.
bool isSafeBase(const std::string& base) {
    if (base.starts_with("https://")) return true;
    for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix = local;
        // Without the look at the next character, a longer host name that merely starts with
        // localhost would pass too.
        if (base.starts_with(prefix) &&
            (base.size() == prefix.size() || base[prefix.size()] == ':' || base[prefix.size()] == '/'))
            return true;
    }
    return false;
}

void openWithDesktop(const std::string& url) {
    // The URL is one argument to xdg-open: no shell sees it.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp takes non-const pointers but leaves the strings alone, hence the cast. When it
    // fails, nothing is opened and nobody is told.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        // Someone has to wait for the child, or it stays behind as a zombie; a detached thread
        // does so without holding up the caller.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    }
}

// A reply that succeeded on the wire but is not what the route answers.
DbxError unexpectedAnswer(const std::string& route, const std::string& problem) {
    // Its callers have all seen status 200 before, hence the fixed status. The kind is Http
    // because an answer did arrive.
    DbxError e;
    e.kind = DbxError::Http;
    e.status = 200;
    e.summary = "Unexpected answer from " + route + (problem.empty() ? "" : ": " + problem);
    return e;
}

// The longest an access token may be said to last; a longer time is a broken answer.
constexpr double kLongestTokenLifetime = 366.0 * 24 * 3600;

// What both token exchanges read. expiresIn is a span in seconds from now, not a point in time. A
// refresh uses only the access token and the span; the stored refresh token stays as it is.
struct TokenReply {
    std::string accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::int64_t> expiresIn;
};

// The answer of the token route, or nullopt with the reason.
std::optional<TokenReply> tokenReply(const std::string& body, std::string& problem) {
    // With the last argument false the parser doesn't throw but returns a discarded value for
    // broken JSON. The fields are then read one after another, and ok() is asked once at the end.
    const auto j = json::parse(body, nullptr, false);
    DropboxReplyReader reply(j);
    TokenReply token;
    token.accessToken = reply.nonEmptyString("access_token");
    token.refreshToken = reply.optionalString("refresh_token");
    if (auto seconds = reply.optionalNumber("expires_in", 0, kLongestTokenLifetime))
        token.expiresIn = static_cast<std::int64_t>(*seconds);
    if (!reply.ok()) {
        problem = reply.problem();
        return std::nullopt;
    }
    return token;
}

// The error with every occurrence of a token replaced: summaries are shown and logged.
DbxError withoutSecrets(DbxError error, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets) {
        // Tokens are sent percent-encoded in form bodies and plain in headers, so an answer may
        // quote either form.
        for (const std::string& form : {secret, percentEncode(secret)}) {
            // find places an empty text at 0 every time, so without the test for an empty form the
            // loop would never end.
            for (std::string* text : {&error.summary, &error.routeTag})
                for (std::size_t at; !form.empty() && (at = text->find(form)) != std::string::npos;)
                    text->replace(at, form.size(), "<token>");
        }
    }
    return error;
}

// A route's FileMetadata (no tag on the wire): a file, or nullopt with the reason.
std::optional<DropboxMetadata> fileMetadata(json j, std::string& problem) {
    if (j.is_discarded()) {
        problem = "not JSON";
        return std::nullopt;
    }
    // The tag is added only when absent, so an answer tagged as something else keeps its tag and
    // is turned away by isFile below.
    if (j.is_object() && !j.contains(".tag")) j[".tag"] = "file";
    auto m = DropboxMetadata::fromJson(j, &problem);
    if (m && !m->isFile()) {
        problem = "not a file";
        return std::nullopt;
    }
    return m;
}

// The "metadata" member of a create or delete result: a copy, since a created folder's comes untagged.
std::optional<json> metadataMember(const json& result, std::string& problem) {
    DropboxReplyReader reply(result);
    json metadata = reply.object("metadata");
    if (!reply.ok()) {
        problem = reply.problem();
        return std::nullopt;
    }
    return metadata;
}

DbxError cancelledError() {
    DbxError e;
    e.kind = DbxError::Cancelled;
    e.summary = "The request was cancelled.";
    return e;
}

DbxError unlinkedError() {
    DbxError e;
    e.kind = DbxError::Unlinked;
    e.summary = "Dropbox is not linked.";
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct DropboxRequest::State {
    // Weak because the Core's active set owns the state: a strong pointer would tie the two into a
    // cycle that is never freed.
    std::weak_ptr<DropboxClient::Core> core;
    // Set once per request, except in a listing, where continueListing clears it for the next
    // page.
    bool finished = false;
    // Only a wish: set by cancel and never cleared, while the completion still has to be given its
    // error.
    bool cancelled = false;
    std::uint64_t transfer = 0;              // the transfer in flight, 0 while none
    // Called only after Core::finish has returned true, which keeps a request from completing
    // twice.
    std::function<void(DbxError)> fail;      // completes with an error
};

// What the client's requests share. It is held by a shared_ptr so that callbacks can keep a weak
// pointer and ask, when they run, whether the client still exists.
struct DropboxClient::Core : std::enable_shared_from_this<Core> {
    DropboxConfig config;
    std::string service;
    HttpTransport transport;
    std::optional<DropboxCredentials> credentials;
    // Every token held during this run, the replaced ones too: an answer may quote any of them.
    std::vector<std::string> secrets;
    // Keeps an open request alive when the caller drops its DropboxRequest, and lets cancelAll
    // find it.
    std::set<std::shared_ptr<DropboxRequest::State>> active;

    // True from the first call of refresh until its answer is handed out; callers who come in
    // between only join refreshWaiters.
    bool refreshing = false;
    std::vector<std::function<void(std::optional<DbxError>)>> refreshWaiters;

    // The sign-in under way. There is one at most: a new startLink overwrites it, and an answer
    // carrying the earlier state value is then refused.
    struct PendingLink {
        std::string verifier, state, redirectUri;
    };
    std::optional<PendingLink> link;
    OAuthLoopback loopback;

    // One route call: what to send, and what to do with a 200 answer.
    struct Call {
        // True for routes that move file content: they go to contentBase with the argument in a
        // header. The others send it as a JSON body to apiBase.
        bool content = false;
        std::string route;
        json arg;
        std::string bodyFile;
        std::string responseFile;   // where a download waits until its result is checked
        // Allows one refresh per call. Without it a service that keeps answering 401 would have
        // the call refresh and resend without end.
        bool refreshed = false;
        std::function<void(HttpResponse)> succeed;
    };

    std::shared_ptr<DropboxRequest::State> newRequest(std::function<void(DbxError)> fail) {
        auto state = std::make_shared<DropboxRequest::State>();
        state->core = weak_from_this();
        state->fail = std::move(fail);
        active.insert(state);
        return state;
    }

    // Ends a request; the error or result handler must run right after (or be posted).
    bool finish(const std::shared_ptr<DropboxRequest::State>& state) {
        // The first to end a request wins. A failure posted by cancel and one from send may both
        // be on their way; the later one stops here.
        if (state->finished) return false;
        state->finished = true;
        active.erase(state);
        return true;
    }

    // Posted, so that a request that fails at once still returns its DropboxRequest before the
    // completion runs. Whether it is still open is asked only when the post runs, so an end in
    // between drops this error.
    void failLater(const std::shared_ptr<DropboxRequest::State>& state, DbxError error) {
        RunLoop::main().post([weak = weak_from_this(), state, error] {
            auto self = weak.lock();
            if (self && self->finish(state)) state->fail(withoutSecrets(error, self->secrets));
        });
    }

    // For callbacks, which run after the request has been handed to the caller; there is no need
    // to post again.
    void failNow(const std::shared_ptr<DropboxRequest::State>& state, DbxError error) {
        if (finish(state)) state->fail(withoutSecrets(std::move(error), secrets));
    }

    // Called wherever credentials are loaded, linked or refreshed, so that withoutSecrets knows
    // each token before it is first sent. Tokens already listed, such as an unchanged refresh
    // token, are not added again.
    void remember(const DropboxCredentials& c) {
        for (const std::string* token : {&c.accessToken, &c.refreshToken})
            if (!token->empty() && std::find(secrets.begin(), secrets.end(), *token) == secrets.end())
                secrets.push_back(*token);
    }

    // Leaves secrets alone, so that answers still on their way have the old tokens taken out.
    void forgetLink() {
        credentials.reset();
        DropboxCredentials::remove(service);
    }

    // The service refused the link's tokens: forgotten, and said once, for the first request refused.
    void loseLink() {
        // Read before forgetLink clears it. When several requests are refused together, the later
        // ones find no link and post nothing.
        const bool wasLinked = credentials.has_value();
        forgetLink();
        if (wasLinked) NotificationCenter::defaultCenter().post(DropboxLinkLostNotification);
    }

    // Every route call comes through here, and again after a refresh or for the next page of a
    // listing. So it takes nothing for granted: while the call waited, the request may have ended
    // or been cancelled, or the link may have been dropped.
    void send(std::shared_ptr<DropboxRequest::State> state, std::shared_ptr<Call> call) {
        if (state->finished) return;
        if (state->cancelled) return failLater(state, cancelledError());
        if (!credentials) return failLater(state, unlinkedError());
        // Renews the token ahead of a refusal that can be foreseen. Without a refresh token the
        // access token is used as it stands until the service answers 401.
        if (!call->refreshed && !credentials->refreshToken.empty() &&
            (credentials->accessToken.empty() || credentials->expiresWithin(60))) {
            // Set before refreshing: a new token that is itself short-lived would otherwise send
            // the call round again.
            call->refreshed = true;
            return refresh(resumeAfterRefresh(state, call));
        }
        const std::string& base = call->content ? config.contentBase : config.apiBase;
        // Checked on each send, before the token goes into a header. The error keeps the default
        // kind Transport and status 0, as nothing was sent.
        if (!isSafeBase(base)) {
            DbxError e;
            e.summary = "Refusing to send the Dropbox token over plain HTTP to " + base;
            return failLater(state, e);
        }
        HttpRequest request;
        request.url = base + "/2/" + call->route;
        request.headers.push_back("Authorization: Bearer " + credentials->accessToken);
        if (call->content) {
            // The body is taken up by the file's bytes, so the argument travels in a header.
            request.headers.push_back("Dropbox-API-Arg: " + dropbox_wire::headerArg(call->arg));
            request.headers.push_back("Content-Type: application/octet-stream");
            request.bodyFile = call->bodyFile;
            request.responseFile = call->responseFile;
        } else if (call->arg.is_null()) {
            request.headers.push_back("Content-Type:");   // no body at all (token/revoke)
        } else {
            request.headers.push_back("Content-Type: application/json");
            // Text from a damaged local store may not be UTF-8: replaced, never thrown.
            request.body = call->arg.dump(-1, ' ', false, json::error_handler_t::replace);
        }
        // Keeps the transfer's number so that cancel can stop it. The callback holds the state
        // strongly but the Core weakly.
        state->transfer = transport.post(std::move(request), [weak = weak_from_this(), state, call](HttpResponse response) {
            auto self = weak.lock();
            if (!self || state->finished) return discardDownload(*call);
            state->transfer = 0;
            // cancel may have come when the answer was already there; the caller is then told of
            // the cancelling even though the status says 200.
            if (state->cancelled) response.cancelled = true;
            if (!response.cancelled && !response.transportFailed && response.status == 200) {
                // The request is closed before succeed runs. pageHandler relies on this order: it
                // may reopen the same state for the next page, and closing afterwards would end
                // that page's request.
                if (self->finish(state)) return call->succeed(std::move(response));
                return discardDownload(*call);
            }
            discardDownload(*call);
            if (!response.cancelled && !response.transportFailed && response.status == 401) {
                // A token can be refused before its stated end, so the call gets one refresh and a
                // second try. A call already refreshed, or a link without a refresh token, falls
                // through to the loss of the link.
                if (!call->refreshed && self->credentials && !self->credentials->refreshToken.empty()) {
                    call->refreshed = true;
                    return self->refresh(self->resumeAfterRefresh(state, call));
                }
                // A refreshed token refused as well: the link is gone.
                self->loseLink();
                DbxError e = unlinkedError();
                e.status = 401;
                e.summary = "The Dropbox link is no longer valid: " + dropbox_wire::errorOf(response).summary;
                return self->failNow(state, e);
            }
            // Some error texts quote the Authorization header: failNow takes the tokens out.
            self->failNow(state, dropbox_wire::errorOf(response));
        });
    }

    // A download that will not be handed over leaves nothing behind.
    static void discardDownload(const Call& call) {
        if (!call.responseFile.empty()) std::remove(call.responseFile.c_str());
    }

    std::function<void(std::optional<DbxError>)> resumeAfterRefresh(std::shared_ptr<DropboxRequest::State> state,
                                                                    std::shared_ptr<Call> call) {
        // On success the call starts again at the top of send, since a waiter served earlier may
        // have cancelled this request or unlinked the client.
        return [weak = weak_from_this(), state, call](std::optional<DbxError> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return self->failNow(state, *error);
            self->send(state, call);
        };
    }

    // Gets a new access token with the refresh token; concurrent callers share one exchange.
    void refresh(std::function<void(std::optional<DbxError>)> then) {
        // Joined before the test for a running exchange: if two calls get a 401 together, the
        // first posts the exchange, the second only adds itself, and one answer serves both.
        refreshWaiters.push_back(std::move(then));
        if (refreshing) return;
        refreshing = true;
        // Holds a plain this, so both callbacks that run it ask the weak pointer first.
        const auto done = [this](std::optional<DbxError> error) {
            refreshing = false;
            // The list is moved out and the flag cleared before the waiters run: a completion may
            // start a request that refreshes again, and adding to the vector during the loop would
            // invalidate it.
            auto waiters = std::move(refreshWaiters);
            // A moved-from vector is valid but its content is unspecified; clear makes it empty
            // for certain.
            refreshWaiters.clear();
            for (auto& w : waiters) w(error);
        };
        // Nothing can be exchanged here. The answer is posted so that waiters are called after
        // refresh has returned, just as with a real exchange.
        if (!credentials || credentials->refreshToken.empty() || !isSafeBase(config.apiBase)) {
            RunLoop::main().post([weak = weak_from_this(), done] {
                if (weak.lock()) done(unlinkedError());
            });
            return;
        }
        HttpRequest request;
        request.url = config.apiBase + "/oauth2/token";
        request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
        // The fields are joined by '&' and '=', so each value is encoded.
        request.body = "grant_type=refresh_token&refresh_token=" + percentEncode(credentials->refreshToken) +
                       "&client_id=" + percentEncode(config.appKey);
        transport.post(std::move(request), [weak = weak_from_this(), done](HttpResponse response) {
            auto self = weak.lock();
            if (!self) return;
            // Trouble with the network, the service or its rate limit says nothing about the
            // refresh token: the link stays, and the waiting requests get this error.
            if (response.transportFailed || response.cancelled || response.status >= 500 || response.status == 429)
                return done(dropbox_wire::errorOf(response));
            if (response.status != 200) {
                // The refresh token was refused: the user unlinked the app, or it was revoked.
                self->loseLink();
                DbxError e = unlinkedError();
                e.status = response.status;
                e.summary = "The Dropbox link is no longer valid.";
                return done(e);
            }
            // A broken answer is no refusal: the link stays, and the request fails.
            std::string problem;
            const auto reply = tokenReply(response.body, problem);
            if (!reply) return done(unexpectedAnswer("oauth2/token", problem));
            // unlinkAndReset may have run during the exchange. The new token is then dropped, and
            // the waiters fail in send as unlinked.
            if (self->credentials) {
                self->credentials->accessToken = reply->accessToken;
                // A span of 14,400 received at 1,700,000,000 gives 1,700,014,400; 0 stands for an
                // answer that named no span.
                self->credentials->expiresAt = reply->expiresIn ? systemNow() + *reply->expiresIn : 0;
                self->remember(*self->credentials);
                (void)self->credentials->save(self->service);
            }
            done(std::nullopt);
        });
    }

    // One JSON route from call to completion. parse turns the body into a T, or returns nullopt
    // and puts the reason into problem. The completion is copied into both the fail and the
    // succeed handler, and finish lets only one of them run.
    template <typename T>
    DropboxRequest rpc(std::string route, json arg, DropboxCompletion<T> completion,
                       std::function<std::optional<T>(const json&, std::string& problem)> parse) {
        auto state = newRequest([completion](DbxError e) { completion(std::move(e)); });
        auto call = std::make_shared<Call>();
        call->route = route;
        call->arg = std::move(arg);
        call->succeed = [completion, parse, route](HttpResponse response) {
            const auto body = json::parse(response.body, nullptr, false);
            // Stands when the body isn't JSON, as parse isn't called then.
            std::string problem = "the reply is not JSON";
            auto value = body.is_discarded() ? std::nullopt : parse(body, problem);
            if (value) return completion(std::move(*value));
            completion(unexpectedAnswer(route, problem));
        };
        send(state, call);
        return DropboxRequest(state);
    }

    // Pages of list_folder/continue until has_more is false, adding to `collected`.
    void continueListing(std::shared_ptr<DropboxRequest::State> state, std::shared_ptr<DropboxListResult> collected,
                         std::string cursor, DropboxCompletion<DropboxListResult> completion) {
        // A fresh request state per page would lose cancelling; the same state is reopened instead.
        auto call = std::make_shared<Call>();
        call->route = "files/list_folder/continue";
        call->arg = {{"cursor", cursor}};
        call->succeed = pageHandler(state, collected, completion, call->route);
        // The page before has closed this state, and send returns at once for a finished one. So
        // it is opened and put back into active first, which also lets cancel reach the new page.
        state->finished = false;
        active.insert(state);
        send(state, call);
    }

    // Builds the success handler for the first page and the later ones alike. collected is shared
    // by all pages of one listing, and the completion runs once, at the end or at the first
    // failure.
    std::function<void(HttpResponse)> pageHandler(std::shared_ptr<DropboxRequest::State> state,
                                                  std::shared_ptr<DropboxListResult> collected,
                                                  DropboxCompletion<DropboxListResult> completion, std::string route) {
        return [weak = weak_from_this(), state, collected, completion, route](HttpResponse response) {
            auto self = weak.lock();
            if (!self) return;
            // entries below may refer into this value, so it has to live until the loop is done.
            const auto body = json::parse(response.body, nullptr, false);
            DropboxReplyReader page(body);
            const json& entries = page.array("entries");
            std::string cursor = page.nonEmptyString("cursor");
            const bool hasMore = page.boolean("has_more");
            if (!page.ok()) return completion(unexpectedAnswer(route, page.problem()));
            for (const auto& entry : entries) {
                std::string problem;
                auto m = DropboxMetadata::fromJson(entry, &problem);
                // One unreadable entry fails the whole listing; the entries gathered so far are
                // not handed over.
                if (!m) return completion(unexpectedAnswer(route, "an entry: " + problem));
                collected->entries.push_back(std::move(*m));
            }
            collected->cursor = std::move(cursor);
            // Only has_more decides: a page without entries doesn't end the listing. Pages of
            // 2000, 2000 and 500 entries reach the caller as one list of 4500 with the last
            // cursor.
            if (hasMore && !state->cancelled)
                return self->continueListing(state, collected, collected->cursor, completion);
            if (state->cancelled) return completion(cancelledError());
            completion(std::move(*collected));
        };
    }

    void cancelAll() {
        // Looped over as a copy, since a request that ends erases itself from active and would
        // invalidate the iterator.
        auto requests = active;
        for (const auto& state : requests) DropboxRequest(state).cancel();
    }
};

// ---------------------------------------------------------------------------------------------

void DropboxRequest::cancel() {
    // Only starts the cancelling; the completion gets its error later, from the transport's
    // callback or from the run loop. Repeated calls and calls on a finished request do nothing.
    if (!state_ || state_->finished || state_->cancelled) return;
    state_->cancelled = true;
    auto core = state_->core.lock();
    if (!core) return;
    if (state_->transfer) {
        core->transport.cancel(state_->transfer);   // its answer comes back cancelled
    } else {
        // No transfer is in flight, for instance while the call waits for a token refresh. If that
        // refresh resumes the call first, send sees the flag and posts the same error, and finish
        // lets one of the two through.
        core->failLater(state_, cancelledError());
    }
}

// A request object without a state counts as finished.
bool DropboxRequest::isFinished() const {
    return !state_ || state_->finished;
}

DropboxClient::DropboxClient(DropboxConfig config) : core_(std::make_shared<Core>()) {
    core_->config = std::move(config);
    // Without a name of its own the link is stored under the process name, so programs of
    // different names keep separate links.
    core_->service = core_->config.keychainService.empty() ? processName() : core_->config.keychainService;
    core_->credentials = DropboxCredentials::load(core_->service);
    if (core_->credentials) core_->remember(*core_->credentials);
}

// No redirect is taken after this. Open requests hold the Core weakly: once it is gone their
// callbacks return without calling the completion.
DropboxClient::~DropboxClient() {
    core_->loopback.stop();
}

void DropboxClient::setup(DropboxConfig config) {
    // The old client goes first. Assigning alone would build the new one, and load its
    // credentials, while the old one still existed with its listener.
    sharedClient().reset();
    sharedClient() = std::make_unique<DropboxClient>(std::move(config));
}

void DropboxClient::shutdown() {
    sharedClient().reset();
}

DropboxClient* DropboxClient::shared() {
    return sharedClient().get();
}

DropboxClient* DropboxClient::authorized() {
    auto* client = shared();
    return client && client->isLinked() ? client : nullptr;
}

const DropboxConfig& DropboxClient::config() const {
    return core_->config;
}

bool DropboxClient::isLinked() const {
    return core_->credentials.has_value();
}

// Success means only that the sign-in has started: the listener is up and the browser has been
// asked to open the page. The link itself comes about later, in handleRedirect.
Result<void> DropboxClient::startLink() {
    const auto failure = [](std::u16string text) {
        return Error{"DropboxClientErrorDomain", 1, std::move(text), {}};
    };
    if (core_->config.appKey.empty())
        return failure(u"Dropbox can't be linked: no Dropbox app key is set. Start the program with --dropbox-app-key and the app "
                       u"key of your Dropbox app.");
    if (!isSafeBase(core_->config.apiBase) || !isSafeBase(core_->config.oauthBase))
        return failure(u"Dropbox can't be linked: the Dropbox addresses must use HTTPS.");
    // The loopback belongs to the Core, so a strong pointer in its callback would keep the Core
    // alive for good.
    std::weak_ptr<Core> weak = core_;
    const bool listening = core_->loopback.start(core_->config.redirectPort, [weak](const std::string& url) {
        auto core = weak.lock();
        if (!core) return;
        // A configured deliverRedirect takes the address over entirely and has to see that
        // handleRedirect gets it.
        if (core->config.deliverRedirect) return core->config.deliverRedirect(url);
        // The Core has no way back to its client, so the shared client is asked, and used only if
        // it still owns this Core; a replacement made by setup is left alone.
        if (auto* client = DropboxClient::shared(); client && client->core_ == core) client->handleRedirect(url, [](bool) {});
    });
    if (!listening) return failure(u"Dropbox can't be linked: the sign-in could not listen for its answer on this computer.");

    Core::PendingLink link;
    // PKCE allows 43 to 128 characters.
    link.verifier = randomUrlSafe(48);   // 64 characters
    link.state = randomUrlSafe(24);
    link.redirectUri = core_->loopback.redirectUri();
    // token_access_type=offline is what makes the service hand out a refresh token too. The
    // challenge needs no encoding, as its characters are URL-safe already.
    const std::string url = core_->config.oauthBase + "/oauth2/authorize?client_id=" + percentEncode(core_->config.appKey) +
                            "&response_type=code&code_challenge=" + pkceChallenge(link.verifier) +
                            "&code_challenge_method=S256&token_access_type=offline&redirect_uri=" +
                            percentEncode(link.redirectUri) + "&state=" + percentEncode(link.state);
    // Stored before the page is opened: handleRedirect refuses an address while no link is
    // pending, and an openURL handler may deliver the answer before it returns.
    core_->link = std::move(link);
    if (core_->config.openURL) {
        core_->config.openURL(url);
    } else {
        openWithDesktop(url);
    }
    return {};
}

// The return value tells whether the address belonged to the pending sign-in; done tells later
// whether it led to a link. On false, done is not called.
bool DropboxClient::handleRedirect(std::string_view url, std::function<void(bool)> done) {
    auto& link = core_->link;
    if (!link) return false;
    const std::string_view withoutQuery = url.substr(0, url.find('?'));
    // Accepts the address without its final slash too: a redirect address ending in ":8080/" also
    // matches one ending in ":8080".
    if (withoutQuery != link->redirectUri && std::string(withoutQuery) + "/" != link->redirectUri) return false;

    const auto params = queryParams(url);
    // Copied first, because link refers to the member that the next line empties. A sign-in is
    // used up by its first answer, so the same address delivered twice returns false the second
    // time.
    const Core::PendingLink pending = *link;
    link.reset();
    core_->loopback.stop();
    const auto it = params.find("code");
    const auto state = params.find("state");
    // The state value must be the one this sign-in sent out, or an answer to some other sign-in
    // could link the wrong account. Without a done handler no code is exchanged either.
    if (it == params.end() || state == params.end() || state->second != pending.state || !done) {
        // Refused in the browser, or not the answer to our request.
        RunLoop::main().post([done] {
            if (done) done(false);
        });
        return true;
    }
    HttpRequest request;
    request.url = core_->config.apiBase + "/oauth2/token";
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    // The service hashes the verifier and compares it with the challenge from startLink, and it
    // wants the same redirect address as in that request.
    request.body = "grant_type=authorization_code&code=" + percentEncode(it->second) + "&client_id=" +
                   percentEncode(core_->config.appKey) + "&code_verifier=" + percentEncode(pending.verifier) +
                   "&redirect_uri=" + percentEncode(pending.redirectUri);
    core_->transport.post(std::move(request), [weak = std::weak_ptr<Core>(core_), done](HttpResponse response) {
        auto core = weak.lock();
        if (!core) return;
        // A failed exchange leaves existing credentials as they were.
        if (response.transportFailed || response.cancelled || response.status != 200) return done(false);
        std::string problem;
        const auto reply = tokenReply(response.body, problem);
        if (!reply) return done(false);
        DropboxCredentials credentials;
        credentials.accessToken = reply->accessToken;
        // An empty refresh token is what send and refresh take to mean that the access token can't
        // be renewed.
        credentials.refreshToken = reply->refreshToken.value_or(std::string());
        if (reply->expiresIn) credentials.expiresAt = systemNow() + *reply->expiresIn;
        // Remembered and saved before the move below empties the local copy.
        core->remember(credentials);
        // Linked for this run even when the keychain refuses the tokens.
        (void)credentials.save(core->service);
        core->credentials = std::move(credentials);
        done(true);
    });
    return true;
}

// Cancels the open requests, asks the service to revoke the token and forgets the link, in that
// order. The revoke needs the token, so forgetLink comes last.
void DropboxClient::unlinkAndReset() {
    core_->link.reset();
    core_->loopback.stop();
    core_->cancelAll();
    if (core_->credentials && !core_->credentials->accessToken.empty() && isSafeBase(core_->config.apiBase)) {
        HttpRequest revoke;
        revoke.url = core_->config.apiBase + "/2/auth/token/revoke";
        revoke.headers.push_back("Authorization: Bearer " + core_->credentials->accessToken);
        revoke.headers.push_back("Content-Type:");
        // Posted past send and the active set: cancelAll doesn't touch it, and its outcome is
        // ignored, so the local link goes even when the service can't be reached.
        core_->transport.post(std::move(revoke), [](HttpResponse) {});
    }
    core_->forgetLink();
}

DropboxRequest DropboxClient::getMetadata(std::u16string path, bool includeDeleted,
                                          DropboxCompletion<DropboxMetadata> completion) {
    // The root has the empty path, and the service gives no metadata for it, so it is answered
    // here, even without a link. The answer is still posted and goes through finish, so it can be
    // cancelled like any other.
    if (dropbox_wire::path(path).empty()) {
        auto state = core_->newRequest([completion](DbxError e) { completion(std::move(e)); });
        RunLoop::main().post([weak = std::weak_ptr<Core>(core_), state, completion] {
            auto core = weak.lock();
            if (core && core->finish(state)) completion(DropboxMetadata::root());
        });
        return DropboxRequest(state);
    }
    return core_->rpc<DropboxMetadata>("files/get_metadata",
                                       {{"path", dropbox_wire::path(path)}, {"include_deleted", includeDeleted}},
                                       std::move(completion),
                                       [](const json& j, std::string& problem) { return DropboxMetadata::fromJson(j, &problem); });
}

DropboxRequest DropboxClient::listFolder(std::u16string path, DropboxCompletion<DropboxListResult> completion) {
    auto state = core_->newRequest([completion](DbxError e) { completion(std::move(e)); });
    auto call = std::make_shared<Core::Call>();
    call->route = "files/list_folder";
    // The double braces matter: nlohmann reads a list of pairs that begin with a string as an
    // object, here with the one member "path".
    call->arg = {{"path", dropbox_wire::path(path)}};
    call->succeed = core_->pageHandler(state, std::make_shared<DropboxListResult>(), completion, call->route);
    core_->send(state, call);
    return DropboxRequest(state);
}

// Hands over only what follows the cursor, again with all remaining pages in one list.
DropboxRequest DropboxClient::listFolderContinue(std::string cursor, DropboxCompletion<DropboxListResult> completion) {
    auto state = core_->newRequest([completion](DbxError e) { completion(std::move(e)); });
    // Puts the new state into the closed form that a finished page leaves behind.
    core_->active.erase(state);
    state->finished = true;   // continueListing reopens it
    core_->continueListing(state, std::make_shared<DropboxListResult>(), std::move(cursor), std::move(completion));
    return DropboxRequest(state);
}

DropboxRequest DropboxClient::createFolder(std::u16string path, DropboxCompletion<DropboxMetadata> completion) {
    // With autorename off a taken name comes back as a route error, not as a folder under another
    // name.
    return core_->rpc<DropboxMetadata>("files/create_folder_v2", {{"path", dropbox_wire::path(path)}, {"autorename", false}},
                                       std::move(completion),
                                       [](const json& j, std::string& problem) -> std::optional<DropboxMetadata> {
                                           auto folder = metadataMember(j, problem);
                                           if (!folder) return std::nullopt;
                                           // Added only when absent, so an answer tagged as
                                           // something else still fails the isFolder check below.
                                           if (!folder->contains(".tag")) (*folder)[".tag"] = "folder";
                                           auto m = DropboxMetadata::fromJson(*folder, &problem);
                                           if (m && !m->isFolder()) {
                                               problem = "\"metadata\" is not a folder";
                                               return std::nullopt;
                                           }
                                           return m;
                                       });
}

DropboxRequest DropboxClient::deletePath(std::u16string path, std::optional<std::string> parentRev,
                                         DropboxCompletion<DropboxMetadata> completion) {
    json arg{{"path", dropbox_wire::path(path)}};
    // With a revision the service deletes the file only if it is still at that revision; without
    // one it deletes whatever is at the path.
    if (parentRev) arg["parent_rev"] = *parentRev;
    return core_->rpc<DropboxMetadata>("files/delete_v2", std::move(arg), std::move(completion),
                                       [](const json& j, std::string& problem) -> std::optional<DropboxMetadata> {
                                           auto removed = metadataMember(j, problem);
                                           if (!removed) return std::nullopt;
                                           // No tag is filled in here, since the removed item may
                                           // be a file or a folder.
                                           return DropboxMetadata::fromJson(*removed, &problem);
                                       });
}

// destFile is touched only by the final rename, so an older file there stays whole through a
// failed or cancelled download.
DropboxRequest DropboxClient::download(std::u16string path, std::string destFile,
                                       DropboxCompletion<DropboxMetadata> completion) {
    auto state = core_->newRequest([completion](DbxError e) { completion(std::move(e)); });
    auto call = std::make_shared<Core::Call>();
    call->content = true;
    call->route = "files/download";
    call->arg = {{"path", dropbox_wire::path(path)}};
    // The content waits beside the destination until the result header has been checked.
    call->responseFile = destFile + "." + randomUrlSafe(6) + ".unverified";
    call->succeed = [completion, destFile, unverified = call->responseFile](HttpResponse response) {
        std::string problem;
        // The body went to the file, so the metadata comes in a header.
        auto m = fileMetadata(json::parse(response.header("dropbox-api-result"), nullptr, false), problem);
        if (!m) {
            std::remove(unverified.c_str());
            return completion(unexpectedAnswer("files/download", "the result header: " + problem));
        }
        if (std::rename(unverified.c_str(), destFile.c_str()) != 0) {
            std::remove(unverified.c_str());
            DbxError e;
            // kind stays Transport and status 0, although the failure is a local one.
            e.summary = "The downloaded file cannot be written: " + destFile;
            return completion(e);
        }
        completion(std::move(*m));
    };
    core_->send(state, call);
    return DropboxRequest(state);
}

DropboxRequest DropboxClient::upload(std::string srcFile, std::u16string path, DropboxWriteMode mode,
                                     std::optional<Date> clientModified, DropboxCompletion<DropboxMetadata> completion) {
    auto state = core_->newRequest([completion](DbxError e) { completion(std::move(e)); });
    auto call = std::make_shared<Core::Call>();
    call->content = true;
    call->route = "files/upload";
    call->arg = {{"path", dropbox_wire::path(path)}, {"autorename", false}};
    // Add doesn't replace a file that differs, Overwrite does, and Update does so only while the
    // server's file is still at mode.rev. As autorename is off, a conflict comes back as a route
    // error.
    switch (mode.kind) {
        case DropboxWriteMode::Add: call->arg["mode"] = json{{".tag", "add"}}; break;
        case DropboxWriteMode::Overwrite: call->arg["mode"] = json{{".tag", "overwrite"}}; break;
        case DropboxWriteMode::Update: call->arg["mode"] = json{{".tag", "update"}, {"update", mode.rev}}; break;
    }
    if (clientModified) call->arg["client_modified"] = iso8601Utc(*clientModified);
    // Only the path is kept. The file must stay in place until the completion runs, as a 401 makes
    // send post it a second time.
    call->bodyFile = std::move(srcFile);
    call->succeed = [completion](HttpResponse response) {
        std::string problem;
        auto m = fileMetadata(json::parse(response.body, nullptr, false), problem);
        if (!m) return completion(unexpectedAnswer("files/upload", problem));
        completion(std::move(*m));
    };
    core_->send(state, call);
    return DropboxRequest(state);
}

}  // namespace platform
