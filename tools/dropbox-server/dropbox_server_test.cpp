// The server's own rules over HTTP, seen with a plain HTTP client: what the
// app's client tests rely on without checking themselves.

#include "tools/dropbox-server/dropbox_server.hpp"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/dropbox-server/content_hash.hpp"

namespace tools {
namespace {

using json = nlohmann::json;

// The fixture runs a real server and talks to it over HTTP, while tests also reach into the server
// object for direct checks and for changes made behind the client's back. SetUp goes from prepare
// to start to link, so a test body begins with a listening server and a valid access token. gtest
// builds a new fixture object for each test, so the account and its counters do not carry over
// from one test to the next.
class DropboxServerTest : public ::testing::Test {
protected:
    // Runs before the server starts, which lets a derived fixture choose what the account holds.
    // Here the account stays as a new server has it.
    virtual void prepare() {}
    void SetUp() override {
        prepare();
        // The lambda reads the member when it is called, so the server sees whatever time the
        // fixture's clock holds at that moment.
        server.setClock([this] { return clock; });
        // A fatal failure in SetUp makes gtest skip the test body. The address is asked for after
        // this, once the server is listening.
        ASSERT_TRUE(server.start());
        client = std::make_unique<httplib::Client>(server.baseUrl());
        // Comes last because link needs the client. rpc and upload send this token from then on.
        token = link();
    }

    // The code flow as a browser and an app would run it; answers the access token.
    std::string link() {
        // PKCE allows verifiers of 43 to 128 characters; this one has 45. It must stay paired with
        // the challenge below: changing either alone makes the token request fail.
        const std::string verifier = "verifier-0123456789-0123456789-0123456789-abc";
        // base64url(sha256(verifier)), computed with the standard tools.
        const std::string challenge = "uE2T3AGHOnS-NjpxOKWgYVLWgRsEsgk2csQmWWiPzr8";
        // httplib does not follow redirects unless told to, so the 302 itself comes back and
        // nothing has to listen at the redirect address. The state value must return unchanged at
        // the end of the Location.
        auto res = client->Get("/oauth2/authorize?client_id=key&response_type=code&code_challenge=" + challenge +
                               "&code_challenge_method=S256&redirect_uri=http%3A%2F%2F127.0.0.1%3A9%2F&state=s1");
        EXPECT_EQ(res->status, 302);
        const std::string location = res->get_header_value("Location");
        EXPECT_TRUE(location.starts_with("http://127.0.0.1:9/?code=")) << location;
        const std::string code = location.substr(location.find("code=") + 5, location.find("&state") - location.find("code=") - 5);
        EXPECT_TRUE(location.ends_with("&state=s1"));
        // The redirect address is the same one the authorize request named, written plainly here
        // because httplib encodes the form fields itself. The verifier proves that this client
        // began the flow.
        httplib::Params form{{"grant_type", "authorization_code"}, {"code", code}, {"client_id", "key"},
                             {"code_verifier", verifier}, {"redirect_uri", "http://127.0.0.1:9/"}};
        res = client->Post("/oauth2/token", form);
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body)["access_token"];
    }

    // Sends the argument as the JSON body, the way the routes without file content take it. The
    // result holds no response when the connection breaks, so a test that expects this must check
    // before using the arrow.
    httplib::Result rpc(const std::string& route, const json& arg) {
        return client->Post(("/2/" + route).c_str(), {{"Authorization", "Bearer " + token}}, arg.dump(), "application/json");
    }
    // Content routes carry their argument in a header and the file's bytes in the body. The
    // argument is a plain string rather than json so that a test decides its exact spelling,
    // escapes and errors included.
    httplib::Result upload(const std::string& arg, const std::string& body) {
        return client->Post("/2/files/upload", {{"Authorization", "Bearer " + token}, {"Dropbox-API-Arg", arg}}, body,
                            "application/octet-stream");
    }

