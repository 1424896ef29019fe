#include "platform/foundation/regex.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

Regex compile(std::u16string_view pattern, bool caseInsensitive = false) {
    auto r = Regex::make(pattern, caseInsensitive);
    EXPECT_TRUE(r.ok());
    return *r;
}

TEST(Regex, GroupRangesCountUtf16UnitsOverNonBmpText) {
    // "😀" is two code units, so "@due" starts at 3.
    const std::u16string text = u"😀 @due(2024-01-02) 𝒳 @tag";
    Regex tag = compile(u"@(\\w+)(?:\\((.*?)\\))?");
    EXPECT_EQ(tag.groupCount(), 2u);
    auto matches = tag.all(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range(), (Range{3, 16}));
    EXPECT_EQ(matches[0].group(1), (Range{4, 3}));
    EXPECT_EQ(matches[0].group(2), (Range{8, 10}));
    EXPECT_EQ(matches[1].range(), (Range{23, 4}));
    EXPECT_EQ(matches[1].group(2), (Range{kNotFound, 0}));   // took no part
    EXPECT_EQ(matches[1].group(7), (Range{kNotFound, 0}));   // no such group
}

TEST(Regex, RegionsAndAnchoringBounds) {
    const std::u16string text = u"𝒳@a @b";
    Regex tag = compile(u"@\\w");
    auto second = tag.search(text, Range{4, 3});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->range(), (Range{5, 2}));
    EXPECT_FALSE(tag.search(text, Range{0, 3}));   // the match would end past the region

    Regex anchored = compile(u"^@b$");
    EXPECT_TRUE(anchored.search(text, Range{5, 2}, true));
    EXPECT_FALSE(anchored.search(text, Range{5, 2}, false));
    EXPECT_FALSE(anchored.search(text));

    // Regions reaching past the text are clamped.
    EXPECT_TRUE(tag.search(text, Range{4, 100}));
    EXPECT_FALSE(tag.search(text, Range{100, 5}));

    // Searching from a position keeps what lies before it in view.
    Regex notAfterSpace = compile(u"(?<! )@\\w");
    EXPECT_FALSE(notAfterSpace.searchFrom(text, 4));
    ASSERT_TRUE(notAfterSpace.searchFrom(text, 0));
    EXPECT_EQ(notAfterSpace.searchFrom(text, 0)->range(), (Range{2, 2}));
    EXPECT_FALSE(tag.searchFrom(text, 100));
}

TEST(Regex, WholeMatchCaseAndEmptyMatches) {
    Regex digits = compile(u"\\d+");
    EXPECT_TRUE(digits.matchesWhole(u"123"));
    EXPECT_FALSE(digits.matchesWhole(u"123a"));
    EXPECT_TRUE(compile(u"äb", true).matchesWhole(u"ÄB"));
    EXPECT_FALSE(compile(u"äb").matchesWhole(u"ÄB"));
    EXPECT_EQ(compile(u"x*").all(u"a😀").size(), 3u);   // empty matches at 0, 1 and 3
}

TEST(Regex, InvalidPatternIsAnError) {
    auto r = Regex::make(u"(unclosed");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().domain, "NSCocoaErrorDomain");
    EXPECT_EQ(r.error().code, 2048);
}

}  // namespace
}  // namespace platform
