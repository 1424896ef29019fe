// The client against the local Dropbox server over loopback HTTP.

#include "platform/services/dropbox/dropbox_client.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/content_hash.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"
#include "tools/dropbox-server/testing/local_sign_in.hpp"

namespace platform {
namespace {

// Runs the Dropbox client through sign-in, file calls, failures, token refresh, cancelling and
// unlinking, with real HTTP requests to a server inside the test process. Each test gets a running
// server, an in-memory keychain and a client set up from the sign-in helper's configuration. Calls
// are asynchronous: a test starts one, turns the run loop until the completion arrives, then
// checks both the result and what the server logged or stored. Most tests must call link() first.
// Faults, expiry and edits by another device are set on the server before the request they should
// affect.
constexpr const char* kService = "RellumoDropboxTest";

// Reads in binary mode, so bytes compare exactly with what was uploaded. A file that can't be
// opened gives an empty string, not a failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Shared state of the tests. The client itself is not a member: it is a process-wide instance that
// setup() installs and shutdown() removes, so each test starts with a fresh one that is not
// linked.
class DropboxClientTest : public TestContext {
protected:
    DropboxClientTest()
        : TestContext(DispatchMode::Threads),
          keychain(static_cast<InMemoryKeychain&>(Keychain::install(std::make_unique<InMemoryKeychain>()))) {
        // EXPECT is used because ASSERT returns from the enclosing function, which a constructor
        // doesn't allow. The server is started before the configuration is taken from signIn.
        EXPECT_TRUE(server.start());
        DropboxClient::setup(config());
    }

    // Teardown runs from the users of the server to the server itself: first the client, then the
    // sign-in helper's browser work, and the server last.
    ~DropboxClientTest() override {
        DropboxClient::shutdown();
        signIn.waitForBrowser();
        server.stop();
    }

    // Looks up the shared instance on every call, because some tests call setup() again halfway
    // through. A reference kept across such a call would name the earlier client.
    DropboxClient& client() { return *DropboxClient::shared(); }

    DropboxConfig config() { return signIn.config(); }
    // A failed ASSERT here leaves only link(), not the test that called it.
    void link() { ASSERT_TRUE(signIn.link()); }

    // Runs the loop until the request completes; the completion must not run inside the call.
    template <typename T, typename Start>
    DbxResult<T> await(Start start) {
        std::optional<DbxResult<T>> result;
        int calls = 0;
        start([&](DbxResult<T> r) {
            EXPECT_TRUE(loop().isLoopThread());
            ++calls;
            result.emplace(std::move(r));
        });
        EXPECT_FALSE(result.has_value()) << "completion ran inside the call";
        EXPECT_TRUE(loop().runUntil([&] { return result.has_value(); }, 60));
        // Drains the loop after the first completion, so that a second one would be counted before
        // calls is compared with 1.
        runUntilIdle();
        EXPECT_EQ(calls, 1);
        // A request that never completes becomes an ordinary error, so callers get a readable
        // failure instead of dereferencing an empty optional.
        if (!result) {
            DbxError timeout;
            timeout.summary = "no completion";
            return timeout;
        }
        return std::move(*result);
    }

    DbxResult<DropboxMetadata> metadata(std::u16string path, bool includeDeleted = false) {
        return await<DropboxMetadata>([&](auto done) { client().getMetadata(path, includeDeleted, done); });
    }
    DbxResult<DropboxMetadata> upload(const std::string& content, std::u16string path,
                                      DropboxWriteMode mode = DropboxWriteMode::overwrite(),
                                      std::optional<Date> clientModified = std::nullopt) {
        // The counter gives each upload its own source file, upload-1, upload-2 and so on, so one
        // upload never rewrites the source of another in the same test.
        const std::string src = containerRoot() + "/upload-" + std::to_string(++files_);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the client opens it.
        std::ofstream(src, std::ios::binary) << content;
        return await<DropboxMetadata>([&](auto done) { client().upload(src, path, mode, clientModified, done); });
    }