    std::int64_t clock = 1431445838;   // 2015-05-12T15:50:38Z
    // Members are destroyed in reverse order, so the client goes before the server, and the server
    // before the clock its lambda reads.
    DropboxServer server;
    std::unique_ptr<httplib::Client> client;
    std::string token;
};

TEST(ContentHashTest, MatchesTheServicesDefinition) {
    // The content hash is the SHA-256 of the joined SHA-256 digests of 4 MiB blocks. Empty input
    // has no block, so the outer hash runs over nothing.
    EXPECT_EQ(dropboxContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(dropboxContentHash("hello"), "9595c9df90075148eb06860365df33584b75bff782a510c6cd4883a419833d50");
    // Ten bytes more than one block, so the data splits into a full block and a second one of 10
    // bytes.
    std::string big(4 * 1024 * 1024 + 10, '\0');
    // The pattern repeats after 251 bytes, which does not divide the block size. The first block
    // starts with 3, 10, 17 and the second with 159, so a block hashed from the wrong place gives
    // another result.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7 + 3) % 251);
    EXPECT_EQ(dropboxContentHash(big), "6680e73bcc5cbbff118113bdb154d9cd1960a02bd1fc159d202d0c08c4d842c9");
}

TEST_F(DropboxServerTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
    auto res = upload(R"({"path":"/Notes/\u00c4pfel.TXT","mode":"add"})", "one");
    ASSERT_EQ(res->status, 200) << res->body;
    const auto file = json::parse(res->body);
    EXPECT_EQ(file["path_display"], "/Notes/\xc3\x84pfel.TXT");
    // Lowering covers letters beyond ASCII: U+00C4 (C3 84) becomes U+00E4 (C3 A4).
    EXPECT_EQ(file["path_lower"], "/notes/\xc3\xa4pfel.txt");
    EXPECT_EQ(file["server_modified"], "2015-05-12T15:50:38Z");
    EXPECT_EQ(file["content_hash"], dropboxContentHash("one"));

    // A third spelling, matching neither the stored nor the lowered form, must still reach the
    // same item; equal ids show that it does.
    res = rpc("files/get_metadata", {{"path", "/NOTES/\xc3\xa4PFEL.txt"}});
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body)["id"], file["id"]);
    // The parent was made on the way, with its own id.
    res = rpc("files/get_metadata", {{"path", "/notes"}});
    EXPECT_EQ(json::parse(res->body)[".tag"], "folder");
}

TEST_F(DropboxServerTest, WriteModesAndConflicts) {
    const auto first = json::parse(upload(R"({"path":"/a.txt","mode":"add"})", "v1")->body);
    // add onto a different file conflicts; onto the same content it is no change.
    auto res = upload(R"({"path":"/a.txt","mode":"add"})", "v2");
    // The stored text is "v1", so adding "v2" would replace something the writer has not seen.
    EXPECT_EQ(res->status, 409);
    // UploadWriteFailed: its reason and its required session id beside the "path" tag.
    const json failed = json::parse(res->body)["error"];
    EXPECT_EQ(failed[".tag"], "path");
    EXPECT_EQ(failed["reason"]["conflict"][".tag"], "file");
    EXPECT_TRUE(failed["upload_session_id"].is_string() && !failed["upload_session_id"].get<std::string>().empty());
    // Equal content answers the existing entry without drawing a new revision, which makes
    // repeating an upload harmless.
    EXPECT_EQ(json::parse(upload(R"({"path":"/a.txt","mode":"add"})", "v1")->body)["rev"], first["rev"]);
    // update needs the current revision.
    res = upload(R"({"path":"/a.txt","mode":{".tag":"update","update":"000000000001"}})", "v2");
    // The text has to differ from the stored "v1" here, since a stale update with equal content is
    // accepted unless strict_conflict is set.
    EXPECT_EQ(res->status, 409);
    // Built at run time because the current revision comes from the first upload's answer.
    res = upload(json{{"path", "/a.txt"}, {"mode", {{".tag", "update"}, {"update", first["rev"]}}}}.dump(), "v2");
    ASSERT_EQ(res->status, 200);
    EXPECT_NE(json::parse(res->body)["rev"], first["rev"]);
    // Overwrite asks for no revision, so it succeeds on top of the update just made.
    EXPECT_EQ(upload(R"({"path":"/a.txt","mode":"overwrite"})", "v3")->status, 200);
    EXPECT_EQ(server.entry("/A.TXT")->content, "v3");

    // A file occupies the name, so the error tells which kind of item is in the way.
    EXPECT_EQ(json::parse(rpc("files/create_folder_v2", {{"path", "/a.txt"}})->body)["error_summary"], "path/conflict/file/..");
    EXPECT_EQ(upload(R"({"path":"/a.txt/b","mode":"add"})", "x")->status, 409);
    // Non-ASCII in the header must be escaped.
    EXPECT_EQ(upload("{\"path\":\"/\xc3\xa4.txt\"}", "x")->status, 400);
}

