/*
 * Checks the tag syntax and the operations on a tag against hand-made tables and against the
 * regular expressions themselves. Two helpers print what the UTF-16 and the byte parser find in
 * one notation, "[name|value]" per tag, so one expected string serves both. The agreement test
 * feeds them every short text over a small alphabet, then longer random ones.
 */
#include "model/tag.hpp"

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "platform/foundation/date.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/regex.hpp"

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

// The same read from the text kept a byte a character, where it can be.
std::optional<std::string> parsedAsBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        // A character above U+00FF has no one-byte form; the callers then skip the byte
        // comparison, as for the case with U+3000.
        if (c > 0xFF) return std::nullopt;
        bytes += static_cast<char>(c);
    }
    std::string out;
    const auto widened = [](std::string_view part) {
        std::u16string wide;
        // Through unsigned char, because a signed char of byte 0xE9 would widen to U+FFE9 instead
        // of U+00E9.
        for (char c : part) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        return platform::utf8(wide);
    };
    for (auto tag = Tag::nextInBytes(bytes, 0); tag; tag = Tag::nextInBytes(bytes, tag->end))
        out += "[" + widened(tag->name) + "|" + widened(tag->value) + "]";
    return out;
}

// A name ends only at white space or "(", so "@done@today" is one tag. A value needs a closing
// parenthesis and at least one character: "@due(open" and "@due()" both give an empty value.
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
        {u"caf\u00E9 @caf\u00E9(cr\u00E8me)\u00A0@nbsp\u0085@nel", "[caf\u00E9|cr\u00E8me][nbsp|][nel|]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsed(c.text), c.tags) << platform::utf8(c.text);
        if (const auto bytes = parsedAsBytes(c.text)) {
            EXPECT_EQ(*bytes, c.tags) << platform::utf8(c.text) << " (as bytes)";
        }
    }
}

// A run includes the blank before its first tag: in "w @a w @b @c" it starts at 6 and covers the 6
// units to the end. Empty parentheses may belong to a run, but an unclosed one as in "@b(" leaves
// no run, even after a complete "@a()".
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
    // In the whole text this "@" follows a letter and starts no tag; the range cuts the letter
    // off.
    EXPECT_EQ(Tag::parseTrailingTagsRangeInString(u"x@done", Range{1, 5}), (Range{1, 5}));
}

// The tags and trailing runs read by hand are those the patterns find: over
// every short text of characters that matter to them, with ranges, and over
// longer random ones.
TEST(TagParsing, AgreesWithThePatterns) {
    const platform::Regex tagPattern = platform::Regex::make(TagRegex).value();
    const platform::Regex runPattern = platform::Regex::make(TrailingTagsRegex).value();
    int failures = 0;
    auto check = [&](const std::u16string& text) {
        // Once more than ten failures are counted, the remaining texts return at once, so a broken
        // parser does not flood the output.
        if (failures > 10) return;
        std::string expected;
        // Both patterns need an "@", so a text without one is expected to give nothing and the
        // search is spared.
        if (text.find(u'@') != std::u16string::npos)
            for (const platform::Match& m : tagPattern.all(text)) {
                auto group = [&](std::size_t g) {
                    const Range r = m.group(g);
                    return r.location == kNotFound ? std::u16string() : text.substr(r.location, r.length);
                };
                expected += "[" + platform::utf8(group(1)) + "|" + platform::utf8(group(2)) + "]";
            }
        if (parsed(text) != expected) {
            ++failures;
            ADD_FAILURE() << "tags of \"" << platform::utf8(text) << "\": " << parsed(text) << " not " << expected;
        }
        if (const auto bytes = parsedAsBytes(text); bytes && *bytes != expected) {
            ++failures;
            ADD_FAILURE() << "tags of \"" << platform::utf8(text) << "\" as bytes: " << *bytes << " not " << expected;
        }
        const auto size = static_cast<std::int64_t>(text.size());
        // The whole text, the text without its first and without its last character, and three
        // units from offset 2. Shortening an empty text gives length -1, which is skipped.
        for (const Range range : {Range{0, size}, Range{1, size - 1}, Range{0, size - 1}, Range{2, 3}}) {
            if (range.location > size || range.length < 0) continue;
            const auto match = text.substr(range.location, range.length).find(u'@') == std::u16string::npos
                                   ? std::nullopt
                                   : runPattern.search(text, range);
            const Range want = match ? match->range() : Range{kNotFound, 0};
            if (Tag::parseTrailingTagsRangeInString(text, range) != want) {
                ++failures;
                ADD_FAILURE() << "run of \"" << platform::utf8(text) << "\" in {" << range.location << "," << range.length << "}";
            }
        }
    };
    const std::u16string alphabet = u"a@() \t\v\r\n\u2028\u00a0";
    std::u16string text;
    // Depth first over one shared string: a call checks the text, then appends each character in
    // turn and takes it off again. With 11 characters and lengths 0 to 5 that makes 177,156 texts.
    std::function<void()> extend = [&] {
        check(text);
        if (text.size() == 5) return;
        for (char16_t c : alphabet) {
            text.push_back(c);
            extend();
            text.pop_back();
        }
    };
    extend();
    // The fixed seed and the plain remainder give the same 20,000 texts on every run, each 0 to 23
    // characters long.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        text.clear();
        for (std::size_t n = random() % 24; n > 0; --n) text += alphabet[random() % alphabet.size()];
        check(text);
    }
}

TEST(TagCreation, ValidatesNameAndValue) {
    EXPECT_NO_THROW(Tag(u"done", u""));
    EXPECT_NO_THROW(Tag(u"", std::nullopt));
    // Caught by hand because the name and the reason are compared too; FAIL() ends the test if
    // nothing is thrown.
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

// The whole value must be a number: "1,5" gives 0 and not 1, and a date gives 0 and not its year.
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
    // The parts are read in the device's time zone, so a formatter working in another zone could
    // land on a neighbouring day here.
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
    // Null and empty values make different tags, although neither has anything to write in
    // parentheses.
    EXPECT_FALSE(Tag(u"done", u"") == Tag(u"done", std::nullopt));
    EXPECT_EQ(Tag(u"done", std::nullopt), Tag(u"done", std::nullopt));
    EXPECT_EQ(Tag(u"due", u"mon").description(), u"@due(mon)");
    EXPECT_EQ(Tag(u"due", u"").description(), u"@due");
    EXPECT_EQ(Tag(u"due", u"").contentByAddingTag(u"x"), u"x @due");
}

// Only one blank goes with the tag, so "a @done b" keeps the other. In "x @due(mon) @due" the
// first place is passed over because that tag goes on with a value. In "x @done()" the tag ends
// after its name, since the pattern takes no empty value, so "()" stays behind.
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
