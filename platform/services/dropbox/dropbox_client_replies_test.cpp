// The client against broken and hostile answers, played by a scripted local HTTP server.

#include "platform/services/dropbox/dropbox_client.hpp"

#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/dropbox_credentials.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

using json = nlohmann::json;

// startClient saves under this service name and hands it to the client as keychainService, and the
// lifetime test loads and removes by it. The three must agree, or the test and the client would
// look at different keychain items.
constexpr const char* kService = "RellumoDropboxRepliesTest";
// Characters that percent-encoding changes, so both forms of the refresh token can be looked for.
constexpr const char* kAccessToken = "sl.ACCESS-secret_1";
constexpr const char* kRefreshToken = "refresh/TOKEN+secret=";
// kRefreshToken with "/" as %2F, "+" as %2B and "=" as %3D, written out by hand, so the two
// constants must change together.
constexpr const char* kRefreshTokenEncoded = "refresh%2FTOKEN%2Bsecret%3D";

// Built by position as {status, body, headers}, so the order of the fields matters to the case
// tables below.
struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// A braced list of pairs becomes a JSON object here: {{"metadata", 5}} is sent as {"metadata":5}.
// An array has to be spelled json::array.
Reply jsonReply(int status, const json& body) { return {status, body.dump(), {}}; }

// Answers each route ("files/get_metadata", "oauth2/token") with the replies scripted for it, in order;
// a route with nothing scripted gets a 500.
class ScriptedServer {
public:
    // One request as it arrived. Requests without a scripted reply are recorded too, so the list
    // shows everything that was posted.
    struct Seen {
        std::string route, argument, body;   // argument: the Dropbox-API-Arg header
    };