TEST_F(DropboxServerTest, DeletedSetAndPaging) {
    // putFile goes straight to the server's tree, creating /d with the first file, so these writes
    // do not pass through the upload route.
    for (const char* name : {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5"}) ASSERT_TRUE(server.putFile(name, name).ok());
    ASSERT_TRUE(server.removePath("/d/3").ok());
    auto res = rpc("files/get_metadata", {{"path", "/d/3"}});
    EXPECT_EQ(res->status, 409);
    EXPECT_EQ(json::parse(res->body)["error_summary"], "path/not_found/..");
    // The marker left by a removal shows up on request; without the flag the same path is simply
    // not found, as above.
    res = rpc("files/get_metadata", {{"path", "/d/3"}, {"include_deleted", true}});
    EXPECT_EQ(json::parse(res->body)[".tag"], "deleted");

    std::vector<std::string> names;
    // Four live files with a limit of 3 give a page with 1, 2 and 4 and has_more set, then a page
    // with 5. That takes exactly one continue call, which the request count below confirms.
    auto page = json::parse(rpc("files/list_folder", {{"path", "/d"}, {"limit", 3}})->body);
    while (true) {
        for (const auto& e : page["entries"]) names.push_back(e["name"]);
        if (!page["has_more"]) break;
        page = json::parse(rpc("files/list_folder/continue", {{"cursor", page["cursor"]}})->body);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "4", "5"}));
    EXPECT_EQ(server.requestCount("files/list_folder/continue"), 1);

    // The root is spelled as the empty string, so "/" is malformed. The next two lines refuse an
    // id as the place for a new folder and metadata of the root itself.
    EXPECT_EQ(rpc("files/list_folder", {{"path", "/"}})->status, 400);
    EXPECT_EQ(rpc("files/create_folder_v2", {{"path", "id:x"}})->status, 400);
    EXPECT_EQ(rpc("files/get_metadata", {{"path", ""}})->status, 400);
    // delete_v2 reports a failed lookup under "path_lookup", where get_metadata uses "path".
    EXPECT_EQ(json::parse(rpc("files/delete_v2", {{"path", "/nothing"}})->body)["error_summary"], "path_lookup/not_found/..");
}

// Names match without regard to case, as the service matches them, but two normal forms of
// a name are two names; an item can also be named by its id.
TEST_F(DropboxServerTest, NamesMatchByCaseNotByNormalFormAndItemsByTheirId) {
    // Both read as the same word: the first has a plain e followed by the combining accent U+0301
    // (CC 81), the second the single character U+00E9 (C3 A9). Joining them into one item would
    // lose one of the two files.
    const std::string decomposed = "/Cafe\xCC\x81.txt", precomposed = "/Caf\xC3\xA9.txt";
    // The header's JSON escapes what is not ASCII.
    auto header = [](const std::string& path) { return json{{"path", path}}.dump(-1, ' ', true); };
    ASSERT_EQ(upload(header(decomposed), "decomposed")->status, 200);
    const json made = json::parse(upload(header(precomposed), "precomposed")->body);
    EXPECT_EQ(made["path_display"], precomposed);
    // Case folding must hold for each form separately: the combining accent has no case and stays,
    // while C3 89 lowers to C3 A9.
    EXPECT_EQ(server.entry("/CAFE\xCC\x81.TXT")->content, "decomposed");
    EXPECT_EQ(server.entry("/CAF\xC3\x89.txt")->content, "precomposed");
    EXPECT_EQ(json::parse(rpc("files/list_folder", {{"path", ""}})->body)["entries"].size(), 2u);

    const std::string id = made["id"];
    EXPECT_EQ(json::parse(rpc("files/get_metadata", {{"path", id}})->body)["path_display"], precomposed);
    // An id is plain ASCII, so this dump needs no escaping.
    auto res = client->Post("/2/files/download", {{"Authorization", "Bearer " + token}, {"Dropbox-API-Arg", json{{"path", id}}.dump()}},
                            "", "application/octet-stream");
    EXPECT_EQ(res->body, "precomposed");
    EXPECT_EQ(json::parse(rpc("files/delete_v2", {{"path", id}})->body)["metadata"]["path_display"], precomposed);
    // The id is gone with its item: ids are looked up among live items, and the marker left at the
    // path does not answer for one.
    EXPECT_EQ(json::parse(rpc("files/get_metadata", {{"path", id}})->body)["error_summary"], "path/not_found/..");
}

