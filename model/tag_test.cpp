#include "model/tag.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/date.hpp"
#include "platform/foundation/error.hpp"

namespace model {
namespace {

using platform::kNotFound;
using platform::Range;

std::string parsed(std::u16string_view text) {
    std::string out;
    for (const Tag& tag : Tag::parseTagsInString(text))
        out += "[" + platform::utf8(tag.name()) + "|" + platform::utf8(tag.value().value_or(u"<null>")) + "]";
    return out;
}

TEST(TagParsing, FindsTagsAsThePatternBoundsThem) {
    struct Case { std::u16string text; std::string tags; };
    const Case cases[] = {
        {u"word @done @today", "[done|][today|]"},
        {u"@done at the start", "[done|]"},
        {u"mail@example.com is no tag", ""},
        {u"@done@today", "[done@today|]"},
        {u"x @due(2026-12-15) y", "[due|2026-12-15]"},
        {u"x @due() y", "[due|]"},
        {u"x @due(open y", "[due|]"},
        {u"x @a(1)b", "[a|1]"},
        {u"x @ alone", "[|]"},
        {u"tab\t@t and\u3000@wide", "[t|][wide|]"},
        {u"no at sign", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.tags) << platform::utf8(c.text);
}

TEST(TagParsing, TrailingRunIsTheLongestRunOfTagsReachingTheEnd) {
    struct Case { std::u16string text; Range run; };
    const Case cases[] = {
        {u"word @done @today", {4, 13}},
        {u"word @done word", {kNotFound, 0}},
        {u"w @a w @b @c", {6, 6}},
        {u"@done", {0, 5}},
        {u"x @a() @b(", {kNotFound, 0}},
        {u"x @a() @b", {1, 8}},
        {u"no tags", {kNotFound, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tag::parseTrailingTagsRangeInString(c.text), c.run) << platform::utf8(c.text);
    // Within a range, its start acts as the text's start.
    EXPECT_EQ(Tag::parseTrailingTagsRangeInString(u"\t\t@done", Range{2, 5}), (Range{2, 5}));
    EXPECT_EQ(Tag::parseTrailingTagsRangeInString(u"x@done", Range{1, 5}), (Range{1, 5}));
}

TEST(TagCreation, ValidatesNameAndValue) {
    EXPECT_NO_THROW(Tag(u"done", u""));
    EXPECT_NO_THROW(Tag(u"", std::nullopt));
    try {
        Tag(u"two words", u"");
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), "InvalidTagName");
        EXPECT_EQ(e.reason(), "Invalid tag name: two words");
    }
    try {
        Tag::tagWithName(u"due", u"a)b");
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), "InvalidTagValue");
        EXPECT_EQ(e.reason(), "Invalid tag value: a)b");
    }
    EXPECT_THROW(Tag(u"a(b", u""), platform::Exception);
    EXPECT_EQ(Tag::validateTagValue(u"mon)day"), u"mon");
    EXPECT_EQ(Tag::validateTagValue(u"monday"), u"monday");
}

TEST(TagValue, NumberValueReadsDecimalsWithADot) {
    EXPECT_EQ(Tag(u"priority", u"1.5").numberValue(), 1.5);
    EXPECT_EQ(Tag(u"priority", u"-2").numberValue(), -2);
    EXPECT_EQ(Tag(u"priority", u"1,5").numberValue(), 0);
    EXPECT_EQ(Tag(u"alarm", u"2026-12-15").numberValue(), 0);
    EXPECT_EQ(Tag(u"done", std::nullopt).numberValue(), 0);
}

TEST(TagValue, DateFormatIsFixed) {
    const auto& formatter = Tag::tagDateFormatter();
    auto day = formatter.parse(u"2026-12-15");
    ASSERT_TRUE(day);
    EXPECT_EQ(formatter.string(*day), u"2026-12-15");
    const auto parts = platform::gregorian(*day, platform::TimeZone::device());
    EXPECT_EQ(parts.year, 2026);
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 15);
    EXPECT_FALSE(formatter.parse(u"15.12.2026"));
}

TEST(TagIdentity, EqualityAndHashFollowTheWrittenForm) {
    const auto a = Tag::parseTagsInString(u"@done(1)");
    const auto b = Tag::parseTagsInString(u"x @done(1)");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[0].hash(), b[0].hash());
    EXPECT_FALSE(Tag(u"done", u"") == a[0]);
    EXPECT_FALSE(Tag(u"done", u"") == Tag(u"done", std::nullopt));
    EXPECT_EQ(Tag(u"done", std::nullopt), Tag(u"done", std::nullopt));
    EXPECT_EQ(Tag(u"due", u"mon").description(), u"@due(mon)");
    EXPECT_EQ(Tag(u"due", u"").description(), u"@due");
    EXPECT_EQ(Tag(u"due", u"").contentByAddingTag(u"x"), u"x @due");
}

TEST(TagRemoval, RemovesOnlyWhereTheTextStandsAsThatTag) {
    struct Case { std::u16string content; Tag tag; std::optional<std::u16string> result; };
    const Case cases[] = {
        {u"word @done", Tag(u"done", u""), u"word"},
        {u"@done word", Tag(u"done", u""), u"word"},
        {u"@done", Tag(u"done", u""), u""},
        {u"word@done", Tag(u"done", u""), std::nullopt},
        {u"a @done b", Tag(u"done", u""), u"a b"},
        {u"x @due(mon) @due", Tag(u"due", u""), u"x @due(mon)"},
        {u"x @due(mon)", Tag(u"due", u""), std::nullopt},
        {u"x @due(mon) y", Tag(u"due", u"mon"), u"x y"},
        {u"x @done@today", Tag(u"done", u""), std::nullopt},
        {u"x @doneness", Tag(u"done", u""), std::nullopt},
        {u"x,@done", Tag(u"done", u""), std::nullopt},
        {u"x @done()", Tag(u"done", u""), u"x()"},
        {u"nothing here", Tag(u"done", u""), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tag.contentByRemovingTag(c.content), c.result) << platform::utf8(c.content);
}

}  // namespace
}  // namespace model