    // The handler runs on the server's own threads while the test scripts and inspects from its
    // thread, so both containers are reached only under mutex_. The pattern matches any POST path
    // and captures it without the leading slash.
    ScriptedServer() {
        http_.Post(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            std::string route = request.matches[1];
            // "/2/files/upload" is scripted as "files/upload", while "/oauth2/token" does not
            // begin with "2/" and keeps its full name.
            if (route.starts_with("2/")) route.erase(0, 2);
            // The fallback carries the route in its body, so a request the test did not expect can
            // be recognised from the error it causes.
            Reply reply{500, "unscripted route " + route, {}};
            {
                // The reply is copied out under the lock and sent after it is released, so a test
                // thread calling script or seen does not wait for the response to be built.
                std::lock_guard lock(mutex_);
                seen_.push_back({route, request.get_header_value("Dropbox-API-Arg"), request.body});
                // Indexing creates an empty queue for a route seen for the first time, so the one
                // empty() check covers both an unknown route and one whose replies are used up.
                auto& queue = replies_[route];
                if (!queue.empty()) {
                    reply = queue.front();
                    queue.pop_front();
                }
            }
            response.status = reply.status;
            for (const auto& [name, value] : reply.headers) response.set_header(name, value);
            response.set_content(reply.body, "application/json");
        });
        // A connection the client leaves open can occupy a server thread until this many seconds
        // pass. Keeping it short stops the join in the destructor from waiting long.
        http_.set_keep_alive_timeout(1);
    }
    // listen_after_bind returns only once the server is stopped, so stop has to come before join.
    // When start failed to bind there is no thread, which joinable covers.
    ~ScriptedServer() {
        http_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Binds before starting the thread, so the port is known and baseUrl is valid on return. It
    // then waits until the server is running, because a stop that came earlier would have no
    // effect and the destructor's join would hang.
    bool start() {
        port_ = http_.bind_to_any_port("127.0.0.1");
        if (port_ < 0) return false;
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Each request takes one reply off the front. A reply that is not consumed stays queued and
    // would answer a later request on the same route, so a test scripts exactly as many as the
    // client will ask for.
    void script(const std::string& route, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[route].push_back(std::move(reply));
    }
    // Returns a copy, so the caller can read it without the lock while the server may still be
    // appending.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = -1;
    // Guards replies_ and seen_; mutable so that the const seen() can lock it. port_ needs no
    // guard, as it is set before the server thread starts and the handler does not read it.
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Reply>> replies_;
    std::vector<Seen> seen_;
};

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails rather than throwing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The well-formed base that the cases damage one field at a time, so the reported problem can be
// pinned to that field. path_display differs from path_lower in case, which lets a test tell which
// of the two was used.
json validFile() {
    return {{".tag", "file"},
            {"name", "a.txt"},
            {"path_lower", "/a.txt"},
            {"path_display", "/A.txt"},
            {"id", "id:a4ayc_80_OEAAAAAAAAAXw"},
            {"client_modified", "2024-05-17T09:30:00Z"},
            {"server_modified", "2024-05-17T09:31:00Z"},
            {"rev", "a1c10ce0dd78"},
            {"size", 5},
            {"content_hash", std::string(64, 'e')}};
}

json validFolder() {
    return {{".tag", "folder"}, {"name", "f"}, {"path_lower", "/f"}, {"path_display", "/F"}, {"id", "id:folder"}};
}

// Takes the object by value, so the caller's copy stays intact and calls can be nested. An
// existing key is replaced and a missing one is added.
json with(json j, const std::string& key, json value) {
    j[key] = std::move(value);
    return j;
}

// Works on a copy, as with does; removing a key that is not there changes nothing.
json without(json j, const std::string& key) {
    j.erase(key);
    return j;
}

// "%2F" becomes the character 0x2F, "/": two digits are read and i moves past them. The bound
// requires both digits to be present, so a "%" with fewer than two characters after it is kept as
// it is. A "+" is not turned into a space, and digits that are not hexadecimal make std::stoi
// throw.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// For "u?state=x%2Fy&b=1" and "state", the value starts at 8 and "&" is at 13, so "x%2Fy" is cut
// out and decoded to "x/y". For the last parameter find gives npos, and substr then stops at the
// end of the string. An absent name gives an empty string. The first "name=" in the text counts,
// wherever it stands.
std::string queryValue(const std::string& url, const std::string& name) {
    const auto at = url.find(name + "=");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 1;
    return percentDecoded(url.substr(start, url.find('&', start) - start));
}

// Lets one table drive several client methods: routeOf says where to script the reply and failure
// makes the matching call. A new value needs a branch in both.
enum class Call { Metadata, List, Continue, CreateFolder, Delete, Download, Upload };

// The strings serve twice: as the key the server's replies are queued under, and as the route name
// expected inside the client's error summaries.
const char* routeOf(Call call) {
    switch (call) {
        case Call::Metadata: return "files/get_metadata";
        case Call::List: return "files/list_folder";
        case Call::Continue: return "files/list_folder/continue";
        case Call::CreateFolder: return "files/create_folder_v2";
        case Call::Delete: return "files/delete_v2";
        case Call::Download: return "files/download";
        case Call::Upload: return "files/upload";
    }
    return "";
}

class DropboxClientRepliesTest : public TestContext {
protected:
    // The in-memory keychain is installed while the members are initialised, before a client
    // exists or credentials are saved. The fixture keeps only a reference to it.
    DropboxClientRepliesTest()
        : TestContext(DispatchMode::Threads),
          keychain(static_cast<InMemoryKeychain&>(Keychain::install(std::make_unique<InMemoryKeychain>()))) {
        EXPECT_TRUE(server.start());
        // Downloads get a directory of their own because the tests count its entries to find
        // leftovers; upload sources are written one level up so as not to disturb that count.
        std::filesystem::create_directories(downloads());
    }
    // Runs before the members are destroyed, so the client is gone before the server it talks to
    // and the opened list its openURL callback writes to.
    ~DropboxClientRepliesTest() override { DropboxClient::shutdown(); }

    // A client linked with the test's tokens (or not linked at all).
    void startClient(bool linked = true, bool withRefreshToken = false) {
        // The credentials are stored before setup so they are in place when the client is made.
        // Without a refresh token, a 401 leaves the client nothing to renew the link with.
        if (linked) {
            DropboxCredentials credentials;
            credentials.accessToken = kAccessToken;
            if (withRefreshToken) credentials.refreshToken = kRefreshToken;
            ASSERT_TRUE(credentials.save(kService).ok());
        }
        DropboxConfig c;
        c.appKey = "test-app-key";
        // One server plays all three hosts; the route alone tells the requests apart.
        c.apiBase = c.contentBase = c.oauthBase = server.baseUrl();
        c.keychainService = kService;
        // Records the authorization page instead of starting a browser, so the sign-in test can
        // read the redirect address and state out of it.
        c.openURL = [this](const std::string& url) { opened.push_back(url); };
        DropboxClient::setup(c);
    }

    // Dereferences the shared client, so it may be used only between startClient and shutdown, and
    // the reference must not be kept across a restart.
    DropboxClient& client() { return *DropboxClient::shared(); }
    std::string downloads() const { return containerRoot() + "/downloads"; }
    std::string destination() const { return downloads() + "/dest.txt"; }

    // Turns an asynchronous call into a plain return value: start receives a completion that fills
    // result, and the main loop is run until that has happened. T cannot be deduced from start, so
    // callers name it.
    template <typename T, typename Start>
    DbxResult<T> await(Start start) {
        std::optional<DbxResult<T>> result;
        start([&](DbxResult<T> r) { result.emplace(std::move(r)); });
        EXPECT_TRUE(loop().runUntil([&] { return result.has_value(); }, 30));
        // Lets work still queued behind the completion finish, so that it does not spill into the
        // next request of the test.
        runUntilIdle();
        // The expectation above records the timeout but does not stop the test, so an error is
        // returned in place of reading an empty optional.
        if (!result) {
            DbxError timeout;
            timeout.summary = "no completion";
            return timeout;
        }
        return std::move(*result);
    }

    // Drops the value type, so that failure can return one type for metadata and list calls alike.
    template <typename T>
    static std::optional<DbxError> failureOf(const DbxResult<T>& result) {
        if (result.ok()) return std::nullopt;
        return result.error();
    }

    // Sends one request of the kind; nullopt when it succeeded.
    std::optional<DbxError> failure(Call call) {
        // The arguments are fixed and valid for each kind, so the outcome depends on the scripted
        // reply alone.
        switch (call) {
            case Call::Metadata:
                return failureOf(await<DropboxMetadata>([&](auto done) { client().getMetadata(u"/a.txt", false, done); }));
            case Call::List:
                return failureOf(await<DropboxListResult>([&](auto done) { client().listFolder(u"/f", done); }));
            case Call::Continue:
                return failureOf(await<DropboxListResult>([&](auto done) { client().listFolderContinue("c1", done); }));
            case Call::CreateFolder:
                return failureOf(await<DropboxMetadata>([&](auto done) { client().createFolder(u"/f", done); }));
            case Call::Delete:
                return failureOf(
                    await<DropboxMetadata>([&](auto done) { client().deletePath(u"/a.txt", std::nullopt, done); }));
            case Call::Download:
                return failureOf(
                    await<DropboxMetadata>([&](auto done) { client().download(u"/a.txt", destination(), done); }));
            case Call::Upload: {
                const std::string source = containerRoot() + "/upload.txt";
                // The stream is a temporary that closes at the end of the statement, so the five
                // bytes are on disk before the upload reads them.
                std::ofstream(source, std::ios::binary) << "hello";
                return failureOf(await<DropboxMetadata>([&](auto done) {
                    client().upload(source, u"/a.txt", DropboxWriteMode::overwrite(), std::nullopt, done);
                }));
            }
        }
        return std::nullopt;
    }

    ScriptedServer server;
    InMemoryKeychain& keychain;
    std::vector<std::string> opened;
};

// Each case scripts one status-200 reply with a single defect, sends the matching request and
// compares the whole summary, so both the field and the wording are fixed. The same destination
// file is checked after every case.
TEST_F(DropboxClientRepliesTest, MalformedSuccessfulRepliesFailWithTheFieldNamed) {
    startClient();
    // A download answers with the file's content as the body and its metadata as JSON in a header,
    // so the damage goes into the header while the body stays good.
    const auto header = [](const json& result) {
        return Reply{200, "new content", {{"Dropbox-API-Result", result.dump()}}};
    };
    struct Case {
        const char* what;
        Call call;
        Reply reply;
        // The part of the summary after the route, for example "name" is missing in its quotes, or
        // the same with "the result header: " or "an entry: " in front.
        std::string problem;
    };
    // has_more is false, so a listing that is accepted ends after this one page and asks for no
    // continuation.
    const json listed = {{"entries", json::array({validFile()})}, {"cursor", "c2"}, {"has_more", false}};
    // Some create, upload and download cases leave out ".tag" yet expect the complaint to be about
    // another field: these routes may answer without a tag. When a tag is there it must still fit,
    // so a folder is refused where a file is due. Dates are checked against the calendar as well
    // as for form, hence 30 February and month 13.
    const std::vector<Case> cases = {
        {"no lower-case path", Call::Metadata, jsonReply(200, without(validFile(), "path_lower")), "\"path_lower\" is missing"},
        {"no name", Call::Metadata, jsonReply(200, without(validFile(), "name")), "\"name\" is missing"},
        {"no id", Call::Metadata, jsonReply(200, without(validFile(), "id")), "\"id\" is missing"},
        {"folder without id", Call::Metadata, jsonReply(200, without(validFolder(), "id")), "\"id\" is missing"},
        {"empty id", Call::Metadata, jsonReply(200, with(validFile(), "id", "")), "\"id\" is empty"},
        {"a relative path", Call::Metadata, jsonReply(200, with(validFile(), "path_lower", "a.txt")),
         "\"path_lower\" does not start with \"/\""},
        {"a date in words", Call::Metadata, jsonReply(200, with(validFile(), "server_modified", "yesterday")),
         "\"server_modified\" is not a date"},
        {"no 30 February", Call::Metadata,
         jsonReply(200, with(validFile(), "server_modified", "2024-02-30T00:00:00Z")), "\"server_modified\" is not a date"},
        {"a date as a number", Call::Metadata, jsonReply(200, with(validFile(), "server_modified", 5)),
         "\"server_modified\" is not a string"},
        {"no server date", Call::Metadata, jsonReply(200, without(validFile(), "server_modified")),
         "\"server_modified\" is missing"},
        {"a negative size", Call::Metadata, jsonReply(200, with(validFile(), "size", -1)), "\"size\" is not a whole number"},
        {"a size of 1e300", Call::Metadata, jsonReply(200, with(validFile(), "size", 1e300)), "\"size\" is not a whole number"},
        {"a tag of the wrong type", Call::Metadata, jsonReply(200, with(validFile(), ".tag", 5)), "\".tag\" is not a string"},
        {"an unknown tag", Call::Metadata, jsonReply(200, with(validFile(), ".tag", "symlink")),
         "\".tag\" is not file, folder or deleted"},
        {"a display path number", Call::Metadata, jsonReply(200, with(validFile(), "path_display", 5)),
         "\"path_display\" is not a string"},
        {"a hash number", Call::Metadata, jsonReply(200, with(validFile(), "content_hash", 5)),
         "\"content_hash\" is not a string"},
        {"an array", Call::Metadata, Reply{200, "[1, 2]", {}}, "the reply is not a JSON object"},
        {"not JSON", Call::Metadata, Reply{200, "<html>", {}}, "the reply is not JSON"},
        {"has_more as text", Call::List, jsonReply(200, with(listed, "has_more", "yes")), "\"has_more\" is not a boolean"},
        {"no has_more", Call::List, jsonReply(200, without(listed, "has_more")), "\"has_more\" is missing"},
        {"a cursor number", Call::List, jsonReply(200, with(listed, "cursor", 5)), "\"cursor\" is not a string"},
        {"entries as an object", Call::List, jsonReply(200, with(listed, "entries", json::object())),
         "\"entries\" is not an array"},
        {"an entry without path", Call::List,
         jsonReply(200, with(listed, "entries", json::array({without(validFile(), "path_lower")}))),
         "an entry: \"path_lower\" is missing"},
        {"continued has_more as text", Call::Continue, jsonReply(200, with(listed, "has_more", "yes")),
         "\"has_more\" is not a boolean"},
        {"metadata number", Call::CreateFolder, jsonReply(200, {{"metadata", 5}}), "\"metadata\" is not an object"},
        {"created folder without id", Call::CreateFolder,
         jsonReply(200, {{"metadata", without(without(validFolder(), ".tag"), "id")}}), "\"id\" is missing"},
        {"created a file", Call::CreateFolder, jsonReply(200, {{"metadata", validFile()}}), "\"metadata\" is not a folder"},
        {"no metadata", Call::Delete, jsonReply(200, json::object()), "\"metadata\" is missing"},
        {"deleted without name", Call::Delete, jsonReply(200, {{"metadata", without(validFile(), "name")}}),
         "\"name\" is missing"},
        {"uploaded without date", Call::Upload, jsonReply(200, without(without(validFile(), ".tag"), "server_modified")),
         "\"server_modified\" is missing"},
        {"uploaded a folder", Call::Upload, jsonReply(200, validFolder()), "not a file"},
        {"no result header", Call::Download, Reply{200, "new content", {}}, "the result header: not JSON"},
        {"a cut result header", Call::Download, Reply{200, "new content", {{"Dropbox-API-Result", "{\"name\":"}}},
         "the result header: not JSON"},
        {"a result without path", Call::Download, header(without(without(validFile(), ".tag"), "path_lower")),
         "the result header: \"path_lower\" is missing"},
        {"a bad result date", Call::Download, header(with(validFile(), "client_modified", "2024-13-01T00:00:00Z")),
         "the result header: \"client_modified\" is not a date"},
        {"a result that is a folder", Call::Download, header(validFolder()), "the result header: not a file"},
    };
    for (const auto& c : cases) {
        // Truncates and rewrites the file for each case, so a destination spoiled by one case
        // cannot affect the checks of the next.
        std::ofstream(destination(), std::ios::binary | std::ios::trunc) << "kept";
        server.script(routeOf(c.call), c.reply);
        const auto error = failure(c.call);
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->kind, DbxError::Http) << c.what;
        EXPECT_EQ(error->status, 200) << c.what;
        EXPECT_EQ(error->summary, std::string("Unexpected answer from ") + routeOf(c.call) + ": " + c.problem) << c.what;
        // A download that is refused leaves its destination as it was, with nothing beside it.
        EXPECT_EQ(readFile(destination()), "kept") << c.what;
        // The default-made iterator is the end, so this counts directory entries. One means
        // dest.txt alone, with no partial file left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads()), {}), 1) << c.what;
    }

    // The well-formed answers pass, and a download then replaces its destination.
    server.script("files/get_metadata", jsonReply(200, without(validFile(), "path_display")));
    auto found = await<DropboxMetadata>([&](auto done) { client().getMetadata(u"/a.txt", false, done); });
    ASSERT_TRUE(found.ok()) << found.error().summary;
    EXPECT_EQ(found->pathDisplay, u"/a.txt");   // the lower-case path stands in
    server.script("files/download", header(without(validFile(), ".tag")));
    // failure gives nullopt for a request that succeeded, so a false value is the good outcome
    // here.
    EXPECT_FALSE(failure(Call::Download));
    EXPECT_EQ(readFile(destination()), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads()), {}), 1);
}

