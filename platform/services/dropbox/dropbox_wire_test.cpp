/*
 * Pins the text the Dropbox wire helpers produce and the way they read failures, using JSON and
 * HttpResponse values built by hand, so no transport or network takes part.
 */
#include "platform/services/dropbox/dropbox_wire.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using json = nlohmann::json;

TEST(DropboxWireTest, PathsAndHeaderArguments) {
    EXPECT_EQ(dropbox_wire::path(u"/"), "");
    EXPECT_EQ(dropbox_wire::path(u""), "");
    EXPECT_EQ(dropbox_wire::path(u"/A/b"), "/A/b");
    // U+00E4 takes one escape, DEL is escaped although it is ASCII, and U+1F600 lies beyond 16
    // bits and so becomes the surrogate pair d83d de00.
    EXPECT_EQ(dropbox_wire::headerArg({{"path", "/\xc3\xa4\x7f\xf0\x9f\x98\x80"}}), R"({"path":"/\u00e4\u007f\ud83d\ude00"})");
    // A revision read from a damaged store.
    EXPECT_EQ(dropbox_wire::headerArg({{"rev", "a\xff"}}), R"({"rev":"a\ufffd"})");
}

TEST(DropboxWireTest, TagPathsOfRouteErrors) {
    struct Case {
        const char* error;
        const char* tags;
    };
    // In the second case the null under malformed_path ends the walk after two tags. In the third,
    // the object under "path" has no tag, so the walk moves into "reason" and adds nothing for
    // that level; the string upload_session_id is not followed.
    for (const Case& c : {
             Case{R"({".tag":"path","path":{".tag":"not_found"}})", "path/not_found"},
             Case{R"({".tag":"path_lookup","path_lookup":{".tag":"malformed_path","malformed_path":null}})", "path_lookup/malformed_path"},
             // An upload's write failure is a struct around the write error.
             Case{R"({".tag":"path","path":{"reason":{".tag":"conflict","conflict":{".tag":"file"}},"upload_session_id":"x"}})", "path/conflict/file"},
             // ... whose fields sit beside its tag, as the service sends them.
             Case{R"({".tag":"path","reason":{".tag":"conflict","conflict":{".tag":"file"}},"upload_session_id":"x"})", "path/conflict/file"},
             Case{R"({".tag":"reset"})", "reset"},
         })
        EXPECT_EQ(dropbox_wire::tagPath(json::parse(c.error)), c.tags) << c.error;
}

TEST(DropboxWireTest, ErrorsOfAnswers) {
    HttpResponse limited;
    limited.status = 429;
    limited.body = R"({"error_summary":"too_many_requests/..","error":{"reason":{".tag":"too_many_requests"},"retry_after":4}})";
    EXPECT_EQ(dropbox_wire::errorOf(limited).retryAfter, 4.0);   // from the body when no header
    // The same response again: the header's 9 wins over the body's 4. The key is lower case, as
    // the transport stores header names.
    limited.headers["retry-after"] = "9";
    EXPECT_EQ(dropbox_wire::errorOf(limited).retryAfter, 9.0);

    HttpResponse conflict;
    conflict.status = 409;
    conflict.body = R"({"error_summary":"path/conflict/folder/...","error":{".tag":"path","path":{".tag":"conflict","conflict":{".tag":"folder"}}}})";
    const auto e = dropbox_wire::errorOf(conflict);
    EXPECT_EQ(e.kind, DbxError::Route);
    EXPECT_EQ(e.routeTag, "path/conflict/folder");
    // A shorter tag path matches the errors beneath it.
    EXPECT_TRUE(e.isRouteError("path/conflict"));

    HttpResponse dropped;
    dropped.transportFailed = true;
    dropped.transportError = "Connection reset";
    EXPECT_EQ(dropbox_wire::errorOf(dropped).kind, DbxError::Transport);
}

}  // namespace
}  // namespace platform
