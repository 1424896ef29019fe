/*
 * Checks in one table how dropped text and links turn into drop items: the text first, a link
 * equal to the text left out, empty text giving no item.
 */
#include "platform/host/qt/drop_mapping.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DropMappingTest, TextComesFirstAndALinkOfferedAsTextToo) {
    // The type names are spelled out rather than taken from the constants, so a change to either
    // constant fails here.
    const std::string text = "public.utf8-plain-text", url = "public.url";
    struct Case {
        const char* name;
        std::optional<std::u16string> plain;
        std::vector<std::u16string> uris;
        std::vector<DropItem> expected;
    } cases[] = {
        {"text", u"- task\n\tnote", {}, {{text, u"- task\n\tnote"}}},
        {"link from a browser", u"https://example.com/a", {u"https://example.com/a"}, {{text, u"https://example.com/a"}}},
        {"files", std::nullopt, {u"file:///home/u/a.txt", u"file:///home/u/b.txt"},
         {{url, u"file:///home/u/a.txt"}, {url, u"file:///home/u/b.txt"}}},
        {"text and another link", u"see", {u"https://example.com/"}, {{text, u"see"}, {url, u"https://example.com/"}}},
        {"empty", u"", {}, {}},
    };
    // The row's name labels a failure.
    for (const Case& c : cases) EXPECT_EQ(c.expected, dropItemsFromDesktop(c.plain, c.uris)) << c.name;
}

}  // namespace
}  // namespace platform