// The first loop sends one odd 409 to every route, since each has to survive it; the table then
// varies the shape of the error on a single route.
TEST_F(DropboxClientRepliesTest, ErrorRepliesOfAnyShapeAreReadWithoutThrowing) {
    startClient();
    // The outer tag names the key that holds the inner object, and joining the two tags gives
    // "path/not_found".
    const json notFound = {{".tag", "path"}, {"path", {{".tag", "not_found"}}}};
    // Every route's error path reads a 409 whose summary is a number.
    for (Call call : {Call::Metadata, Call::List, Call::Continue, Call::CreateFolder, Call::Delete, Call::Download,
                      Call::Upload}) {
        server.script(routeOf(call), jsonReply(409, {{"error_summary", 5}, {"error", notFound}}));
        const auto error = failure(call);
        ASSERT_TRUE(error.has_value()) << routeOf(call);
        EXPECT_EQ(error->kind, DbxError::Route) << routeOf(call);
        EXPECT_EQ(error->routeTag, "path/not_found") << routeOf(call);
        // The number 5 is no usable summary, so the route tag built from the error object takes
        // its place.
        EXPECT_EQ(error->summary, "path/not_found") << routeOf(call);
    }
    struct Case {
        const char* what;
        Reply reply;
        DbxError::Kind kind;
        std::string routeTag, summary;   // summary "": the reply's body
        // Empty when the reply gives no usable pause.
        std::optional<double> retryAfter;
    };
    // With an unreadable tag, the route tag comes from the summary without its trailing dots:
    // "path/conflict/.." gives "path/conflict". With neither, the tag is empty and the summary
    // falls back to the status. Pauses of 1e300 or "inf" are cut to 3600, while negative, textual
    // and nan ones are dropped.
    const std::vector<Case> cases = {
        {"a tag of the wrong type", jsonReply(409, {{"error_summary", "path/conflict/.."}, {"error", {{".tag", 7}}}}),
         DbxError::Route, "path/conflict", "path/conflict/..", std::nullopt},
        {"an error that is a number", jsonReply(409, {{"error", 7}}), DbxError::Route, "", "HTTP status 409", std::nullopt},
        {"a summary array in a 400", jsonReply(400, {{"error_summary", json::array({1})}, {"error", 1}}), DbxError::Http, "",
         "", std::nullopt},
        {"a pause of 1e300", jsonReply(429, {{"error", {{"retry_after", 1e300}}}}), DbxError::Http, "",
         "", 3600.0},
        {"a negative pause", jsonReply(429, {{"error", {{"retry_after", -5}}}}), DbxError::Http, "",
         "", std::nullopt},
        {"a pause as text", jsonReply(429, {{"error", {{"retry_after", "soon"}}}}), DbxError::Http, "",
         "", std::nullopt},
        {"an endless header pause", Reply{503, "busy", {{"Retry-After", "inf"}}}, DbxError::Http, "", "", 3600.0},
        {"a header pause of nan", Reply{503, "busy", {{"Retry-After", "nan"}}}, DbxError::Http, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        server.script("files/get_metadata", c.reply);
        const auto error = failure(Call::Metadata);
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->kind, c.kind) << c.what;
        EXPECT_EQ(error->routeTag, c.routeTag) << c.what;
        EXPECT_EQ(error->summary, c.summary.empty() ? c.reply.body : c.summary) << c.what;
        EXPECT_EQ(error->retryAfter, c.retryAfter) << c.what;
    }
}