    // Declaration order matters: signIn is built from server, and the two references below bind to
    // vectors inside signIn. Members are destroyed in reverse, so server outlives signIn.
    tools::DropboxServer server;
    tools::LocalSignIn signIn{server, std::string(kService)};
    // The keychain is owned by Keychain::install's side; this reference lets tests read stored
    // items directly, past the client.
    InMemoryKeychain& keychain;
    std::vector<std::string>& opened = signIn.opened;
    std::vector<std::string>& redirects = signIn.redirects;

private:
    int files_ = 0;
};

TEST_F(DropboxClientTest, LinksWithPkceAndKeepsTheTokensInTheKeychain) {
    EXPECT_FALSE(client().isLinked());
    EXPECT_EQ(DropboxClient::authorized(), nullptr);
    link();
    EXPECT_TRUE(client().isLinked());
    EXPECT_EQ(DropboxClient::authorized(), &client());

    ASSERT_EQ(opened.size(), 1u);
    for (const char* part : {"client_id=test-app-key", "response_type=code", "code_challenge_method=S256",
                             "token_access_type=offline", "redirect_uri=http%3A%2F%2F127.0.0.1%3A", "state="})
        EXPECT_NE(opened[0].find(part), std::string::npos) << part;
    ASSERT_EQ(redirects.size(), 1u);
    EXPECT_TRUE(redirects[0].starts_with("http://127.0.0.1:"));

    // The exchange proves the verifier and carries no secret.
    const auto log = server.requestLog();
    const auto token = std::find_if(log.begin(), log.end(), [](const auto& r) { return r.route == "oauth2/token"; });
    ASSERT_NE(token, log.end());
    EXPECT_NE(token->arg.find("code_verifier="), std::string::npos);
    EXPECT_EQ(token->arg.find("client_secret"), std::string::npos);
    EXPECT_EQ(token->status, 200);

    const auto stored = keychain.get(kService, "DropboxCredentials");
    ASSERT_TRUE(stored.has_value());
    // The refresh token has to be in the stored item, since a later run needs it once the access
    // token has expired.
    EXPECT_NE(utf8(*stored).find("lsrv-refresh-"), std::string::npos);

    // A new run of the program is linked from the keychain.
    DropboxClient::setup(config());
    EXPECT_TRUE(client().isLinked());
    EXPECT_TRUE(metadata(u"").ok());
}

TEST_F(DropboxClientTest, SignInFailuresAndForeignUrls) {
    DropboxConfig noKey = config();
    noKey.appKey.clear();
    DropboxClient::setup(noKey);
    const auto missing = client().startLink();
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(utf8(missing.error().localizedDescription).find("app key"), std::string::npos);
    // The missing key is noticed before any page is opened.
    EXPECT_TRUE(opened.empty());

    DropboxConfig insecure = config();
    // The local server is plain HTTP too, yet it is accepted; what differs here is a host that is
    // not loopback.
    insecure.apiBase = "http://example.com";
    DropboxClient::setup(insecure);
    EXPECT_FALSE(client().startLink().ok());

    // A redirect whose state is not ours is refused; a URL of someone else is not ours at all.
    DropboxConfig quiet = config();
    // This replacement only records the URL and never visits it, so the sign-in stays pending and
    // the test can play the redirect itself.
    quiet.openURL = [this](const std::string& url) { opened.push_back(url); };
    DropboxClient::setup(quiet);
    // No sign-in is pending yet, so even a loopback URL with a code and a state is not taken.
    EXPECT_FALSE(client().handleRedirect("http://127.0.0.1:1/?code=x&state=y", [](bool) {}));
    ASSERT_TRUE(client().startLink().ok());
    const std::string uri = opened.back().substr(opened.back().find("redirect_uri=") + 13);
    const std::string port = uri.substr(uri.find("%3A", 10) + 3, uri.find("%2F", 12) - uri.find("%3A", 10) - 3);
    EXPECT_FALSE(client().handleRedirect("rellumo://open/x", [](bool) {}));
    std::optional<bool> result;
    // The return value and the completion say different things: true means the URL belongs to this
    // sign-in, and the later false means the sign-in failed.
    EXPECT_TRUE(client().handleRedirect("http://127.0.0.1:" + port + "/?code=x&state=forged", [&](bool ok) { result = ok; }));
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(loop().runUntil([&] { return result.has_value(); }, 10));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(client().isLinked());
    // The forged state has to stop the flow before its code is sent for exchange.
    EXPECT_EQ(server.requestCount("oauth2/token"), 0);
}

TEST_F(DropboxClientTest, FileRoutesRoundTripWithNonAsciiNames) {
    link();
    const std::u16string folder = u"/Ä Ordner";
    const std::u16string file = u"/Ä Ordner/Ünïcødé ✓ \"quoted\".txt";
    auto made = await<DropboxMetadata>([&](auto done) { client().createFolder(folder, done); });
    ASSERT_TRUE(made.ok()) << made.error().summary;
    EXPECT_TRUE(made->isFolder());
    // Lower-casing covers letters outside ASCII as well: Ä becomes ä.
    EXPECT_EQ(made->pathLower, u"/ä ordner");
    EXPECT_FALSE(made->id.empty());

    const Date modified{1431445838};
    auto first = upload("first\n", file, DropboxWriteMode::overwrite(), modified);
    ASSERT_TRUE(first.ok()) << first.error().summary;
    EXPECT_EQ(first->name, u"Ünïcødé ✓ \"quoted\".txt");
    EXPECT_EQ(first->clientModified, modified);
    EXPECT_TRUE(first->serverModified.has_value());
    // The length 6 counts the five letters and the newline, leaving out the terminating zero of
    // the literal.
    EXPECT_EQ(first->contentHash, DropboxContentHasher::hash(BytesView(reinterpret_cast<const std::uint8_t*>("first\n"), 6)));
    // The header argument went as ASCII.
    for (const auto& r : server.requestLog()) {
        if (r.route != "files/upload") continue;
        // The bytes are read as unsigned char because plain char may be signed; a byte such as
        // 0xC3 would then be negative and pass the comparison.
        for (unsigned char c : r.arg) ASSERT_LT(c, 0x80);
    }

    // An update with the current revision replaces the file; the old revision is then stale.
    auto second = upload("second\n", file, DropboxWriteMode::update(first->rev));
    ASSERT_TRUE(second.ok()) << second.error().summary;
    EXPECT_NE(second->rev, first->rev);
    auto stale = upload("third\n", file, DropboxWriteMode::update(first->rev));
    ASSERT_FALSE(stale.ok());
    EXPECT_TRUE(stale.error().isRouteError("path/conflict/file"));
    EXPECT_EQ(server.entry(utf8(file))->content, "second\n");
    // Adding a new file under a taken name is refused, not an overwrite.
    auto added = upload("fourth\n", file, DropboxWriteMode::add());
    ASSERT_FALSE(added.ok());
    EXPECT_TRUE(added.error().isRouteError("path/conflict/file"));
    EXPECT_EQ(server.entry(utf8(file))->content, "second\n");

    // Lookup ignores case, while pathDisplay keeps the spelling used at upload.
    auto found = metadata(u"/ä ORDNER/ünïcødé ✓ \"QUOTED\".txt");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->pathDisplay, file);
    EXPECT_EQ(found->rev, second->rev);