// A cursor reports what changed since it was made, also once its listing was complete:
// added, changed and deleted items, and in a recursive listing those of every subfolder.
TEST_F(DropboxServerTest, CursorsReportTheChangesSinceTheyWereMade) {
    ASSERT_TRUE(server.putFile("/F/kept.txt", "kept").ok());
    ASSERT_TRUE(server.putFile("/F/edited.txt", "one").ok());
    ASSERT_TRUE(server.putFile("/F/gone.txt", "gone").ok());
    ASSERT_TRUE(server.putFile("/F/Sub/deep.txt", "deep").ok());
    // Reduces a page to "tag path" strings, so a failed comparison prints the items in order
    // without ids and revisions.
    auto describe = [](const json& page) {
        std::vector<std::string> out;
        for (const auto& e : page["entries"]) out.push_back(e[".tag"].get<std::string>() + " " + e["path_lower"].get<std::string>());
        return out;
    };
    // Both kinds of listing expect the same changes: deleting /F/Sub is reported as the folder
    // alone, without a line for deep.txt, even in the recursive case.
    struct Case {
        bool recursive;
        std::vector<std::string> listed, changes;
    } cases[] = {
        {false,
         {"file /f/edited.txt", "file /f/gone.txt", "file /f/kept.txt", "folder /f/sub"},
         {"deleted /f/gone.txt", "deleted /f/sub", "file /f/added.txt", "file /f/edited.txt"}},
        {true,
         {"folder /f", "file /f/edited.txt", "file /f/gone.txt", "file /f/kept.txt", "folder /f/sub", "file /f/sub/deep.txt"},
         {"deleted /f/gone.txt", "deleted /f/sub", "file /f/added.txt", "file /f/edited.txt"}},
    };
    // Both rounds share one account, so the lines below first bring back the files that the
    // previous round removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recursive ? "recursive" : "one level");
        ASSERT_TRUE(server.putFile("/F/gone.txt", "gone").ok());
        ASSERT_TRUE(server.putFile("/F/Sub/deep.txt", "deep").ok());
        // The result is ignored on purpose, because in the first round there is no such file yet.
        server.removePath("/F/added.txt");
        const json listed = json::parse(rpc("files/list_folder", {{"path", "/F"}, {"recursive", c.recursive}})->body);
        EXPECT_EQ(describe(listed), c.listed);
        ASSERT_FALSE(listed["has_more"]);
        // Nothing has happened since the listing ended, so its cursor must answer an empty page
        // and not repeat the items.
        const json none = json::parse(rpc("files/list_folder/continue", {{"cursor", listed["cursor"]}})->body);
        EXPECT_TRUE(none["entries"].empty()) << none;

        ASSERT_TRUE(server.putFile("/F/added.txt", "new").ok());
        ASSERT_TRUE(server.putFile("/F/edited.txt", "two").ok());
        ASSERT_TRUE(server.removePath("/F/gone.txt").ok());
        ASSERT_TRUE(server.removePath("/F/Sub").ok());
        // Continues from the cursor of the empty page, which proves that an empty answer hands on
        // a usable place too.
        const json changes = json::parse(rpc("files/list_folder/continue", {{"cursor", none["cursor"]}})->body);
        EXPECT_EQ(describe(changes), c.changes) << changes;
        // The earlier cursor still stands for its own place; the newer one has seen everything.
        EXPECT_EQ(describe(json::parse(rpc("files/list_folder/continue", {{"cursor", listed["cursor"]}})->body)), c.changes);
        EXPECT_TRUE(json::parse(rpc("files/list_folder/continue", {{"cursor", changes["cursor"]}})->body)["entries"].empty());
        // Without this the second round would write "two" over "two", which is no change, and the
        // expected edited.txt line would be missing.
        ASSERT_TRUE(server.putFile("/F/edited.txt", "one").ok());
    }
    // A cursor the server did not issue gets the reset error, which tells a client to list again
    // from the start.
    EXPECT_EQ(json::parse(rpc("files/list_folder/continue", {{"cursor", "lsrv-unknown"}})->body)["error_summary"], "reset/..");
}