// The byte 0xFF cannot occur in UTF-8, so the revision cannot be written as JSON unchanged. The
// requests must still go out, with U+FFFD in its place.
TEST_F(DropboxClientRepliesTest, ArgumentsThatAreNotUtf8AreSentReplaced) {
    startClient();
    // A revision read from a damaged shadow store, in a JSON body and in an argument header.
    server.script("files/delete_v2", jsonReply(200, {{"metadata", validFile()}}));
    auto removed =
        await<DropboxMetadata>([&](auto done) { client().deletePath(u"/a.txt", std::string("a1c1\xff"), done); });
    EXPECT_TRUE(removed.ok());
    const std::string source = containerRoot() + "/upload.txt";
    std::ofstream(source, std::ios::binary) << "hello";
    server.script("files/upload", jsonReply(200, without(validFile(), ".tag")));
    auto uploaded = await<DropboxMetadata>([&](auto done) {
        client().upload(source, u"/a.txt", DropboxWriteMode::update("a1c1\xff"), std::nullopt, done);
    });
    EXPECT_TRUE(uploaded.ok());
    const auto seen = server.seen();
    // Stops the test before the indexing below if a request is missing. await finishes the delete
    // before the upload starts, so their order is certain.
    ASSERT_EQ(seen.size(), 2u);
    // In the body the replacement character travels as its three UTF-8 bytes, EF BF BD.
    EXPECT_NE(seen[0].body.find("\"parent_rev\":\"a1c1\xef\xbf\xbd\""), std::string::npos) << seen[0].body;
    // In the header it must be the ASCII escape instead; the raw string looks for a literal
    // backslash followed by ufffd.
    EXPECT_NE(seen[1].argument.find(R"("update":"a1c1\ufffd")"), std::string::npos) << seen[1].argument;
}

