/*
 * Pins exact results for the text helpers, from UTF conversion, folding and ordering to text
 * boundaries, number parsing and percent coding. Most tests feed fixed inputs to one function or a
 * related pair, and the table tests print the failing input through utf8, so a fault there also
 * spoils their messages. Offsets and lengths count UTF-16 units, which makes a character outside
 * the BMP two wide. The tests share no state and can run in any order.
 */
#include "platform/foundation/text.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Text, AppendingUTF8WritesWhatTheWholeConversionWritesAfterWhatIsThere) {
    // ASCII only, a wide character at the start, in the middle and last, a pair split by the end, lone halves,
    // and a text longer than the encoder's buffer with wide characters past it.
    const std::u16string texts[] = {u"", u"plain", u"\u00e9t\u00e9", u"a\u20acb", u"ab\U0001F600", u"a\xD800z",
                                    u"\xDC00", u"x\xD83D", std::u16string(600, u'\u00e9') + u"\U0001F600"};
    for (const std::u16string& text : texts) {
        std::string out = "before ";
        appendUTF8(out, text);
        EXPECT_EQ(out, "before " + utf8(text)) << utf8(text);
    }
}

TEST(Text, Utf8ConversionsKeepNonBmpAndRejectOrReplaceBadBytes) {
    const std::u16string text = u"a😀é";
    EXPECT_EQ(utf8(text), "a\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(u16(utf8(text)), text);
    // The literal is split because a hex escape takes in every hex digit that follows, so \xFFb
    // would be one escape too large for a char.
    EXPECT_EQ(u16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");

    auto strict = [](std::string_view bytes) {
        return u16Strict(BytesView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    };
    EXPECT_EQ(strict("ok \xC3\xA9"), std::u16string(u"ok é"));
    // In turn an overlong NUL, an encoded surrogate, a three-byte sequence cut after two bytes,
    // and a byte that UTF-8 never uses. Where u16 replaces that last one with U+FFFD, the strict
    // form gives no result.
    for (std::string_view bad : {"\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "\xFF"}) EXPECT_FALSE(strict(bad)) << bad;
}

TEST(Text, CaseMappingIsRootLocaleAndFull) {
    // Full mapping can change the length, so offsets do not carry over: six letters become seven
    // here, and İ below lowers to two units.
    EXPECT_EQ(upper(u"Straße"), u"STRASSE");
    EXPECT_EQ(lower(u"İI"), u"i\u0307i");   // not the Turkish dotless i
    EXPECT_EQ(nfc(u"e\u0301"), u"é");
}

TEST(Text, FoldCDWithAndWithoutWidth) {
    struct Case { std::u16string in; bool width; std::u16string out; };
    // Folding drops accents as well as case, so É gives e. Only with width set do full-width
    // letters turn into ASCII and half-width katakana into the full-width form.
    const Case cases[] = {
        {u"HeLLo", false, u"hello"},
        {u"Café ÉCOLE", false, u"cafe ecole"},
        {u"Straße", false, u"strasse"},
        {u"ᾀ", false, u"αι"},            // the iota subscript folds to a full iota
        {u"😀Ä", false, u"😀a"},
        {u"ＡＢＣ", false, u"ａｂｃ"},       // full-width letters only fold case
        {u"ＡＢＣ", true, u"abc"},
        {u"ｶﾞ", false, u"ｶﾞ"},
        {u"ｶﾞ", true, u"カ"},             // the voiced mark becomes a combining one and goes
    };
    for (const Case& c : cases) EXPECT_EQ(foldCD(c.in, c.width), c.out) << utf8(c.in) << " width " << c.width;
}

TEST(Text, LocalizedCaseInsensitiveOrderIgnoresCaseButNotLetters) {
    EXPECT_EQ(compareLocalizedCaseInsensitive(u"File", u"file"), 0);
    // By plain unit values Z (0x5A) would come before a (0x61).
    EXPECT_LT(compareLocalizedCaseInsensitive(u"apple", u"Zebra"), 0) << "not capitals first";
    EXPECT_GT(compareLocalizedCaseInsensitive(u"Zebra", u"apple"), 0);
    EXPECT_LT(compareLocalizedCaseInsensitive(u"e", u"\u00e9"), 0);
}

TEST(Text, CompareOrders) {
    struct Case { std::u16string a, b; int standard, caseNumeric; };
    // A run of digits counts as a number: 2 is below 10 although the digit 1 sorts before 2, and
    // 01 equals 1. Results are compared exactly, so the functions must return -1, 0 or 1, not just
    // a value of the right sign.
    const Case cases[] = {
        {u"a1", u"A2", -1, -1},
        {u"A2", u"a10", -1, -1},
        {u"File", u"file", 0, 0},
        {u"e", u"é", -1, -1},
        {u"a01", u"a1", 0, 0},
        {u"b", u"a10", 1, 1},
        {u"x", u"xy", -1, -1},
        {u"Zebra", u"apple", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareStandard(c.a, c.b), c.standard) << utf8(c.a) << " vs " << utf8(c.b);
        EXPECT_EQ(compareStandard(c.b, c.a), -c.standard) << utf8(c.b) << " vs " << utf8(c.a);
        EXPECT_EQ(compareCaseInsensitiveNumeric(c.a, c.b), c.caseNumeric) << utf8(c.a) << " vs " << utf8(c.b);
        EXPECT_EQ(compareCaseInsensitiveNumeric(c.b, c.a), -c.caseNumeric) << utf8(c.b) << " vs " << utf8(c.a);
    }
}

TEST(Text, CharacterClasses) {
    EXPECT_TRUE(isWhitespace(U'\t') && isWhitespace(U'\n') && isWhitespace(0x00A0) && isWhitespace(0x2028));
    // Vertical tab and U+0085 are not whitespace here, yet trimWhitespaceAndNewlines strips both,
    // so the two do not use the same set.
    EXPECT_FALSE(isWhitespace(0x000B) || isWhitespace(0x0085) || isWhitespace(U'a'));
    EXPECT_TRUE(isAlphanumeric(U'é') && isAlphanumeric(0x0301) && isAlphanumeric(U'٣') && isAlphanumeric(0x1D400));
    EXPECT_FALSE(isAlphanumeric(U'_') || isAlphanumeric(U'😀'));
    EXPECT_TRUE(isPunctuation(U'\'') && isPunctuation(U'“') && !isPunctuation(U'+'));
    // U+200B is a format character by its Unicode category, and isControl takes it along with the
    // true controls.
    EXPECT_TRUE(isControl(0x0007) && isControl(0x200B) && !isControl(U' '));
    EXPECT_TRUE(isUnassigned(0x0378) && !isUnassigned(U'a'));
    EXPECT_EQ(codePointAt(u"a😀", 1), U'😀');
    EXPECT_EQ(codePointAt(u"a😀", 2), char32_t(0xDE00));   // a trail surrogate on its own
}

TEST(Text, GraphemesNeverSplitSurrogatesOrClusters) {
    // a, 😀 (2 units), e + combining acute, 🇩🇪 (4 units), b
    const std::u16string text = u"a😀e\u0301🇩🇪b";
    const std::vector<size_t> boundaries = {0, 1, 3, 5, 9, 10};
    for (size_t k = 0; k + 1 < boundaries.size(); ++k) {
        EXPECT_EQ(nextGrapheme(text, boundaries[k]), boundaries[k + 1]);
        EXPECT_EQ(previousGrapheme(text, boundaries[k + 1]), boundaries[k]);
    }
    EXPECT_EQ(nextGrapheme(text, 2), 3u);       // from inside the pair
    EXPECT_EQ(previousGrapheme(text, 2), 1u);
    EXPECT_EQ(previousGrapheme(text, 7), 5u);   // inside the flag
    EXPECT_EQ(nextGrapheme(text, 10), 10u);
    // An offset past the end is taken as the end, so going back from 99 gives 9, the start of b.
    EXPECT_EQ(nextGrapheme(text, 99), 10u);
    EXPECT_EQ(previousGrapheme(text, 0), 0u);
    EXPECT_EQ(previousGrapheme(text, 99), 9u);
}

TEST(Text, WordBoundaries) {
    const std::u16string text = u"hello, wörld 😀x";
    EXPECT_EQ(nextWordBoundary(text, 0), 5u);
    EXPECT_EQ(nextWordBoundary(text, 5), 6u);
    EXPECT_EQ(nextWordBoundary(text, 7), 12u);
    EXPECT_EQ(previousWordBoundary(text, 10), 7u);
    EXPECT_EQ(previousWordBoundary(text, 0), 0u);
    EXPECT_EQ(nextWordBoundary(text, text.size()), text.size());
}

TEST(Text, ParagraphRangesWithEveryTerminator) {
    struct Case { std::u16string text; std::vector<Range> ranges; };
    // Each range is a start and a length, and a terminator belongs to the paragraph it ends. CR LF
    // counts as one, so \r\r\n\n splits into lengths 1, 2 and 1. U+2028 breaks a line but not a
    // paragraph, and a final terminator opens no empty paragraph after it.
    const Case cases[] = {
        {u"", {}},
        {u"abc", {{0, 3}}},
        {u"a\nb", {{0, 2}, {2, 1}}},
        {u"a\rb", {{0, 2}, {2, 1}}},
        {u"a\r\nb", {{0, 3}, {3, 1}}},
        {u"a\u0085b", {{0, 2}, {2, 1}}},
        {u"a\u2029b", {{0, 2}, {2, 1}}},
        {u"a\u2028b", {{0, 3}}},
        {u"a\n", {{0, 2}}},
        {u"\n\n", {{0, 1}, {1, 1}}},
        {u"\r\r\n\n", {{0, 1}, {1, 2}, {3, 1}}},
        {u"😀\n😀", {{0, 3}, {3, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(paragraphRanges(c.text), c.ranges) << utf8(c.text);
}

TEST(Text, TrimWhitespaceAndNewlines) {
    EXPECT_EQ(trimWhitespaceAndNewlines(u"\u00A0\t x y\n\u2029\u000B\u0085"), u"x y");
    EXPECT_EQ(trimWhitespaceAndNewlines(u" \n "), u"");
    EXPECT_EQ(trimWhitespaceAndNewlines(u" 😀 "), u"😀");
}

TEST(Text, ParseDecimalDot) {
    struct Case { std::u16string text; std::optional<double> value; };
    // The whole text must be the number, so 2015-05-12 does not yield 2015. Digits on one side of
    // the dot are enough, but a lone dot or sign is not.
    const Case cases[] = {
        {u"12", 12},      {u"-3.5", -3.5},    {u"+2", 2},         {u".5", 0.5},   {u"5.", 5},
        {u"007", 7},      {u"", std::nullopt}, {u".", std::nullopt}, {u"-", std::nullopt},
        {u"1,5", std::nullopt}, {u"1,000", std::nullopt}, {u" 1", std::nullopt}, {u"1 ", std::nullopt},
        {u"1e3", std::nullopt}, {u"1.2.3", std::nullopt}, {u"inf", std::nullopt}, {u"0x10", std::nullopt},
        {u"2015-05-12", std::nullopt}, {u"١٢", std::nullopt}, {u"--1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDecimalDot(c.text), c.value) << utf8(c.text);
}

TEST(Text, PercentCoding) {
    EXPECT_EQ(percentDecode(u"a%20b+c"), std::u16string(u"a b+c"));
    EXPECT_EQ(percentDecode(u"%E2%82%ac und ü"), std::u16string(u"€ und ü"));
    // %FF and %E2%82 are well-formed escapes, but their bytes are not valid UTF-8, so the whole
    // decoding fails.
    for (std::u16string bad : {u"%zz", u"%4", u"abc%", u"%FF", u"%E2%82"}) EXPECT_FALSE(percentDecode(bad)) << utf8(bad);
    EXPECT_EQ(percentEncodeQueryAllowed(u"a b&c=€#/?😀"), u"a%20b&c=%E2%82%AC%23/?%F0%9F%98%80");
    // The percent sign must itself be escaped, or decoding would meet %y and fail.
    EXPECT_EQ(percentDecode(percentEncodeQueryAllowed(u"x%y 😀")), std::u16string(u"x%y 😀"));
}

}  // namespace
}  // namespace platform