// The write fields the server takes: autorename moves a conflicting write to a free name, and
// strict_conflict makes an update of a stale revision conflict even onto the same content.
TEST_F(DropboxServerTest, AutorenameAndStrictConflicts) {
    // No mode is given, and the cases below rely on the default being add: a different text then
    // conflicts and triggers the rename.
    const json first = json::parse(upload(R"({"path":"/n.txt"})", "v1")->body);
    // The path is the name the write is expected to end up under, left empty where the write
    // fails.
    struct Case {
        std::string arg, body;
        int status;
        std::string path;
    } cases[] = {
        {R"({"path":"/n.txt","autorename":true})", "v2", 200, "/n (1).txt"},
        {R"({"path":"/n.txt","autorename":true})", "v3", 200, "/n (2).txt"},
        {R"({"path":"/n.txt","mode":{".tag":"update","update":"000000000009"},"autorename":true})", "v4", 200,
         "/n (conflicted copy).txt"},
        {R"({"path":"/n.txt","mode":{".tag":"update","update":"000000000009"}})", "v1", 200, "/n.txt"},
        {R"({"path":"/n.txt","mode":{".tag":"update","update":"000000000009"},"strict_conflict":true})", "v1", 409, ""},
    };
    // The order matters because the cases build on each other: "v2" takes (1), so "v3" has to move
    // on to (2). A stale update is renamed to a conflicted copy instead of a number. The fourth
    // case sends "v1" with a stale revision and passes, as /n.txt still holds "v1";
    // strict_conflict turns the same write into a 409.
    for (const Case& c : cases) {
        auto res = upload(c.arg, c.body);
        EXPECT_EQ(res->status, c.status) << c.arg << res->body;
        if (c.status == 200) {
            EXPECT_EQ(json::parse(res->body)["path_display"], c.path) << c.arg;
        }
    }
    // The renamed writes and the write of equal content must leave the original untouched, its
    // revision included.
    EXPECT_EQ(server.entry("/n.txt")->rev, first["rev"]);
    // Folders draw from the same numbers as files: (1) and (2) are taken, so the folder becomes
    // (3).
    EXPECT_EQ(json::parse(rpc("files/create_folder_v2", {{"path", "/n.txt"}, {"autorename", true}})->body)["metadata"]["name"],
              "n (3).txt");
}