TEST_F(DropboxClientRepliesTest, NoTokenReachesAnErrorSummary) {
    const std::string bearer = std::string("Authorization: Bearer ") + kAccessToken;
    // Looks for the access token and both forms of the refresh token in the summary and the route
    // tag. Requiring "<token>" as well means that an empty summary does not pass: the text has to
    // be kept with the secret replaced.
    const auto expectNoToken = [](const DbxError& error, const char* what) {
        for (const char* secret : {kAccessToken, kRefreshToken, kRefreshTokenEncoded}) {
            EXPECT_EQ(error.summary.find(secret), std::string::npos) << what << ": " << error.summary;
            EXPECT_EQ(error.routeTag.find(secret), std::string::npos) << what << ": " << error.routeTag;
        }
        EXPECT_NE(error.summary.find("<token>"), std::string::npos) << what << ": " << error.summary;
    };
    startClient();
    struct Case {
        const char* what;
        Reply reply;
        DbxError::Kind kind;
    };
    // The 401 comes last because it ends the link, and a case after it would find the client
    // unlinked. The 409 puts the token into the tag too, which would otherwise reach routeTag.
    const std::vector<Case> cases = {
        {"a 400 quoting the header", Reply{400, "Error in call: bad header \"" + bearer + "\"", {}}, DbxError::Http},
        {"a 409 summary", jsonReply(409, {{"error_summary", bearer}, {"error", {{".tag", kAccessToken}}}}), DbxError::Route},
        {"a 500 page", Reply{500, "<pre>" + bearer + "</pre>", {}}, DbxError::Http},
        {"a 401 with no refresh token", Reply{401, "Invalid token: " + bearer, {}}, DbxError::Unlinked},
    };
    for (const auto& c : cases) {
        server.script("files/get_metadata", c.reply);
        const auto error = failure(Call::Metadata);
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->kind, c.kind) << c.what;
        expectNoToken(*error, c.what);
    }

    // Refused again after a refresh: the answer quotes the new token, the refresh's failure the refresh token.
    DropboxClient::shutdown();
    startClient(true, true);
    // The two metadata replies are used in order: the first 401 leads to a refresh, the second
    // answers the retry with the new token. A second refusal ends the request as Unlinked instead
    // of refreshing again.
    server.script("files/get_metadata", Reply{401, "expired", {}});
    server.script("oauth2/token", jsonReply(200, {{"access_token", "sl.NEW-secret"}, {"expires_in", 14400}}));
    server.script("files/get_metadata", Reply{401, "Invalid: Authorization: Bearer sl.NEW-secret", {}});
    auto refusedAgain = failure(Call::Metadata);
    ASSERT_TRUE(refusedAgain.has_value());
    EXPECT_EQ(refusedAgain->kind, DbxError::Unlinked);
    // Checked separately because this token comes from the scripted refresh and is not among the
    // constants expectNoToken searches for.
    EXPECT_EQ(refusedAgain->summary.find("sl.NEW-secret"), std::string::npos) << refusedAgain->summary;

    DropboxClient::shutdown();
    startClient(true, true);
    server.script("files/get_metadata", Reply{401, "expired", {}});
    server.script("oauth2/token",
                  Reply{500, std::string("cannot refresh ") + kRefreshToken + " (sent as " + kRefreshTokenEncoded + ")", {}});
    auto refreshFailed = failure(Call::Metadata);
    ASSERT_TRUE(refreshFailed.has_value());
    // A 500 from the token route is the server failing rather than refusing the tokens, so the
    // kind is Http and not Unlinked.
    EXPECT_EQ(refreshFailed->kind, DbxError::Http);
    expectNoToken(*refreshFailed, "a failed refresh");
}