    auto listing = await<DropboxListResult>([&](auto done) { client().listFolder(folder, done); });
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->entries.size(), 1u);
    EXPECT_EQ(listing->entries[0].id, second->id);

    const std::string dest = containerRoot() + "/downloaded.txt";
    // Downloading by the lower-case path still returns metadata with the original spelling.
    auto downloaded = await<DropboxMetadata>([&](auto done) { client().download(found->pathLower, dest, done); });
    ASSERT_TRUE(downloaded.ok()) << downloaded.error().summary;
    EXPECT_EQ(readFile(dest), "second\n");
    EXPECT_EQ(downloaded->rev, second->rev);
    EXPECT_EQ(downloaded->pathDisplay, file);
    // Hashing the file on disk and comparing it with the reported hash checks the written bytes
    // independently of the text comparison above.
    EXPECT_EQ(DropboxContentHasher::hashFile(dest), downloaded->contentHash);

    auto removed = await<DropboxMetadata>([&](auto done) { client().deletePath(file, std::nullopt, done); });
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed->id, second->id);
    EXPECT_TRUE(metadata(file).error().isRouteError("path/not_found"));
    // With includeDeleted set, the same path that just gave not_found yields a deleted entry
    // instead of an error.
    auto gone = metadata(file, true);
    ASSERT_TRUE(gone.ok());
    EXPECT_TRUE(gone->isDeleted());
    EXPECT_EQ(gone->pathLower, u"/ä ordner/ünïcødé ✓ \"quoted\".txt");
}