TEST_F(DropboxServerTest, FaultsTokensAndHooks) {
    // Faults for a route are used up in the order they were added: two answers with 429 and a
    // Retry-After of 7 seconds, then one route error.
    server.injectFault("files/get_metadata", {Fault::RateLimited, 2, 7, {}});
    server.injectFault("files/get_metadata", {Fault::RouteError, 1, 0, "path/not_found"});
    for (int i = 0; i < 2; ++i) {
        auto res = rpc("files/get_metadata", {{"path", "/x"}});
        EXPECT_EQ(res->status, 429);
        EXPECT_EQ(res->get_header_value("Retry-After"), "7");
    }
    EXPECT_EQ(rpc("files/get_metadata", {{"path", "/x"}})->status, 409);

    server.injectFault("files/list_folder", {Fault::DropConnection, 1, 0, {}});
    auto dropped = rpc("files/list_folder", {{"path", ""}});
    // A dropped connection can reach httplib as no response at all or as one with an empty body.
    // The null test comes first so that the arrow is not used on an empty result.
    EXPECT_TRUE(!dropped || dropped->body.empty());

    int hooked = 0;
    // The hook runs before the route is served, so its file must already appear in that very
    // listing, like a change from another device arriving just in time. The counter limits it to
    // the first such request. It captures a local by reference, so requests have to end with the
    // test body.
    server.setBeforeRequestHook([&](const std::string& route) {
        if (route == "files/list_folder" && hooked++ == 0) server.putFile("/other-device.txt", "hi");
    });
    auto listing = json::parse(rpc("files/list_folder", {{"path", ""}})->body);
    EXPECT_EQ(listing["entries"][0]["name"], "other-device.txt");

    // The client keeps sending the old token, which now gets a 401 with its own tag. Sending no
    // token at all is a malformed request instead and gets a 400, as the last line checks.
    server.expireAccessTokens();
    auto res = rpc("files/list_folder", {{"path", ""}});
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(json::parse(res->body)["error"][".tag"], "invalid_access_token");
    EXPECT_EQ(client->Post("/2/files/list_folder", "{}", "application/json")->status, 400);
}