// Runs the same lifetimes through both ways of obtaining a token, a refresh after a 401 and the
// code exchange of a sign-in, each with a new client and a cleared keychain.
TEST_F(DropboxClientRepliesTest, TokenLifetimesAreRangeChecked) {
    struct Case {
        const char* what;
        // Held as JSON so that one table can carry integers, a floating-point number and text.
        json expiresIn;
        bool accepted;
    };
    // 9223372036854775807 is the largest signed 64-bit value, so adding it to the current time
    // would overflow; the unsigned maximum does not fit a signed integer at all, and neither does
    // 1e300.
    const std::vector<Case> cases = {
        {"four hours", 14400, true},
        {"1e300 seconds", 1e300, false},
        {"near the 64-bit maximum", 9223372036854775807LL, false},
        {"the unsigned maximum", 18446744073709551615ULL, false},
        {"negative", -1, false},
        {"as text", "14400", false},
    };
    // A refreshed token whose lifetime is out of range fails the request and keeps the link.
    for (const auto& c : cases) {
        (void)keychain.remove(kService, DropboxCredentials::kAccount);
        startClient(true, true);
        server.script("files/get_metadata", Reply{401, "expired", {}});
        server.script("oauth2/token", jsonReply(200, {{"access_token", "sl.NEW"}, {"expires_in", c.expiresIn}}));
        // The retry happens only when the new token is accepted. Scripted for a rejected case,
        // this reply would stay queued and answer the first request of the next one, in place of
        // its 401.
        if (c.accepted) server.script("files/get_metadata", jsonReply(200, validFile()));
        const auto error = failure(Call::Metadata);
        EXPECT_EQ(!error.has_value(), c.accepted) << c.what;
        if (error) {
            EXPECT_EQ(error->summary, std::string("Unexpected answer from oauth2/token: \"expires_in\" ") +
                                          (c.expiresIn.is_string() ? "is not a number" : "is out of range"))
                << c.what;
        }
        EXPECT_TRUE(client().isLinked()) << c.what;
        // Reads the keychain itself, so the check covers what was stored and not just what the
        // client holds in memory.
        const auto stored = DropboxCredentials::load(kService);
        ASSERT_TRUE(stored) << c.what;
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        if (c.accepted) {
            // expiresAt is in seconds since the epoch. The current time is read after the request,
            // so the tolerance of 60 absorbs the time that passed in between.
            EXPECT_NEAR(static_cast<double>(stored->expiresAt), static_cast<double>(now + 14400), 60) << c.what;
        } else {
            // The new token must be dropped together with its bad lifetime, leaving the one saved
            // by startClient.
            EXPECT_EQ(stored->accessToken, kAccessToken) << c.what;
        }
        DropboxClient::shutdown();
    }

    // The sign-in's exchange is held to the same range.
    for (const auto& c : cases) {
        (void)keychain.remove(kService, DropboxCredentials::kAccount);
        startClient(false);
        ASSERT_TRUE(client().startLink().ok()) << c.what;
        ASSERT_FALSE(opened.empty());
        // The list grows with each case, so the last entry is the page of the sign-in just
        // started.
        const std::string url = opened.back();
        server.script("oauth2/token", jsonReply(200, {{"access_token", "sl.SIGNED-IN"}, {"expires_in", c.expiresIn}}));
        // Optional, so that a completion that has not run can be told from one that reported
        // false.
        std::optional<bool> linked;
        // Plays the browser's part: the address and state are taken from the authorization page,
        // so the client recognises the redirect as belonging to the sign-in in progress.
        ASSERT_TRUE(client().handleRedirect(queryValue(url, "redirect_uri") + "?code=c&state=" + queryValue(url, "state"),
                                            [&](bool ok) { linked = ok; }))
            << c.what;
        ASSERT_TRUE(loop().runUntil([&] { return linked.has_value(); }, 30)) << c.what;
        // A lifetime out of range fails the whole sign-in: the completion reports false and the
        // client stays unlinked, whereas a failed refresh keeps the earlier link.
        EXPECT_EQ(*linked, c.accepted) << c.what;
        EXPECT_EQ(client().isLinked(), c.accepted) << c.what;
        DropboxClient::shutdown();
    }
}

}  // namespace
}  // namespace platform
