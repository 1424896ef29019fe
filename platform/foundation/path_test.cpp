/*
 * Pins down the path functions with literal inputs and results, needing no files or platform
 * context. A table runs each input through the four splitting functions, and the other tests cover
 * joining, extensions, standardizing and containment, mostly at edges such as the root, empty
 * strings and doubled slashes.
 */
#include "platform/foundation/path.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PathTest, ComponentOperations) {
    struct Case {
        const char* in;
        const char* last;
        const char* parent;
        const char* ext;
        const char* stem;
    };
    // Each row gives the input, then its last component, parent, extension and the path without
    // extension. Hidden names, a final dot and a dot in a folder name are the cases where a plain
    // search for the last "." would go wrong.
    const Case cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "/tmp", "tiff", "/tmp/scratch"},
        {"/tmp/lock/", "lock", "/tmp", "", "/tmp/lock"},
        {"/tmp", "tmp", "/", "", "/tmp"},
        {"/", "/", "/", "", "/"},
        {"scratch.tiff", "scratch.tiff", "", "tiff", "scratch"},
        {".txt", ".txt", "", "", ".txt"},
        {"/a/.hidden.md", ".hidden.md", "/a", "md", "/a/.hidden"},
        {"a.", "a.", "", "", "a."},
        {"a..b", "a..b", "", "b", "a."},
        {"/x.d/y", "y", "/x.d", "", "/x.d/y"},
        {"//a//b.c", "b.c", "/a", "c", "/a/b"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // Names the input in a failure message, since every row shares the same four checks.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(path::lastComponent(c.in), c.last);
        EXPECT_EQ(path::deletingLastComponent(c.in), c.parent);
        EXPECT_EQ(path::extension(c.in), c.ext);
        EXPECT_EQ(path::deletingExtension(c.in), c.stem);
    }
}

TEST(PathTest, AppendAndExtensions) {
    EXPECT_EQ(path::append("/a", "b"), "/a/b");
    EXPECT_EQ(path::append("/a/", "/b/"), "/a/b");
    EXPECT_EQ(path::append("/", "b"), "/b");
    EXPECT_EQ(path::append("", "b"), "b");
    EXPECT_EQ(path::append("a", ""), "a");
    EXPECT_EQ(path::append("a//b", "c//d"), "a/b/c/d");
    EXPECT_EQ(path::appendingExtension("/tmp/a.old", "txt"), "/tmp/a.old.txt");
    // The trailing slash goes first, so the extension joins the name instead of forming
    // "/tmp/.txt".
    EXPECT_EQ(path::appendingExtension("/tmp/", "txt"), "/tmp.txt");
    EXPECT_EQ(path::appendingExtension("a", ""), "a");
    EXPECT_EQ(path::components("/a//b/"), (std::vector<std::string>{"/", "a", "b"}));
    EXPECT_EQ(path::components("a/b"), (std::vector<std::string>{"a", "b"}));
}

TEST(PathTest, StandardizedAndWithin) {
    EXPECT_EQ(path::standardized("/a/./b/../c//d/"), "/a/c/d");
    // An absolute path cannot climb above its root, whereas the relative one below keeps the ".."
    // it cannot resolve.
    EXPECT_EQ(path::standardized("/../a"), "/a");
    EXPECT_EQ(path::standardized("a/../../b"), "../b");
    EXPECT_EQ(path::standardized("/"), "/");

    EXPECT_TRUE(path::isWithin("/docs", "/docs"));
    EXPECT_TRUE(path::isWithin("/docs/", "/docs/a/b"));
    EXPECT_FALSE(path::isWithin("/docs", "/docs2/a"));   // a name prefix is not containment
    // Standardizes to "/etc/passwd" before the comparison, so the matching start of the raw text
    // does not count.
    EXPECT_FALSE(path::isWithin("/docs", "/docs/../etc/passwd"));
    EXPECT_TRUE(path::isWithin("/", "/anything"));
    EXPECT_FALSE(path::isWithin("/docs/a", "/docs"));
}

}  // namespace
}  // namespace platform