// Each argument the server decodes is checked for its type and range, as the
// service does: a failure is a 400 whose plain text names the field, and
// nothing is written.
TEST_F(DropboxServerTest, MalformedArgumentsAreRefusedWithAReason) {
    ASSERT_TRUE(server.putFile("/p/a.txt", "a").ok());
    // Kept to prove afterwards that the refused uploads and deletes did not touch the file.
    const std::string rev = server.entry("/p/a.txt")->rev;
    struct Case {
        std::string route, arg, reason;
    };
    // The limit rows cover more than wrong types: 1e300 and 2.5 are numbers but not integers, and
    // 18446744073709551615 is 2^64 - 1, which would turn into -1 if squeezed into a signed 64-bit
    // integer. The dates fail for different reasons: February 30 does not exist, and
    // "2015-5-1T1:2:3Z" lacks the leading zeros.
    const std::vector<Case> cases = {
        {"files/list_folder", R"({"path": "/p", "recursive": "yes"})", "recursive: expected boolean, got string"},
        {"files/list_folder", R"({"path": "/p", "include_deleted": 1})", "include_deleted: expected boolean, got number 1"},
        {"files/list_folder", R"({"path": "/p", "limit": "10"})", "limit: expected integer, got string"},
        {"files/list_folder", R"({"path": "/p", "limit": 1e300})", "limit: expected integer, got number 1e+300"},
        {"files/list_folder", R"({"path": "/p", "limit": 2.5})", "limit: expected integer, got number 2.5"},
        {"files/list_folder", R"({"path": "/p", "limit": 0})", "limit: value must be between 1 and 2000"},
        {"files/list_folder", R"({"path": "/p", "limit": -1})", "limit: value must be between 1 and 2000"},
        {"files/list_folder", R"({"path": "/p", "limit": 18446744073709551615})", "limit: value must be between 1 and 2000"},
        {"files/list_folder", R"({"path": 5})", "path: expected string, got number 5"},
        {"files/list_folder", R"({"limit": 5})", "missing required field 'path'"},
        {"files/list_folder/continue", R"({"cursor": 7})", "cursor: expected string, got number 7"},
        {"files/list_folder/continue", R"({"cursor": ""})", "cursor: must be at least 1 characters long, not 0"},
        {"files/get_metadata", R"({"path": "/p/a.txt", "include_deleted": "true"})",
         "include_deleted: expected boolean, got string"},
        {"files/create_folder_v2", R"({"path": ["/x"]})", "path: expected string, got array"},
        {"files/delete_v2", R"({"path": "/p/a.txt", "parent_rev": 12})", "parent_rev: expected string, got number 12"},
        {"files/delete_v2", R"({"path": "/p/a.txt", "parent_rev": "xyz"})",
         "parent_rev: 'xyz' did not match pattern '[0-9a-f]+' of at least 9 characters"},
        {"files/download", R"({"path": null})", "missing required field 'path'"},
        {"files/upload", R"({"path": "/p/a.txt", "mode": 3})", "mode: expected union tag or object, got number 3"},
        {"files/upload", R"({"path": "/p/a.txt", "mode": {".tag": 3}})", "mode.tag: expected string, got number 3"},
        {"files/upload", R"({"path": "/p/a.txt", "mode": {"update": "0123456789"}})", "mode: missing '.tag' key"},
        {"files/upload", R"({"path": "/p/a.txt", "mode": "update"})", "mode.update: missing required field"},
        {"files/upload", R"({"path": "/p/a.txt", "mode": {".tag": "update", "update": 5}})",
         "mode.update: expected string, got number 5"},
        {"files/upload", R"({"path": "/p/a.txt", "mode": "replace"})", "mode: unknown tag 'replace'"},
        {"files/upload", R"({"path": "/p/b.txt", "client_modified": 1431445838})",
         "client_modified: expected timestamp string, got number 1431445838"},
        {"files/upload", R"({"path": "/p/b.txt", "client_modified": "2015-02-30T10:00:00Z"})",
         "client_modified: time data '2015-02-30T10:00:00Z' does not match format '%Y-%m-%dT%H:%M:%SZ'"},
        {"files/upload", R"({"path": "/p/b.txt", "client_modified": "2015-5-1T1:2:3Z"})",
         "client_modified: time data '2015-5-1T1:2:3Z' does not match format '%Y-%m-%dT%H:%M:%SZ'"},
        {"files/upload", R"({"path": "/p/b.txt", "content_hash": true})", "content_hash: expected string, got boolean"},
        {"files/upload", R"({"path": "/p/b.txt", "content_hash": "abc"})", "content_hash: must be 64 characters long, not 3"},
    };
    for (const Case& c : cases) {
        // These two routes read their argument from the header, and the error text says which
        // place was at fault.
        const bool content = c.route == "files/upload" || c.route == "files/download";
        // Posts directly instead of through rpc, so the argument text reaches the server exactly
        // as the table spells it.
        auto res = content ? client->Post(("/2/" + c.route).c_str(),
                                          {{"Authorization", "Bearer " + token}, {"Dropbox-API-Arg", c.arg}}, "new text",
                                          "application/octet-stream")
                           : client->Post(("/2/" + c.route).c_str(), {{"Authorization", "Bearer " + token}}, c.arg,
                                          "application/json");
        // Stops here on a broken connection, because the lines below use the result.
        ASSERT_TRUE(res) << c.arg;
        EXPECT_EQ(res->status, 400) << c.route << " " << c.arg;
        EXPECT_TRUE(res->get_header_value("Content-Type").starts_with("text/plain")) << c.arg;
        const std::string where = content ? "HTTP header \"Dropbox-API-Arg\": " : "request body: ";
        // The whole text is compared. The first row, for example, expects: Error in call to API
        // function "files/list_folder": request body: recursive: expected boolean, got string.
        EXPECT_EQ(res->body, "Error in call to API function \"" + c.route + "\": " + where + c.reason);
    }
    EXPECT_EQ(server.entry("/p/a.txt")->content, "a");
    EXPECT_EQ(server.entry("/p/a.txt")->rev, rev);
    // A refused upload must not leave a new file behind either.
    EXPECT_FALSE(server.entry("/p/b.txt"));

    // The same fields well formed are taken.
    const std::string text = "new text";
    // February 29 exists in 2016, and the hash is the one of the text being sent, so both checks
    // pass.
    auto res = upload(json{{"path", "/p/b.txt"}, {"mode", "add"}, {"client_modified", "2016-02-29T23:59:59Z"},
                           {"content_hash", dropboxContentHash(text)}}.dump(), text);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(json::parse(res->body)["client_modified"], "2016-02-29T23:59:59Z");
    res = rpc("files/delete_v2", {{"path", "/p/a.txt"}, {"parent_rev", rev}});
    EXPECT_EQ(res->status, 200) << res->body;
    // Uses the highest limit allowed. The two entries are the live b.txt and the deletion marker
    // of a.txt, which include_deleted brings in.
    res = rpc("files/list_folder", {{"path", "/p"}, {"limit", 2000}, {"recursive", false}, {"include_deleted", true}});
    EXPECT_EQ(json::parse(res->body)["entries"].size(), 2u) << res->body;
}