TEST_F(DropboxClientTest, TheRootIsAnsweredHereAndIsEmptyOnTheWire) {
    link();
    server.clearRequestLog();
    // Both spellings of the root must give the same folder, and the client reports its path as a
    // slash in either case.
    for (const auto* root : {u"/", u""}) {
        auto m = metadata(root);
        ASSERT_TRUE(m.ok());
        EXPECT_TRUE(m->isFolder());
        EXPECT_EQ(m->pathLower, u"/");
    }
    EXPECT_EQ(server.requestCount("files/get_metadata"), 0);
    ASSERT_TRUE(server.putFile("/top.txt", "x").ok());
    auto listing = await<DropboxListResult>([&](auto done) { client().listFolder(u"/", done); });
    ASSERT_TRUE(listing.ok()) << listing.error().summary;
    EXPECT_EQ(listing->entries.size(), 1u);
    // The exact match shows that the slash was turned into an empty path and that no other
    // argument was sent.
    EXPECT_EQ(server.requestLog().back().arg, R"({"path":""})");
}

TEST_F(DropboxClientTest, RouteErrorsCarryTheirTagPaths) {
    link();
    ASSERT_TRUE(server.makeFolder("/Folder").ok());
    ASSERT_TRUE(server.putFile("/file.txt", "x").ok());
    const std::string dest = containerRoot() + "/kept.txt";
    // The destination exists beforehand, so the two failing downloads in the table have something
    // they could damage.
    std::ofstream(dest) << "kept";
    struct Case {
        const char* what;
        std::function<void(DropboxCompletion<DropboxMetadata>)> start;
        const char* tag;
    };
    // The folder and file names differ in case from those created above, so the conflicts also
    // show that names collide regardless of case. Deleting reports a missing path under
    // path_lookup, while the other calls use path.
    const std::vector<Case> cases = {
        {"metadata of nothing", [&](auto done) { client().getMetadata(u"/missing", false, done); }, "path/not_found"},
        {"folder exists", [&](auto done) { client().createFolder(u"/folder", done); }, "path/conflict/folder"},
        {"file in the way", [&](auto done) { client().createFolder(u"/FILE.txt", done); }, "path/conflict/file"},
        {"delete nothing", [&](auto done) { client().deletePath(u"/missing", std::nullopt, done); }, "path_lookup/not_found"},
        {"download a folder", [&](auto done) { client().download(u"/Folder", dest, done); }, "path/not_file"},
        {"download nothing", [&](auto done) { client().download(u"/missing", dest, done); }, "path/not_found"},
    };
    for (const auto& c : cases) {
        auto result = await<DropboxMetadata>(c.start);
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error().kind, DbxError::Route) << c.what;
        // Dropbox answers errors specific to a route with 409, and the tag then tells them apart.
        EXPECT_EQ(result.error().status, 409) << c.what;
        EXPECT_EQ(result.error().routeTag, c.tag) << c.what;
    }
    EXPECT_EQ(readFile(dest), "kept") << "a failed download leaves the destination alone";
    auto listing = await<DropboxListResult>([&](auto done) { client().listFolder(u"/file.txt", done); });
    EXPECT_TRUE(listing.error().isRouteError("path/not_folder"));
    // An injected tag comes back as given, and a prefix matches below it only at a boundary.
    server.injectFault("files/get_metadata", {tools::Fault::RouteError, 1, 0, "path/restricted_content"});
    const auto injected = metadata(u"/file.txt").error();
    EXPECT_TRUE(injected.isRouteError("path"));
    // The tag continues with an underscore after path/restricted, not a slash, so this prefix ends
    // inside a part and doesn't match. The prefix path ends right before a slash and does.
    EXPECT_FALSE(injected.isRouteError("path/restricted"));
}

TEST_F(DropboxClientTest, ListingFollowsEveryPage) {
    link();
    // Five files at two per page make pages of 2, 2 and 1: one first request and two
    // continuations, which is the count checked below.
    server.setDefaultPageLimit(2);
    for (const char* name : {"/big/e", "/big/a", "/big/d", "/big/c", "/big/b"}) ASSERT_TRUE(server.putFile(name, name).ok());
    auto listing = await<DropboxListResult>([&](auto done) { client().listFolder(u"/big", done); });
    ASSERT_TRUE(listing.ok());
    std::u16string names;
    for (const auto& e : listing->entries) names += e.name;
    // Joining the names checks order, gaps and repeats across page borders in one comparison.
    EXPECT_EQ(names, u"abcde");
    EXPECT_EQ(server.requestCount("files/list_folder/continue"), 2);
    EXPECT_FALSE(listing->cursor.empty());

    // The cursor from a finished listing stays usable and returns only what changed since, which
    // here is nothing.
    auto rest = await<DropboxListResult>([&](auto done) { client().listFolderContinue(listing->cursor, done); });
    ASSERT_TRUE(rest.ok());
    EXPECT_TRUE(rest->entries.empty());
    auto reset = await<DropboxListResult>([&](auto done) { client().listFolderContinue("no-such-cursor", done); });
    EXPECT_TRUE(reset.error().isRouteError("reset"));
}

