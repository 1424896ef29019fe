/*
 * Checks the matching side of DiffMatchPatch against known answers: first the bit masks, then the
 * bitap search, then match_main on top of it. Results are start positions in the text, or nullopt
 * for no match. The expectations fit a score of errors / pattern length + distance from loc /
 * Match_Distance, accepted up to Match_Threshold.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"

namespace textdiff {
namespace {

TEST(MatchAlphabet, BitsOfEachCharacter) {
    EXPECT_EQ(DiffMatchPatch::match_alphabet(u"abc"),
              (std::unordered_map<char16_t, std::uint64_t>{{u'a', 4}, {u'b', 2}, {u'c', 1}}));
    // A mask has one bit for each place its character holds, the last place being bit 0: a is at
    // 0, 3 and 5 of six, so 32 + 4 + 1 = 37.
    EXPECT_EQ(DiffMatchPatch::match_alphabet(u"abcaba"),
              (std::unordered_map<char16_t, std::uint64_t>{{u'a', 37}, {u'b', 18}, {u'c', 8}}));
}

struct BitapCase {
    const char* name;
    double threshold;
    int distance;
    std::u16string text, pattern;
    std::size_t loc;
    std::optional<std::size_t> expected;
};

TEST(MatchBitap, KnownResults) {
    // In the threshold rows efxyhi fits at 4 with two errors: 2/6 + 3/100 is about 0.36, under 0.4
    // but over 0.3. In the distance rows 24/10 rules out an exact match that 24/1000 lets through.
    const std::vector<BitapCase> cases = {
        {"exact match", 0.5, 100, u"abcdefghijk", u"fgh", 5, 5},
        {"exact match away", 0.5, 100, u"abcdefghijk", u"fgh", 0, 5},
        {"fuzzy 1", 0.5, 100, u"abcdefghijk", u"efxhi", 0, 4},
        {"fuzzy 2", 0.5, 100, u"abcdefghijk", u"cdefxyhijk", 5, 2},
        {"fuzzy none", 0.5, 100, u"abcdefghijk", u"bxy", 1, std::nullopt},
        {"overflow", 0.5, 100, u"123456789xx0", u"3456789x0", 2, 2},
        {"before start", 0.5, 100, u"abcdef", u"xxabc", 4, 0},
        {"beyond end", 0.5, 100, u"abcdef", u"defyy", 4, 3},
        {"oversized pattern", 0.5, 100, u"abcdef", u"xabcdefy", 0, 0},
        {"threshold 0.4", 0.4, 100, u"abcdefghijk", u"efxyhi", 1, 4},
        {"threshold 0.3", 0.3, 100, u"abcdefghijk", u"efxyhi", 1, std::nullopt},
        {"threshold 0.0", 0.0, 100, u"abcdefghijk", u"bcdef", 1, 1},
        {"multiple select 1", 0.5, 100, u"abcdexyzabcde", u"abccde", 3, 0},
        {"multiple select 2", 0.5, 100, u"abcdexyzabcde", u"abccde", 5, 8},
        {"strict distance", 0.5, 10, u"abcdefghijklmnopqrstuvwxyz", u"abcdefg", 24, std::nullopt},
        {"strict distance 2", 0.5, 10, u"abcdefghijklmnopqrstuvwxyz", u"abcdxxefg", 1, 0},
        {"loose distance", 0.5, 1000, u"abcdefghijklmnopqrstuvwxyz", u"abcdefg", 24, 0},
    };
    for (const BitapCase& c : cases) {
        // A fresh object for each row keeps one row's settings out of the next.
        DiffMatchPatch dmp;
        dmp.Match_Threshold = c.threshold;
        dmp.Match_Distance = c.distance;
        EXPECT_EQ(dmp.match_bitap(c.text, c.pattern, c.loc), c.expected) << c.name;
    }
}

TEST(MatchBitap, PatternLongerThanMaxBitsIsRefused) {
    DiffMatchPatch dmp;
    EXPECT_THROW((void)dmp.match_bitap(u"abc", std::u16string(33, u'a'), 0), std::length_error);
}

TEST(MatchMain, KnownResults) {
    DiffMatchPatch dmp;
    EXPECT_EQ(dmp.match_main(u"abcdef", u"abcdef", 1000), 0u);  // shortcut
    EXPECT_EQ(dmp.match_main(u"", u"abcdef", 1), std::nullopt);
    EXPECT_EQ(dmp.match_main(u"abcdef", u"", 3), 3u);
    EXPECT_EQ(dmp.match_main(u"abcdef", u"de", 3), 3u);
    EXPECT_EQ(dmp.match_main(u"abcdef", u"defy", 4), 3u);  // beyond the end
    EXPECT_EQ(dmp.match_main(u"abcdef", u"abcdefy", 0), 0u);  // oversized pattern
    // The object is shared, so the looser threshold is set last and holds only for the check
    // below.
    dmp.Match_Threshold = 0.7;
    EXPECT_EQ(dmp.match_main(u"I am the very model of a modern major general.", u" that berry ", 5), 4u);
}

TEST(MatchMain, FindsFuzzyMatchFarIntoALongText) {
    // Near loc in a long text; too far from loc, even an exact match is none.
    std::u16string text(1'000'000, u'.');
    text.replace(700'000, 11, u"hello world");
    DiffMatchPatch dmp;
    EXPECT_EQ(dmp.match_main(text, u"hello wxrld", 700'010), 700'000u);
    // With the usual defaults, distance 1000 and threshold 0.5, being 400 away scores 0.4 and
    // still matches.
    EXPECT_EQ(dmp.match_main(text, u"hello world", 699'600), 700'000u);
    EXPECT_EQ(dmp.match_main(text, u"hello world", 0), std::nullopt);
}

}  // namespace
}  // namespace textdiff