// Runs the same server on top of a real folder that holds Sub/note.txt. The folder is filled
// before the server loads it, and it is removed again after the test.
class DropboxServerFolderTest : public DropboxServerTest {
protected:
    void prepare() override {
        // A run that was cut short may have left a folder under the same process id, and its files
        // would show up in the account.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Sub");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // serveFolder reads it.
        std::ofstream(dir / "Sub" / "note.txt") << "from disk";
        ASSERT_TRUE(server.serveFolder(dir));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Reads the first line, which is enough for the one-line texts used here. A file that cannot
    // be opened gives an empty string.
    std::string onDisk(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::string text;
        std::getline(in, text);
        return text;
    }

    // Initialised when the fixture is constructed, so prepare can already use it. The process id
    // keeps test programs that run at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dropbox-server-test-" + std::to_string(::getpid()));
};

// A mistyped root must not turn into an empty account.
TEST(DropboxServerRootTest, AMissingFolderOrAFileIsNotServed) {
    const auto missing = std::filesystem::temp_directory_path() / ("dropbox-server-missing-" + std::to_string(::getpid()));
    DropboxServer server;
    EXPECT_FALSE(server.serveFolder(missing));
    // Refusing is not enough: the attempt must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The same path now exists, but as a file, so the check has to be for a folder and not for
    // mere existence.
    std::ofstream(missing) << "a file";
    EXPECT_FALSE(server.serveFolder(missing));
    std::filesystem::remove(missing);
}

TEST_F(DropboxServerFolderTest, ServesAndMirrorsAFolderOnDisk) {
    EXPECT_EQ(server.entry("/sub/NOTE.txt")->content, "from disk");
    ASSERT_EQ(upload(R"({"path":"/Sub/new.txt","mode":"add"})", "written")->status, 200);
    EXPECT_EQ(onDisk(dir / "Sub" / "new.txt"), "written");
    // The request spells the path in lower case, yet the file removed is Sub/note.txt, because the
    // disk path is built from the stored names.
    ASSERT_EQ(rpc("files/delete_v2", {{"path", "/sub/note.txt"}})->status, 200);
    EXPECT_FALSE(std::filesystem::exists(dir / "Sub" / "note.txt"));
    ASSERT_EQ(rpc("files/create_folder_v2", {{"path", "/Sub/Deeper"}})->status, 200);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Sub" / "Deeper"));
}

TEST_F(DropboxServerFolderTest, EditsMadeOnDiskShowUpAsAnotherDevicesChanges) {
    const auto before = json::parse(rpc("files/get_metadata", {{"path", "/Sub/note.txt"}})->body);
    std::ofstream(dir / "Sub" / "note.txt") << "edited on disk, longer";
    std::ofstream(dir / "added.txt") << "added";
    // The folder is gone for a moment, but no request falls in between, so the server compares the
    // states before and after: the same names with other content. The text grows from 9 to 22
    // characters, so the change shows by size even if the file time is too coarse to tell.
    std::filesystem::remove_all(dir / "Sub");
    std::filesystem::create_directories(dir / "Sub");
    std::ofstream(dir / "Sub" / "note.txt") << "edited on disk, longer";

    const auto after = json::parse(rpc("files/get_metadata", {{"path", "/Sub/note.txt"}})->body);
    // A new revision is how a client notices the edit, just as if another device had uploaded it.
    EXPECT_NE(after["rev"], before["rev"]);
    EXPECT_NE(after["content_hash"], before["content_hash"]);
    EXPECT_EQ(rpc("files/get_metadata", {{"path", "/added.txt"}})->status, 200);

    // The server saw this file in the request just before, so its absence now counts as a deletion
    // and leaves a marker.
    std::filesystem::remove(dir / "added.txt");
    auto res = rpc("files/get_metadata", {{"path", "/added.txt"}, {"include_deleted", true}});
    EXPECT_EQ(json::parse(res->body)[".tag"], "deleted");
}

}  // namespace
}  // namespace tools