TEST_F(DropboxClientTest, StatusesTransportFailuresAndRetryAfter) {
    link();
    ASSERT_TRUE(server.putFile("/a.txt", "x").ok());
    // One row gives the injected fault and the error it must become. A dropped connection has no
    // HTTP answer, so its status is 0.
    struct Case {
        tools::Fault fault;
        DbxError::Kind kind;
        int status;
        std::optional<double> retryAfter;
    };
    const std::vector<Case> cases = {
        {{tools::Fault::RateLimited, 1, 7, {}}, DbxError::Http, 429, 7.0},
        {{tools::Fault::Unavailable, 1, 3, {}}, DbxError::Http, 503, 3.0},
        {{tools::Fault::ServerError, 1, 0, {}}, DbxError::Http, 500, std::nullopt},
        {{tools::Fault::DropConnection, 1, 0, {}}, DbxError::Transport, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        server.injectFault("files/get_metadata", c.fault);
        auto result = metadata(u"/a.txt");
        // The fault covers a single request, so a retry inside the client would have succeeded.
        // The failure shows that retrying is left to the caller, who gets retryAfter for it.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, c.kind) << c.fault.kind;
        EXPECT_EQ(result.error().status, c.status) << c.fault.kind;
        EXPECT_EQ(result.error().retryAfter, c.retryAfter) << c.fault.kind;
        EXPECT_TRUE(metadata(u"/a.txt").ok()) << "the fault lasts one call";
    }
    // A plain-text 400 keeps its text.
    auto bad = metadata(u"no-leading-slash");
    EXPECT_EQ(bad.error().kind, DbxError::Http);
    EXPECT_EQ(bad.error().status, 400);
    EXPECT_NE(bad.error().summary.find("did not match pattern"), std::string::npos);

    // A download cut off midway leaves the destination as it was, with nothing beside it.
    const std::string dest = containerRoot() + "/dest.txt";
    std::ofstream(dest) << "before";
    server.injectFault("files/download", {tools::Fault::DropConnection, 1, 0, {}});
    auto cut = await<DropboxMetadata>([&](auto done) { client().download(u"/a.txt", dest, done); });
    EXPECT_EQ(cut.error().kind, DbxError::Transport);
    EXPECT_EQ(readFile(dest), "before");
    // The name with .download added must not remain once the transfer has failed.
    EXPECT_FALSE(std::filesystem::exists(dest + ".download"));

    // Stopping the server comes last because no later request in this test could be answered. The
    // failure must still carry a summary.
    server.stop();
    auto refused = metadata(u"/a.txt");
    EXPECT_EQ(refused.error().kind, DbxError::Transport);
    EXPECT_FALSE(refused.error().summary.empty());
}

TEST_F(DropboxClientTest, AnExpiredTokenIsRefreshedOnceThenTheLinkIsLost) {
    link();
    ASSERT_TRUE(server.putFile("/a.txt", "x").ok());
    server.expireAccessTokens();
    server.clearRequestLog();
    ASSERT_TRUE(metadata(u"/a.txt").ok());
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& r : server.requestLog()) seen.emplace_back(r.route, r.status);
    // The whole exchange is compared in order: the refused request, one refresh, and the same
    // request repeated. Clearing the log beforehand is what makes an exact comparison possible.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"files/get_metadata", 401}, {"oauth2/token", 200}, {"files/get_metadata", 200}}));

    // Two requests at once share one refresh.
    server.expireAccessTokens();
    server.clearRequestLog();
    std::optional<DbxResult<DropboxMetadata>> a, b;
    client().getMetadata(u"/a.txt", false, [&](auto r) { a.emplace(std::move(r)); });
    client().getMetadata(u"/a.txt", false, [&](auto r) { b.emplace(std::move(r)); });
    ASSERT_TRUE(loop().runUntil([&] { return a && b; }, 60));
    EXPECT_TRUE(a->ok() && b->ok());
    EXPECT_LE(server.requestCount("oauth2/token"), 2);

    // Refused again after the refresh: the link is gone.
    server.injectFault("files/get_metadata", {tools::Fault::ExpiredToken, 2, 0, {}});
    auto lost = metadata(u"/a.txt");
    EXPECT_EQ(lost.error().kind, DbxError::Unlinked);
    EXPECT_FALSE(client().isLinked());
    // The stored credentials go as well, otherwise the next setup() would link again from the
    // keychain.
    EXPECT_FALSE(keychain.get(kService, "DropboxCredentials").has_value());
    EXPECT_EQ(metadata(u"/a.txt").error().kind, DbxError::Unlinked);
}

