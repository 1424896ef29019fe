/*
 * Runs the static and configurable diff functions of DiffMatchPatch against tables of inputs and
 * expected diffs, from affix measures and clean-ups up to diff_main itself. Rows build their
 * expected lists with the three short helpers below, and a failed row prints its name or text
 * while the loop goes on to the next. Small inputs are compared edit by edit. For large ones, or
 * where several diffs are equally right, the tests rebuild both texts from the diff instead, as a
 * diff is valid when its equalities and deletions spell the old text and its equalities and
 * insertions the new one. Time matters to the results: a test that expects a minimal diff turns
 * Diff_Timeout off or passes a far deadline.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/testing/test_printers.hpp"

namespace textdiff {
namespace {

using Diffs = std::vector<Diff>;

// Shorthands that keep the tables readable; each takes its text by value and moves it on, so a
// literal is built into a string once.
Diff eq(std::u16string text) { return Diff::equal(std::move(text)); }
Diff ins(std::u16string text) { return Diff::insert(std::move(text)); }
Diff del(std::u16string text) { return Diff::delete_(std::move(text)); }

// A count of zero or less gives an empty text.
std::u16string repeat(const std::u16string& text, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(DiffConstructors, MakeEachOperation) {
    EXPECT_EQ(Diff::diffWithOperationType(Operation::Delete, u"a"), (Diff{Operation::Delete, u"a"}));
    EXPECT_EQ(Diff::equal(u"b").operation, Operation::Equal);
    EXPECT_EQ(Diff::insert(u"c").operation, Operation::Insert);
    EXPECT_EQ(Diff::delete_(u"d").operation, Operation::Delete);
    // The numbers are pinned as well as the names, so reordering or renumbering the enumerators
    // fails here even where code that uses the names would still compile.
    EXPECT_EQ(static_cast<int>(Operation::Delete), 1);
    EXPECT_EQ(static_cast<int>(Operation::Insert), 2);
    EXPECT_EQ(static_cast<int>(Operation::Equal), 3);
}

// One table serves three functions because they are static and share a signature, so a plain
// function pointer can hold each of them.
TEST(DiffAffixes, PrefixSuffixAndOverlap) {
    using Measure = std::size_t (*)(std::u16string_view, std::u16string_view);
    const Measure prefix = DiffMatchPatch::diff_commonPrefix, suffix = DiffMatchPatch::diff_commonSuffix,
                  overlap = DiffMatchPatch::diff_commonOverlap;
    struct Case {
        const char* name;
        Measure measure;
        std::u16string text1, text2;
        std::size_t expected;
    };
    // The overlap rows count a suffix of text1 that is a prefix of text2. In "the longest overlap"
    // the suffix "xx" already fits, but so does "xxabcxx", and the longer one must win, giving 7.
    // The ligature row shows that units are compared as they are, without Unicode normalisation:
    // U+FB01 is one unit and equals neither "f" nor "i".
    const std::vector<Case> cases = {
        {"no common prefix", prefix, u"abc", u"xyz", 0},
        {"a common prefix", prefix, u"1234abcdef", u"1234xyz", 4},
        {"a whole text as prefix", prefix, u"1234", u"1234xyz", 4},
        {"no common suffix", suffix, u"abc", u"xyz", 0},
        {"a common suffix", suffix, u"abcdef1234", u"xyz1234", 4},
        {"a whole text as suffix", suffix, u"1234", u"xyz1234", 4},
        {"overlap with an empty text", overlap, u"", u"abcd", 0},
        {"a whole text overlaps", overlap, u"abc", u"abcd", 3},
        {"no overlap", overlap, u"123456", u"abcd", 0},
        {"an overlap", overlap, u"123456xxx", u"xxxabcd", 3},
        {"the longest overlap", overlap, u"xxxabcxx", u"xxabcxxxd", 7},
        {"a ligature is not its letters", overlap, u"fi", u"\ufb01i", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.measure(c.text1, c.text2), c.expected) << c.name;
}

// The expected fields stand in the order of HalfMatch: before and after the shared part in text1,
// the same for text2, then the shared part.
TEST(DiffHalfMatch, KnownSplits) {
    DiffMatchPatch dmp;
    struct Case {
        std::u16string text1, text2;
        std::optional<HalfMatch> expected;
    };
    // The shared part must reach half the longer text. "12345" and "23" fail since 2 units are
    // less than half of 5, while "23456" passes with exactly 5 of 10. The third and fourth rows
    // hold the same texts swapped, and the two halves swap with them, so the result follows the
    // argument order and not which text is longer.
    const std::vector<Case> cases = {
        {u"1234567890", u"abcdef", std::nullopt},
        {u"12345", u"23", std::nullopt},
        {u"1234567890", u"a345678z", HalfMatch{u"12", u"90", u"a", u"z", u"345678"}},
        {u"a345678z", u"1234567890", HalfMatch{u"a", u"z", u"12", u"90", u"345678"}},
        {u"abc56789z", u"1234567890", HalfMatch{u"abc", u"z", u"1234", u"0", u"56789"}},
        {u"a23456xyz", u"1234567890", HalfMatch{u"a", u"xyz", u"1", u"7890", u"23456"}},
        {u"121231234123451234123121", u"a1234123451234z", HalfMatch{u"12123", u"123121", u"a", u"z", u"1234123451234"}},
        {u"x-=-=-=-=-=-=-=-=-=-=-=-=", u"xx-=-=-=-=-=-=-=", HalfMatch{u"", u"-=-=-=-=-=", u"x", u"", u"x-=-=-=-=-=-=-="}},
        {u"-=-=-=-=-=-=-=-=-=-=-=-=y", u"-=-=-=-=-=-=-=yy", HalfMatch{u"-=-=-=-=-=", u"", u"", u"y", u"-=-=-=-=-=-=-=y"}},
        // Not the optimal diff, but a half match all the same.
        {u"qHilloHelloHew", u"xHelloHeHulloy", HalfMatch{u"qHillo", u"w", u"x", u"Hulloy", u"HelloHe"}},
    };
    // These rows have no name, so text1 identifies the one that failed.
    for (const Case& c : cases) EXPECT_EQ(dmp.diff_halfMatch(c.text1, c.text2), c.expected) << printable(c.text1);

    dmp.Diff_Timeout = 0;  // without a time limit only minimal diffs
    // The same pair as the last row, which did split under the default timeout, so the setting
    // alone makes the difference.
    EXPECT_EQ(dmp.diff_halfMatch(u"qHilloHelloHew", u"xHelloHeHulloy"), std::nullopt);
}

TEST(DiffLinesToChars, CodesLinesAndBack) {
    struct Case {
        const char* name;
        std::u16string text1, text2;
        LinesToChars expected;
    };
    // Both texts share one numbering, handed out in order of first appearance. In the first row
    // text1 makes "alpha" 1 and "beta" 2, so text2, which starts with "beta", becomes 2, 1, 2.
    // Slot 0 of the array stays empty so that a code is directly the index of its line. A line
    // keeps its line end, which is why the blank line "\r\n" is a line of its own, coded once as 3
    // and used twice.
    const std::vector<Case> cases = {
        {"repeated lines", u"alpha\nbeta\nalpha\n", u"beta\nalpha\nbeta\n",
         {u"\x01\x02\x01", u"\x02\x01\x02", {u"", u"alpha\n", u"beta\n"}}},
        {"an empty text and blank lines", u"", u"alpha\r\nbeta\r\n\r\n\r\n",
         {u"", u"\x01\x02\x03\x03", {u"", u"alpha\r\n", u"beta\r\n", u"\r\n"}}},
        {"no line ends", u"a", u"b", {u"\x01", u"\x02", {u"", u"a", u"b"}}},
    };
    for (const Case& c : cases) {
        const LinesToChars result = DiffMatchPatch::diff_linesToChars(c.text1, c.text2);
        EXPECT_EQ(result.chars1, c.expected.chars1) << c.name;
        EXPECT_EQ(result.chars2, c.expected.chars2) << c.name;
        EXPECT_EQ(result.lineArray, c.expected.lineArray) << c.name;
    }

    // The way back is tested on a hand-made diff, independent of the coding above. The texts of
    // the diffs are replaced in place.
    Diffs diffs = {eq(u"\x01\x02\x01"), ins(u"\x02\x01\x02")};
    DiffMatchPatch::diff_charsToLines(diffs, {u"", u"alpha\n", u"beta\n"});
    EXPECT_EQ(diffs, (Diffs{eq(u"alpha\nbeta\nalpha\n"), ins(u"beta\nalpha\nbeta\n")}));
}

// The codes below the surrogates end at 0xD7FF, which is 55295, so 60000 distinct lines force the
// numbering to jump to 0xE000 and go on from there.
TEST(DiffLinesToChars, ManyLinesSkipSurrogatesAndRoundTrip) {
    // More distinct lines than 16-bit codes below the surrogates.
    std::u16string text;
    std::vector<std::u16string> lines;
    for (int i = 1; i <= 60000; ++i) {
        std::u16string line;
        // Decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
        for (char c : std::to_string(i)) line += static_cast<char16_t>(c);
        line += u'\n';
        lines.push_back(line);
        text += line;
    }
    // The lines go in as text2 with an empty text1, because text1 is held to 40000 distinct lines
    // while text2 may use up the codes that are left.
    const LinesToChars result = DiffMatchPatch::diff_linesToChars(u"", text);
    ASSERT_EQ(result.chars2.size(), 60000u);
    // A surrogate among the codes would make the coded text invalid UTF-16.
    for (char16_t code : result.chars2) EXPECT_FALSE(code >= 0xD800 && code < 0xE000) << int(code);
    // A single insertion of all the codes must expand to the whole text again, which also checks
    // that the decoder skips the same gap as the coder.
    Diffs diffs = {ins(result.chars2)};
    DiffMatchPatch::diff_charsToLines(diffs, result.lineArray);
    EXPECT_EQ(diffs[0].text, text);

    // Past the codes there are, the rest of the text is one line.
    std::u16string more = text;
    for (int i = 60001; i <= 70000; ++i) {
        for (char c : std::to_string(i)) more += static_cast<char16_t>(c);
        more += u'\n';
    }
    const LinesToChars capped = DiffMatchPatch::diff_linesToChars(u"", more);
    EXPECT_EQ(capped.chars2.size(), 63487u);
    EXPECT_EQ(capped.chars2.back(), u'\xFFFF');
    diffs = {ins(capped.chars2)};
    DiffMatchPatch::diff_charsToLines(diffs, capped.lineArray);
    EXPECT_EQ(diffs[0].text, more);
}

// Cases of a cleanup: the diffs before and after it.
struct CleanupCase {
    const char* name;
    Diffs input, expected;
};

// Takes a plain function pointer, which fits the static clean-ups only. diff_cleanupEfficiency
// reads Diff_EditCost from its object and so has a loop of its own further down.
void expectCleanedUp(void (*cleanup)(Diffs&), const std::vector<CleanupCase>& cases) {
    for (const CleanupCase& c : cases) {
        // The clean-ups rewrite their argument, so each works on a copy of the constant row.
        Diffs diffs = c.input;
        cleanup(diffs);
        EXPECT_EQ(diffs, c.expected) << c.name;
    }
}

// In each row the input and the expected diff spell the same old and new text; a merge may only
// regroup them. Between two equalities at most one deletion and one insertion remain, the deletion
// first.
TEST(DiffCleanupMerge, KnownResults) {
    // In "prefix and suffix" the deletions join to "adc" against the insertion "abc". The common
    // "a" and "c" become equalities, leaving "d" deleted and "b" inserted. In "slide edit left"
    // the equality "a" before the insertion "ba" equals its end, so the edit moves over it: "ab"
    // is inserted before "ac", and one equality disappears. The "twice" rows need a further pass,
    // as the first slide brings two deletions together. In "empty merge" the deletion "b" is
    // wholly a common suffix and vanishes.
    expectCleanedUp(DiffMatchPatch::diff_cleanupMerge, {
        {"empty", {}, {}},
        {"no change", {eq(u"a"), del(u"b"), ins(u"c")}, {eq(u"a"), del(u"b"), ins(u"c")}},
        {"merge equalities", {eq(u"a"), eq(u"b"), eq(u"c")}, {eq(u"abc")}},
        {"merge deletions", {del(u"a"), del(u"b"), del(u"c")}, {del(u"abc")}},
        {"merge insertions", {ins(u"a"), ins(u"b"), ins(u"c")}, {ins(u"abc")}},
        {"interweave", {del(u"a"), ins(u"b"), del(u"c"), ins(u"d"), eq(u"e"), eq(u"f")}, {del(u"ac"), ins(u"bd"), eq(u"ef")}},
        {"prefix and suffix", {del(u"a"), ins(u"abc"), del(u"dc")}, {eq(u"a"), del(u"d"), ins(u"b"), eq(u"c")}},
        {"prefix and suffix with equalities", {eq(u"x"), del(u"a"), ins(u"abc"), del(u"dc"), eq(u"y")},
         {eq(u"xa"), del(u"d"), ins(u"b"), eq(u"cy")}},
        {"slide edit left", {eq(u"a"), ins(u"ba"), eq(u"c")}, {ins(u"ab"), eq(u"ac")}},
        {"slide edit right", {eq(u"c"), ins(u"ab"), eq(u"a")}, {eq(u"ca"), ins(u"ba")}},
        {"slide edit left twice", {eq(u"a"), del(u"b"), eq(u"c"), del(u"ac"), eq(u"x")}, {del(u"abc"), eq(u"acx")}},
        {"slide edit right twice", {eq(u"x"), del(u"ca"), eq(u"c"), del(u"b"), eq(u"a")}, {eq(u"xca"), del(u"cba")}},
        {"empty merge", {del(u"b"), ins(u"ab"), eq(u"c")}, {ins(u"a"), eq(u"bc")}},
        {"empty equality", {eq(u""), ins(u"a"), eq(u"b")}, {ins(u"a"), eq(u"b")}},
    });
}

TEST(DiffCleanupSemanticLossless, KnownResults) {
    // An edit can slide when the unit it gives up at one end equals the one it takes in at the
    // other. "The c" + "ow and the c" + "at." moves one "c" to the right across both borders and
    // so inserts "cow and the ". Of the possible positions the best boundary wins: in "sentence
    // boundaries" the place after the full stop beats the one after the space. In "hitting the
    // start" the first equality is used up and must be removed, not left empty. With U+00E9
    // counted as a letter, no position is better and the diff stays as it was.
    expectCleanedUp(DiffMatchPatch::diff_cleanupSemanticLossless, {
        {"empty", {}, {}},
        {"blank lines", {eq(u"AAA\r\n\r\nBBB"), ins(u"\r\nDDD\r\n\r\nBBB"), eq(u"\r\nEEE")},
         {eq(u"AAA\r\n\r\n"), ins(u"BBB\r\nDDD\r\n\r\n"), eq(u"BBB\r\nEEE")}},
        {"line boundaries", {eq(u"AAA\r\nBBB"), ins(u" DDD\r\nBBB"), eq(u" EEE")},
         {eq(u"AAA\r\n"), ins(u"BBB DDD\r\n"), eq(u"BBB EEE")}},
        {"word boundaries", {eq(u"The c"), ins(u"ow and the c"), eq(u"at.")},
         {eq(u"The "), ins(u"cow and the "), eq(u"cat.")}},
        {"alphanumeric boundaries", {eq(u"The-c"), ins(u"ow-and-the-c"), eq(u"at.")},
         {eq(u"The-"), ins(u"cow-and-the-"), eq(u"cat.")}},
        {"hitting the start", {eq(u"a"), del(u"a"), eq(u"ax")}, {del(u"a"), eq(u"aax")}},
        {"hitting the end", {eq(u"xa"), del(u"a"), eq(u"a")}, {eq(u"xaa"), del(u"a")}},
        {"sentence boundaries", {eq(u"The xxx. The "), ins(u"zzz. The "), eq(u"yyy.")},
         {eq(u"The xxx."), ins(u" The zzz."), eq(u" The yyy.")}},
        // Letters and spaces of any script count, as the reference counts them.
        {"letters beyond ASCII", {eq(u"The\u00e9c"), ins(u"ow\u00e9and\u00e9the\u00e9c"), eq(u"at.")},
         {eq(u"The\u00e9c"), ins(u"ow\u00e9and\u00e9the\u00e9c"), eq(u"at.")}},
        {"unit separator as a space", {eq(u"The\x1fxxx.\x1fThe\x1f"), ins(u"zzz.\x1fThe\x1f"), eq(u"yyy.")},
         {eq(u"The\x1fxxx."), ins(u"\x1fThe\x1fzzz."), eq(u"\x1fThe\x1fyyy.")}},
    });
}

TEST(DiffCleanupSemantic, KnownResults) {
    // An equality goes when it is no longer than the larger edit on each side of it; its text then
    // joins both the deletion and the insertion, so neither text changes. In "backpass
    // elimination" "cd" first survives, as the deletion "e" after it is shorter. Once "f" is
    // swallowed, the edits there are "ef" and "fg", 2 units each, and "cd" must be looked at
    // again. An overlap is split out when it covers at least half of either edit: "xxx" is 3 of 6,
    // but "xx" only 2 of 5.
    expectCleanedUp(DiffMatchPatch::diff_cleanupSemantic, {
        {"empty", {}, {}},
        {"no elimination", {del(u"ab"), ins(u"cd"), eq(u"12"), del(u"e")}, {del(u"ab"), ins(u"cd"), eq(u"12"), del(u"e")}},
        {"no elimination 2", {del(u"abc"), ins(u"ABC"), eq(u"1234"), del(u"wxyz")},
         {del(u"abc"), ins(u"ABC"), eq(u"1234"), del(u"wxyz")}},
        {"simple elimination", {del(u"a"), eq(u"b"), del(u"c")}, {del(u"abc"), ins(u"b")}},
        {"backpass elimination", {del(u"ab"), eq(u"cd"), del(u"e"), eq(u"f"), ins(u"g")}, {del(u"abcdef"), ins(u"cdfg")}},
        {"multiple eliminations",
         {ins(u"1"), eq(u"A"), del(u"B"), ins(u"2"), eq(u"_"), ins(u"1"), eq(u"A"), del(u"B"), ins(u"2")},
         {del(u"AB_AB"), ins(u"1A2_1A2")}},
        {"word boundaries", {eq(u"The c"), del(u"ow and the c"), eq(u"at.")},
         {eq(u"The "), del(u"cow and the "), eq(u"cat.")}},
        {"no overlap elimination", {del(u"abcxx"), ins(u"xxdef")}, {del(u"abcxx"), ins(u"xxdef")}},
        {"overlap elimination", {del(u"abcxxx"), ins(u"xxxdef")}, {del(u"abc"), eq(u"xxx"), ins(u"def")}},
        {"reverse overlap elimination", {del(u"xxxabc"), ins(u"defxxx")}, {ins(u"def"), eq(u"xxx"), del(u"abc")}},
        {"two overlap eliminations", {del(u"abcd1212"), ins(u"1212efghi"), eq(u"----"), del(u"A3"), ins(u"3BC")},
         {del(u"abcd"), eq(u"1212"), ins(u"efghi"), eq(u"----"), del(u"A"), eq(u"3"), ins(u"BC")}},
    });
}

TEST(DiffCleanupEfficiency, KnownResults) {
    struct Case {
        const char* name;
        int editCost;
        Diffs input, expected;
    };
    // With edits of both kinds on both sides, an equality goes when it is shorter than the cost:
    // "xyz" goes at 4 and "wxyz" stays, until a cost of 5 takes it too. With three of the four
    // edits it must be shorter than half the cost, as "x" is. In "backpass elimination" "z" goes
    // by the three-edit rule, which gives "xy" edits of both kinds on both sides, so it goes as
    // well.
    const std::vector<Case> cases = {
        {"empty", 4, {}, {}},
        {"no elimination", 4, {del(u"ab"), ins(u"12"), eq(u"wxyz"), del(u"cd"), ins(u"34")},
         {del(u"ab"), ins(u"12"), eq(u"wxyz"), del(u"cd"), ins(u"34")}},
        {"four-edit elimination", 4, {del(u"ab"), ins(u"12"), eq(u"xyz"), del(u"cd"), ins(u"34")},
         {del(u"abxyzcd"), ins(u"12xyz34")}},
        {"three-edit elimination", 4, {ins(u"12"), eq(u"x"), del(u"cd"), ins(u"34")}, {del(u"xcd"), ins(u"12x34")}},
        {"backpass elimination", 4, {del(u"ab"), ins(u"12"), eq(u"xy"), ins(u"34"), eq(u"z"), del(u"cd"), ins(u"56")},
         {del(u"abxyzcd"), ins(u"12xy34z56")}},
        {"high cost elimination", 5, {del(u"ab"), ins(u"12"), eq(u"wxyz"), del(u"cd"), ins(u"34")},
         {del(u"abwxyzcd"), ins(u"12wxyz34")}},
    };
    for (const Case& c : cases) {
        // A new object for each row, so that one row's edit cost cannot carry over to the next.
        DiffMatchPatch dmp;
        dmp.Diff_EditCost = c.editCost;
        Diffs diffs = c.input;
        dmp.diff_cleanupEfficiency(diffs);
        EXPECT_EQ(diffs, c.expected) << c.name;
    }
}

TEST(DiffMeasures, TextsIndexAndLevenshtein) {
    const Diffs diffs = {eq(u"jump"), del(u"s"), ins(u"ed"), eq(u" over "), del(u"the"), ins(u"a"), eq(u" lazy")};
    EXPECT_EQ(DiffMatchPatch::diff_text1(diffs), u"jumps over the lazy");
    EXPECT_EQ(DiffMatchPatch::diff_text2(diffs), u"jumped over a lazy");

    struct IndexCase {
        const char* name;
        Diffs diffs;
        std::size_t location, expected;
    };
    // In the first row position 2 is the "y" of "axyz", which stands at 5 in "1234xyz". A position
    // inside a deletion has no counterpart and falls to where the deletion was, here 1. Past the
    // end the shift so far is kept and the result is not clamped: 6 with two units inserted gives
    // 8.
    const std::vector<IndexCase> indexes = {
        {"after an insertion", {del(u"a"), ins(u"1234"), eq(u"xyz")}, 2, 5},
        {"inside a deletion", {eq(u"a"), del(u"1234"), eq(u"xyz")}, 3, 1},
        // Past the end of a text that ends in a deletion: the end of the new text.
        {"past a final deletion", {eq(u"ab"), del(u"cd")}, 6, 2},
        {"past a final insertion", {eq(u"ab"), ins(u"cd")}, 6, 8},
    };
    for (const IndexCase& c : indexes)
        EXPECT_EQ(DiffMatchPatch::diff_xIndex(c.diffs, c.location), c.expected) << c.name;

    struct DistanceCase {
        const char* name;
        Diffs diffs;
        std::size_t expected;
    };
    // Between equalities a deletion and an insertion pair up as substitutions, so 3 and 4 units
    // cost the larger, 4. An equality between them prevents the pairing, and the costs add up to
    // 7.
    const std::vector<DistanceCase> distances = {
        {"equality after the edits", {del(u"abc"), ins(u"1234"), eq(u"xyz")}, 4},
        {"equality before the edits", {eq(u"xyz"), del(u"abc"), ins(u"1234")}, 4},
        {"equality between the edits", {del(u"abc"), eq(u"xyz"), ins(u"1234")}, 7},
    };
    for (const DistanceCase& c : distances) EXPECT_EQ(DiffMatchPatch::diff_levenshtein(c.diffs), c.expected) << c.name;
}

TEST(DiffMain, KnownResults) {
    struct Case {
        const char* name;
        std::u16string text1, text2;
        Diffs expected;
    };
    // Trivial cases, with the half-match speed-up on.
    const std::vector<Case> trivial = {
        {"both empty", u"", u"", {}},
        {"equal", u"abc", u"abc", {eq(u"abc")}},
        {"simple insertion", u"abc", u"ab123c", {eq(u"ab"), ins(u"123"), eq(u"c")}},
        {"simple deletion", u"a123bc", u"abc", {eq(u"a"), del(u"123"), eq(u"bc")}},
        {"two insertions", u"abc", u"a123b456c", {eq(u"a"), ins(u"123"), eq(u"b"), ins(u"456"), eq(u"c")}},
        {"two deletions", u"a123b456c", u"abc", {eq(u"a"), del(u"123"), eq(u"b"), del(u"456"), eq(u"c")}},
        {"from empty", u"", u"abc", {ins(u"abc")}},
        {"to empty", u"abc", u"", {del(u"abc")}},
    };
    DiffMatchPatch dmp;
    // Line mode is off in both tables, so the rows test the character diff alone.
    for (const Case& c : trivial) EXPECT_EQ(dmp.diff_main(c.text1, c.text2, false), c.expected) << c.name;

    // Real diffs, minimal without the half-match speed-up.
    const std::vector<Case> real = {
        {"simple case", u"a", u"b", {del(u"a"), ins(u"b")}},
        {"sentences", u"Apples are a fruit.", u"Bananas are also fruit.",
         {del(u"Apple"), ins(u"Banana"), eq(u"s are a"), ins(u"lso"), eq(u" fruit.")}},
        {"control and non-ASCII", u"ax\t", std::u16string(u"\u0680x") + char16_t(0),
         {del(u"a"), ins(u"\u0680"), eq(u"x"), del(u"\t"), ins(std::u16string(1, char16_t(0)))}},
        {"overlaps", u"1ayb2", u"abxab", {del(u"1"), eq(u"a"), del(u"y"), eq(u"b"), del(u"2"), ins(u"xab")}},
        {"overlap 2", u"abcy", u"xaxcxabc", {ins(u"xaxcx"), eq(u"abc"), del(u"y")}},
        {"overlap 3", u"ABCDa=bcd=efghijklmnopqrsEFGHIJKLMNOefg", u"a-bcd-efghijklmnopqrs",
         {del(u"ABCD"), eq(u"a"), del(u"="), ins(u"-"), eq(u"bcd"), del(u"="), ins(u"-"), eq(u"efghijklmnopqrs"),
          del(u"EFGHIJKLMNOefg")}},
        {"large equality", u"a [[Pennsylvania]] and [[New", u" and [[Pennsylvania]]",
         {ins(u" "), eq(u"a"), ins(u"nd"), eq(u" [[Pennsylvania]]"), del(u" and [[New")}},
        // Code units: the pair of U+1F600 and U+1F601 shares its high surrogate.
        {"outside the basic plane", u"\U0001F600", u"\U0001F601", {eq(u"\xD83D"), del(u"\xDE00"), ins(u"\xDE01")}},
    };
    // Besides turning off the half match, this removes the deadline, so a slow machine cannot get
    // a coarser diff than the table expects.
    dmp.Diff_Timeout = 0;
    for (const Case& c : real) EXPECT_EQ(dmp.diff_main(c.text1, c.text2, false), c.expected) << c.name;
}

TEST(DiffMain, DeadlinePassedGivesDeleteAndInsert) {
    DiffMatchPatch dmp;
    // The overload with an explicit deadline makes the timeout certain without waiting for one.
    const auto past = DiffMatchPatch::Clock::now() - std::chrono::seconds(1);
    // The shared "a" is missed on purpose: the search has no time to find it, and the fallback
    // replaces the whole text. The next call, with the same texts and a deadline that never comes,
    // does find it.
    EXPECT_EQ(dmp.diff_main(u"cat", u"map", false, past), (Diffs{del(u"cat"), ins(u"map")}));
    EXPECT_EQ(dmp.diff_main(u"cat", u"map", false, DiffMatchPatch::Clock::time_point::max()),
              (Diffs{del(u"c"), ins(u"m"), eq(u"a"), del(u"t"), ins(u"p")}));
}

TEST(DiffMain, TimeoutBoundsAnUnrelatedDiff) {
    std::u16string a = u"`Twas brillig, and the slithy toves\nDid gyre and gimble in the wabe:\nAll mimsy were the borogoves,\nAnd the mome raths outgrabe.\n";
    std::u16string b = u"I am the very model of a modern major general,\nI've information vegetable, animal, and mineral,\nI know the kings of England, and I quote the fights historical,\nFrom Marathon to Waterloo, in order categorical.\n";
    // Ten doublings make each text 1024 copies of its verse, far too much unrelated text to diff
    // fully in a tenth of a second.
    for (int x = 0; x < 10; ++x) {
        a += a;
        b += b;
    }
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 0.1;
    const auto started = std::chrono::steady_clock::now();
    const Diffs diffs = dmp.diff_main(a, b);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A diff that ended before the timeout would never have met the deadline, and the upper bound
    // would then prove nothing.
    EXPECT_GE(elapsed, 0.1);
    // The work after the deadline is quick: about 0.2 s alone, and the bound
    // leaves room for a machine busy with other builds and tests.
    EXPECT_LT(elapsed, 3.0);
    // Giving up early may make the diff coarse but never wrong: it must still spell both texts.
    EXPECT_EQ(DiffMatchPatch::diff_text1(diffs), a);
    EXPECT_EQ(DiffMatchPatch::diff_text2(diffs), b);
}

TEST(DiffMain, LineModeAgreesWithCharacterMode) {
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 0;
    // Reduces a diff to the two texts it stands for, so that differently cut diffs can be
    // compared.
    auto texts = [](const Diffs& diffs) {
        return std::pair(DiffMatchPatch::diff_text1(diffs), DiffMatchPatch::diff_text2(diffs));
    };
    struct Case {
        const char* name;
        std::u16string text1, text2;
    };
    // Line mode starts above 100 units, hence 13 repeats: 143 units with line ends and 130
    // without. The second row has no line end, so each text is one line and the character pass has
    // to do the work.
    const std::vector<Case> sameDiffs = {
        {"simple line mode", repeat(u"1234567890\n", 13), repeat(u"abcdefghij\n", 13)},
        {"single-line text", repeat(u"1234567890", 13), repeat(u"abcdefghij", 13)},
    };
    for (const Case& c : sameDiffs)
        EXPECT_EQ(dmp.diff_main(c.text1, c.text2, true), dmp.diff_main(c.text1, c.text2, false)) << c.name;
    // Overlapping lines: the diffs may differ but give the same texts.
    const std::u16string a = repeat(u"1234567890\n", 13);
    // Three of every four lines but the last also occur in the other text, so the line pass finds
    // equalities that the character pass may place elsewhere.
    const std::u16string b = u"abcdefghij\n1234567890\n1234567890\n1234567890\nabcdefghij\n1234567890\n1234567890\n1234567890\nabcdefghij\n1234567890\n1234567890\n1234567890\nabcdefghij\n";
    EXPECT_EQ(texts(dmp.diff_main(a, b, true)), texts(dmp.diff_main(a, b, false)));
}

TEST(DiffMain, LineModeHandlesMoreLinesThanSixteenBitCodes) {
    // 70000 distinct lines, every hundredth changed.
    std::u16string a, b;
    for (int i = 0; i < 70000; ++i) {
        std::u16string line = u"line ";
        for (char c : std::to_string(i)) line += static_cast<char16_t>(c);
        a += line + u"\n";
        b += (i % 100 == 3 ? line + u" changed" : line) + u"\n";
    }
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 0;   // the result must not depend on how busy the machine is
    const Diffs diffs = dmp.diff_main(a, b, true);
    EXPECT_EQ(DiffMatchPatch::diff_text1(diffs), a);
    EXPECT_EQ(DiffMatchPatch::diff_text2(diffs), b);
    // Each change is found where it is, as an insertion of " changed" (the
    // line diff's overlap step may leave empty deletions, as elsewhere).
    std::size_t insertions = 0;
    for (const Diff& diff : diffs) {
        if (diff.operation == Operation::Delete) {
            EXPECT_EQ(diff.text, u"");
        }
        if (diff.operation == Operation::Insert) {
            EXPECT_EQ(diff.text, u" changed");
            ++insertions;
        }
    }
    // With each insertion known to be exactly " changed", the count shows that no change was
    // missed or joined with another.
    EXPECT_EQ(insertions, 700u);
}

TEST(DiffMain, LongRepeatedTexts) {
    DiffMatchPatch dmp;
    const std::u16string a = repeat(u"a", 100000);
    // The whole of the first text is a common prefix, so no search is needed.
    EXPECT_EQ(dmp.diff_main(a, a + u"a"), (Diffs{eq(a), ins(u"a")}));
    // Here neither the first nor the last units agree, so the long run has to be found in the
    // middle.
    EXPECT_EQ(dmp.diff_main(u"b" + a, a + u"c"), (Diffs{del(u"b"), eq(a), ins(u"c")}));
    const std::u16string ab = repeat(u"ab", 50000), ba = repeat(u"ba", 50000);
    const Diffs diffs = dmp.diff_main(ab, ba);
    EXPECT_EQ(DiffMatchPatch::diff_text1(diffs), ab);
    EXPECT_EQ(DiffMatchPatch::diff_text2(diffs), ba);
    // Two diffs are equally good here: delete the first "a" and append one, or insert a "b" in
    // front and delete the last. Either costs 1 + 1, so the test checks the distance and the
    // texts, not the edits.
    EXPECT_EQ(DiffMatchPatch::diff_levenshtein(diffs), 2u);
}

}  // namespace
}  // namespace textdiff
