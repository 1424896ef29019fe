/*
 * Checks URL parsing by reading single parts back from sample URLs, then the path decoding that
 * rests on them. File URLs are also sent round: built from a path, parsed again from their text
 * and compared with the path they began with.
 */
#include "platform/foundation/url.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Strings = std::vector<std::string>;

TEST(Url, ParsesPartsAndDecodesThePath) {
    auto url = Url::parse("rellumo://open/Folder%20A/f%C3%BCr.txt?append=hi%20there&x=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "rellumo");
    EXPECT_EQ(url->host, "open");
    EXPECT_EQ(url->rawQuery, "append=hi%20there&x=1");
    EXPECT_EQ(url->path(), "/Folder A/für.txt");
    EXPECT_EQ(url->pathComponents(), (Strings{"/", "Folder A", "für.txt"}));
    EXPECT_EQ(url->lastPathComponent(), "für.txt");
    EXPECT_FALSE(url->isFile());

    auto full = Url::parse("https://me@example.com:8080/a/b/?q=1#frag");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->host, "example.com");
    EXPECT_EQ(full->port, 8080);
    EXPECT_EQ(full->fragment, "frag");
    // The written path is "/a/b/"; path() drops the trailing slash, while absoluteString keeps it.
    EXPECT_EQ(full->path(), "/a/b");
    EXPECT_EQ(full->absoluteString, "https://me@example.com:8080/a/b/?q=1#frag");

    auto bare = Url::parse("rellumo://new");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "new");
    // No slash follows the host, so the path is empty and not even "/" is listed.
    EXPECT_TRUE(bare->pathComponents().empty());
    EXPECT_EQ(bare->lastPathComponent(), "");
}

TEST(Url, EscapedSlashesAndNulsCannotHideInOneComponent) {
    EXPECT_EQ(Url::parse("x://open/a%2F..%2F..%2Fb")->pathComponents(), (Strings{"/", "a", "..", "..", "b"}));
    // The decoded path would hold a NUL, so path() falls back to the text as written.
    EXPECT_EQ(Url::parse("x://open/a%00.txt")->lastPathComponent(), "a%00.txt");
    EXPECT_EQ(Url::parse("x://open/%FF")->path(), "/%FF");
}

TEST(Url, RejectsWhatAUrlCannotHold) {
    for (std::string_view bad : {"a b", "x://h/%zz", "x://h/%4", "x://h:99999/", "x://h:8a/", "1x://h", "x://h/ü", "x://h/\t"})
        EXPECT_FALSE(Url::parse(bad)) << bad;
}

TEST(Url, FileUrlsEncodeAndDecodeThePath) {
    Url url = Url::file("/tmp/a b#c?%.txt");
    // Left plain, "#" or "?" would end the path when this text is parsed again.
    EXPECT_EQ(url.absoluteString, "file:///tmp/a%20b%23c%3F%25.txt");
    EXPECT_TRUE(url.isFile());
    EXPECT_EQ(url.path(), "/tmp/a b#c?%.txt");
    auto parsed = Url::parse(url.absoluteString);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isFile());
    // Nothing stands between the second and third slash, so the host is empty.
    EXPECT_EQ(parsed->host, "");
    EXPECT_EQ(parsed->path(), "/tmp/a b#c?%.txt");
    EXPECT_TRUE(Url::parse("FILE:///x")->isFile());

    // A name that is not UTF-8 is a file's name all the same: its bytes come back.
    EXPECT_EQ(Url::file("/tmp/Caf\xE9.txt").path(), "/tmp/Caf\xE9.txt");
    EXPECT_EQ(Url::parse("file:///tmp/Caf%E9.txt")->path(), "/tmp/Caf\xE9.txt");
    // Elsewhere such a path is not decoded.
    EXPECT_EQ(Url::parse("rellumo://open/Caf%E9")->path(), "/Caf%E9");
}

}  // namespace
}  // namespace platform