// The request is refused and so is the attempt to refresh, which ends the link. The file is never
// created, because the failure comes before any lookup.
TEST_F(DropboxClientTest, ARevokedRefreshTokenUnlinks) {
    link();
    server.revokeAllTokens();
    auto result = metadata(u"/a.txt");
    EXPECT_EQ(result.error().kind, DbxError::Unlinked);
    EXPECT_FALSE(client().isLinked());
}

TEST_F(DropboxClientTest, CancelAndUnlink) {
    link();
    ASSERT_TRUE(server.putFile("/a.txt", "x").ok());
    std::optional<DbxResult<DropboxMetadata>> cancelled;
    int calls = 0;
    auto request = client().getMetadata(u"/a.txt", false, [&](auto r) {
        ++calls;
        cancelled.emplace(std::move(r));
    });
    // Cancelling twice is allowed and still gives one completion, which arrives through the loop
    // with the Cancelled error.
    request.cancel();
    request.cancel();
    ASSERT_TRUE(loop().runUntil([&] { return cancelled.has_value(); }, 30));
    runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled->error().kind, DbxError::Cancelled);
    EXPECT_TRUE(request.isFinished());

    std::optional<DbxResult<DropboxListResult>> pending;
    // This listing is left in flight on purpose, so that unlinking has a request to cancel.
    client().listFolder(u"", [&](auto r) { pending.emplace(std::move(r)); });
    client().unlinkAndReset();
    // The link and the stored credentials are gone as soon as the call returns; the revoke request
    // and the cancelled completion follow while the loop runs.
    EXPECT_FALSE(client().isLinked());
    EXPECT_EQ(DropboxClient::authorized(), nullptr);
    EXPECT_FALSE(keychain.get(kService, "DropboxCredentials").has_value());
    ASSERT_TRUE(loop().runUntil([&] { return pending.has_value() && server.requestCount("auth/token/revoke") == 1; }, 30));
    EXPECT_EQ(pending->error().kind, DbxError::Cancelled);
    // The cancelled listing may or may not have reached the server first: look for the revoke itself.
    auto log = server.requestLog();
    auto revoke = std::find_if(log.begin(), log.end(), [](const auto& r) { return r.route == "auth/token/revoke"; });
    ASSERT_NE(revoke, log.end());
    // A status of 200 means the revoke still carried a token the server accepted, although the
    // client had already dropped its credentials.
    EXPECT_EQ(revoke->status, 200);
    EXPECT_EQ(metadata(u"/a.txt").error().kind, DbxError::Unlinked);
}

TEST_F(DropboxClientTest, AnotherDeviceChangesTheFolderBetweenRequests) {
    link();
    ASSERT_TRUE(server.putFile("/shared.txt", "mine").ok());
    auto mine = metadata(u"/shared.txt");
    ASSERT_TRUE(mine.ok());
    // The hook runs before the server handles the upload, so the other edit lands after the client
    // read its revision and before that revision is compared. The update is then stale and must be
    // refused, leaving the other edit in place.
    server.setBeforeRequestHook([&](const std::string& route) {
        if (route == "files/upload") server.putFile("/shared.txt", "theirs");
    });
    auto lost = upload("my edit", u"/shared.txt", DropboxWriteMode::update(mine->rev));
    EXPECT_TRUE(lost.error().isRouteError("path/conflict/file"));
    EXPECT_EQ(server.entry("/shared.txt")->content, "theirs");
}

}  // namespace
}  // namespace platform
