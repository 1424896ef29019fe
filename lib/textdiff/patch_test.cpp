#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/testing/test_printers.hpp"

namespace textdiff {
namespace {

using Diffs = std::vector<Diff>;
using Patches = std::vector<Patch>;

Diff eq(std::u16string text) { return Diff::equal(std::move(text)); }
Diff ins(std::u16string text) { return Diff::insert(std::move(text)); }
Diff del(std::u16string text) { return Diff::delete_(std::move(text)); }

std::u16string repeat(const std::u16string& text, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

const std::u16string kFox = u"The quick brown fox jumps over the lazy dog.";
const std::u16string kFoxChanged = u"That quick brown fox jumped over a lazy dog.";

TEST(PatchText, ToStringAndBack) {
    Patch patch;
    patch.start1 = 20;
    patch.start2 = 21;
    patch.length1 = 18;
    patch.length2 = 17;
    patch.diffs = {eq(u"jump"), del(u"s"), ins(u"ed"), eq(u" over "), del(u"the"), ins(u"a"), eq(u"\nlaz")};
    const std::u16string text = u"@@ -21,18 +22,17 @@\n jump\n-s\n+ed\n  over \n-the\n+a\n %0Alaz\n";
    EXPECT_EQ(patch.toString(), text);
    EXPECT_EQ(DiffMatchPatch::patch_fromText(text), Patches{patch});

    for (const std::u16string& roundTrip : {
             std::u16string(u"@@ -1 +1 @@\n-a\n+b\n"),
             std::u16string(u"@@ -1,3 +0,0 @@\n-abc\n"),
             std::u16string(u"@@ -0,0 +1,3 @@\n+abc\n"),
             std::u16string(u"@@ -1,9 +1,9 @@\n-f\n+F\n oo+fooba\n@@ -7,9 +7,9 @@\n obar\n-,\n+.\n  tes\n"),
         })
        EXPECT_EQ(DiffMatchPatch::patch_toText(DiffMatchPatch::patch_fromText(roundTrip)), roundTrip);
    EXPECT_TRUE(DiffMatchPatch::patch_fromText(u"").empty());
}

TEST(PatchText, CharacterEncodingAndDecoding) {
    DiffMatchPatch dmp;
    const Patches patches = dmp.patch_make(u"`1234567890-=[]\\;',./", u"~!@#$%^&*()_+{}|:\"<>?");
    const std::u16string text = u"@@ -1,21 +1,21 @@\n-%601234567890-=%5B%5D%5C;',./\n+~!@#$%25%5E&*()_+%7B%7D%7C:%22%3C%3E?\n";
    EXPECT_EQ(DiffMatchPatch::patch_toText(patches), text);
    EXPECT_EQ(DiffMatchPatch::patch_fromText(text)[0].diffs,
              (Diffs{del(u"`1234567890-=[]\\;',./"), ins(u"~!@#$%^&*()_+{}|:\"<>?")}));
    // Non-ASCII as UTF-8 bytes.
    EXPECT_EQ(DiffMatchPatch::patch_fromText(u"@@ -0,0 +1,2 @@\n+%C3%A9%E2%82%AC\n")[0].diffs,
              (Diffs{ins(u"\u00e9\u20ac")}));
}

TEST(PatchText, LoneSurrogatesRoundTrip) {
    // A patch of code units may cut a pair outside the basic plane.
    DiffMatchPatch dmp;
    const Patches patches = dmp.patch_make(u"ab\U0001F600\U0001F600", u"b\U0001F600\U0001F600");
    const std::u16string text = DiffMatchPatch::patch_toText(patches);
    EXPECT_EQ(text, u"@@ -1,5 +1,4 @@\n-a\n b%F0%9F%98%80%ED%A0%BD\n");
    EXPECT_EQ(DiffMatchPatch::patch_fromText(text), patches);
    EXPECT_EQ(dmp.patch_apply(DiffMatchPatch::patch_fromText(text), u"ab\U0001F600\U0001F600").text,
              u"b\U0001F600\U0001F600");
}

TEST(PatchText, MalformedTextIsRefused) {
    for (const std::u16string& bad : {
             std::u16string(u"Bad\nPatch\n"),
             std::u16string(u"@@ -1,3 +1,3 @@ trailing\n"),
             std::u16string(u"@@ -0 +1 @@\n-a\n"),  // a one-character range at 0
             std::u16string(u"@@ -1 +1 @@\n*a\n"),
             std::u16string(u"@@ -1 +1 @@\n-%4\n"),
             std::u16string(u"@@ -1 +1 @@\n-%ZZ\n"),
             std::u16string(u"@@ -1 +1 @@\n-%C3\n"),
             std::u16string(u"@@ -99999999999999999999999 +1 @@\n-a\n"),
         })
        EXPECT_THROW(DiffMatchPatch::patch_fromText(bad), std::invalid_argument) << printable(bad);
}

TEST(PatchMake, KnownResults) {
    DiffMatchPatch dmp;
    EXPECT_TRUE(dmp.patch_make(u"", u"").empty());

    // Context from the text the patch applies to: the second patch's start
    // is after the first one's change.
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(kFoxChanged, kFox)),
              u"@@ -1,8 +1,7 @@\n Th\n-at\n+e\n  qui\n@@ -21,17 +21,18 @@\n jump\n-ed\n+s\n  over \n-a\n+the\n  laz\n");
    const std::u16string expected =
        u"@@ -1,11 +1,12 @@\n Th\n-e\n+at\n  quick b\n@@ -22,18 +22,17 @@\n jump\n-s\n+ed\n  over \n-the\n+a\n  laz\n";
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(kFox, kFoxChanged)), expected);
    const Diffs diffs = dmp.diff_main(kFox, kFoxChanged, false);
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(diffs)), expected);
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(kFox, diffs)), expected);

    // An equality of exactly 2 * Patch_Margin between two edits stays in
    // the first patch, which then ends there; one char longer, it does not
    // join the first patch at all.
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyz0123456789";
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(letters, u"abCdefghijkLmnopqrstuvwxyz0123456789")),
              u"@@ -1,15 +1,15 @@\n ab\n-c\n+C\n defghijk\n lmno\n@@ -8,9 +8,9 @@\n hijk\n-l\n+L\n mnop\n");
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(letters, u"abCdefghijklMnopqrstuvwxyz0123456789")),
              u"@@ -1,7 +1,7 @@\n ab\n-c\n+C\n defg\n@@ -9,9 +9,9 @@\n ijkl\n-m\n+M\n nopq\n");

    // Long repeated text: the context grows until it is unique.
    const std::u16string text1 = repeat(u"abcdef", 100);
    EXPECT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(text1, text1 + u"123")),
              u"@@ -573,28 +573,31 @@\n cdefabcdefabcdefabcdefabcdef\n+123\n");
}

TEST(PatchMake, FromTwoTextsEqualsFromTheirWholeDiff) {
    // patch_make of two texts diffs only around what changed; its patches
    // must be those of the diff of the whole texts. Long texts with edits
    // next to runs that repeat (where the clean-ups slide edits far), edits
    // near either end, and edits far apart.
    std::mt19937 random(20'106);
    auto pick = [&](std::size_t bound) { return bound == 0 ? 0 : random() % bound; };
    const std::vector<std::u16string> pieces = {u"- task @due(2027-01-10)\n", u"\tnote.\n", u"Project:\n", u"ab",
                                                u"a", u"\n", u" ", u"- x\n", u"word ", u"\n\n", u"aab"};
    auto piece = [&] { return pieces[pick(pieces.size())]; };
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 1000;
    for (int round = 0; round < 400; ++round) {
        std::u16string before;
        const std::size_t size = 1000 + pick(20'000);
        while (before.size() < size) {
            // Now and then a long run of one piece.
            const std::u16string chosen = piece();
            for (std::size_t times = pick(4) == 0 ? 1 + pick(300) : 1; times > 0; --times) before += chosen;
        }
        std::u16string after = before;
        if (pick(3) == 0) {
            // A change, then an insertion of a run's period just before
            // the run: the clean-up slides the insertion through the run.
            std::u16string period;
            for (std::size_t n = 1 + pick(3); n > 0; --n) period += u"ab\n "[pick(4)];
            std::u16string run;
            for (std::size_t n = pick(4) == 0 ? 2000 + pick(2000) : 20 + pick(300); n > 0; --n) run += period;
            const std::size_t at = pick(before.size() + 1);
            const std::u16string between = before.substr(at, pick(6));
            const std::u16string rest = before.substr(at + between.size());
            after = before.substr(0, at) + u"d" + between + period + run + rest;
            before = before.substr(0, at) + u"c" + between + run + rest;
        }
        for (std::size_t edits = pick(4); edits > 0; --edits) {
            std::size_t at = pick(after.size() + 1);
            if (pick(4) == 0) at = pick(2) == 0 ? pick(30) : after.size() - std::min(after.size(), pick(30));
            const std::size_t removed = std::min(after.size() - at, pick(3) == 0 ? pick(80) : pick(5));
            std::u16string inserted;
            for (std::size_t n = pick(4); n > 0; --n) inserted += piece();
            after.replace(at, removed, inserted);
        }
        std::vector<Diff> diffs = dmp.diff_main(before, after);
        if (diffs.size() > 2) {
            DiffMatchPatch::diff_cleanupSemantic(diffs);
            dmp.diff_cleanupEfficiency(diffs);
        }
        ASSERT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(before, after)),
                  DiffMatchPatch::patch_toText(dmp.patch_make(before, diffs)))
            << round;
    }
}

TEST(PatchMake, LongTextsWithOneChangeGiveTheWholeDiffsPatches) {
    // Long texts that differ in one place are found to differ there from a
    // few probes, and the context is looked for while the rest is checked;
    // the patches must be those of the whole diff all the same: for changes
    // at the ends and in the middle, with the text around them repeated far
    // away, and with a second change the probes cannot see.
    std::mt19937 random(7'301);
    auto pick = [&](std::size_t bound) { return bound == 0 ? 0 : random() % bound; };
    const std::vector<std::u16string> pieces = {u"- task @due(2027-01-10)\n", u"\tnote.\n", u"Project:\n", u"word ",
                                                u"call ", u"\n", u"\t\t- ", u"the bank ", u"42 "};
    DiffMatchPatch dmp;
    dmp.Diff_Timeout = 1000;
    for (int round = 0; round < 80; ++round) {
        std::u16string before;
        const std::size_t size = 70'000 + pick(80'000);
        while (before.size() < size) before += pieces[pick(pieces.size())];
        std::size_t at = pick(before.size());
        switch (round % 4) {
        case 0: at = pick(40); break;
        case 1: at = before.size() - pick(40); break;
        default: break;
        }
        if (pick(3) == 0) {
            // The text around the change also far away.
            const std::size_t from = at > 60 ? at - 60 : 0;
            const std::u16string around = before.substr(from, 120);
            before.insert(at > before.size() / 2 ? pick(at / 2) : at + 200 + pick(before.size() - at), around);
        }
        at = std::min(at, before.size());
        std::u16string after = before;
        const std::size_t removed = std::min(after.size() - at, pick(3) == 0 ? pick(30) : pick(4));
        std::u16string inserted;
        for (std::size_t n = pick(3); n > 0; --n) inserted += pieces[pick(pieces.size())];
        if (inserted.size() == removed) inserted += u"x";
        after.replace(at, removed, inserted);
        if (round % 7 == 3) {
            // A change of one character elsewhere, between the probes.
            const std::size_t other = pick(after.size());
            after[other] = after[other] == u'#' ? u'%' : u'#';
        }
        std::vector<Diff> diffs = dmp.diff_main(before, after);
        if (diffs.size() > 2) {
            DiffMatchPatch::diff_cleanupSemantic(diffs);
            dmp.diff_cleanupEfficiency(diffs);
        }
        ASSERT_EQ(DiffMatchPatch::patch_toText(dmp.patch_make(before, after)),
                  DiffMatchPatch::patch_toText(dmp.patch_make(before, diffs)))
            << "round " << round << ", change at " << at;
    }
}

TEST(PatchSplitMax, KnownResults) {
    struct Case {
        std::u16string text1, text2, expected;
    };
    const std::vector<Case> cases = {
        {u"abcdefghijklmnopqrstuvwxyz01234567890", u"XabXcdXefXghXijXklXmnXopXqrXstXuvXwxXyzX01X23X45X67X89X0",
         u"@@ -1,32 +1,46 @@\n+X\n ab\n+X\n cd\n+X\n ef\n+X\n gh\n+X\n ij\n+X\n kl\n+X\n mn\n+X\n op\n+X\n qr\n+X\n st\n+X\n uv\n+X\n wx\n+X\n yz\n+X\n 012345\n@@ -25,13 +39,18 @@\n zX01\n+X\n 23\n+X\n 45\n+X\n 67\n+X\n 89\n+X\n 0\n"},
        {u"abcdef1234567890123456789012345678901234567890123456789012345678901234567890uvwxyz", u"abcdefuvwxyz",
         u"@@ -3,78 +3,8 @@\n cdef\n-1234567890123456789012345678901234567890123456789012345678901234567890\n uvwx\n"},
        {u"1234567890123456789012345678901234567890123456789012345678901234567890", u"abc",
         u"@@ -1,32 +1,4 @@\n-1234567890123456789012345678\n 9012\n@@ -29,32 +1,4 @@\n-9012345678901234567890123456\n 7890\n@@ -57,14 +1,3 @@\n-78901234567890\n+abc\n"},
        {u"abcdefghij , h : 0 , t : 1 abcdefghij , h : 0 , t : 1 abcdefghij , h : 0 , t : 1",
         u"abcdefghij , h : 1 , t : 1 abcdefghij , h : 1 , t : 1 abcdefghij , h : 0 , t : 1",
         u"@@ -2,32 +2,32 @@\n bcdefghij , h : \n-0\n+1\n  , t : 1 abcdef\n@@ -29,32 +29,32 @@\n bcdefghij , h : \n-0\n+1\n  , t : 1 abcdef\n"},
    };
    DiffMatchPatch dmp;
    for (const Case& c : cases) {
        Patches patches = dmp.patch_make(c.text1, c.text2);
        dmp.patch_splitMax(patches);
        EXPECT_EQ(DiffMatchPatch::patch_toText(patches), c.expected);
    }
}

// Runs work in a child process that must end within a few seconds: the
// settings below would loop forever without their guards, as they do in the
// reference. A fatal failure when it does not, so that the caller stops
// before running it in-process.
template <typename Work>
void endsInTime(Work work) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EXIT(
        {
            alarm(10);
            work();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PatchGuards, SplittingWithNoRoomBetweenTheContextsLeavesThePatches) {
    // A piece of at most Match_MaxBits holding 2 * Patch_Margin of context
    // has no room for the patch's own text.
    for (const auto& [maxBits, margin] : {std::pair{8, 4}, std::pair{6, 4}, std::pair{4, 4}}) {
        DiffMatchPatch dmp;
        dmp.Match_MaxBits = maxBits;
        dmp.Patch_Margin = margin;
        const Patches patches = dmp.patch_make(kFox, kFoxChanged);
        ASSERT_NO_FATAL_FAILURE(endsInTime([&] {
            Patches split = patches;
            dmp.patch_splitMax(split);
        }));
        Patches split = patches;
        dmp.patch_splitMax(split);
        EXPECT_EQ(split, patches) << maxBits << ", " << margin;
    }
}

TEST(PatchGuards, ContextWithoutMarginStopsGrowing) {
    // The empty text of an insertion occurs everywhere: a margin of 0 can
    // never make it unique.
    DiffMatchPatch dmp;
    dmp.Patch_Margin = 0;
    ASSERT_NO_FATAL_FAILURE(endsInTime([&] { (void)dmp.patch_make(u"abcabc", u"abXcabc"); }));
    const Patches patches = dmp.patch_make(u"abcabc", u"abXcabc");
    EXPECT_EQ(DiffMatchPatch::patch_toText(patches), u"@@ -2,0 +3 @@\n+X\n");
    EXPECT_EQ(dmp.patch_apply(patches, u"abcabc").text, u"abXcabc");
}

TEST(PatchAddPadding, KnownResults) {
    struct Case {
        std::u16string text1, text2, before, after;
    };
    const std::vector<Case> cases = {
        {u"", u"test", u"@@ -0,0 +1,4 @@\n+test\n", u"@@ -1,8 +1,12 @@\n %01%02%03%04\n+test\n %01%02%03%04\n"},
        {u"XY", u"XtestY", u"@@ -1,2 +1,6 @@\n X\n+test\n Y\n", u"@@ -2,8 +2,12 @@\n %02%03%04X\n+test\n Y%01%02%03\n"},
        {u"XXXXYYYY", u"XXXXtestYYYY", u"@@ -1,8 +1,12 @@\n XXXX\n+test\n YYYY\n", u"@@ -5,8 +5,12 @@\n XXXX\n+test\n YYYY\n"},
    };
    DiffMatchPatch dmp;
    for (const Case& c : cases) {
        Patches patches = dmp.patch_make(c.text1, c.text2);
        EXPECT_EQ(DiffMatchPatch::patch_toText(patches), c.before);
        EXPECT_EQ(dmp.patch_addPadding(patches), u"\x01\x02\x03\x04");
        EXPECT_EQ(DiffMatchPatch::patch_toText(patches), c.after);
    }
}

TEST(PatchReverse, ExchangesOldAndNew) {
    DiffMatchPatch dmp;
    const Patches patches = dmp.patch_make(u"abc", u"abXYc");
    ASSERT_EQ(patches.size(), 1u);
    const Patch reversed = patches[0].reverse();
    EXPECT_EQ(reversed.start1, patches[0].start2);
    EXPECT_EQ(reversed.start2, patches[0].start1);
    EXPECT_EQ(reversed.length1, patches[0].length2);
    EXPECT_EQ(reversed.length2, patches[0].length1);
    EXPECT_EQ(reversed.diffs, (Diffs{eq(u"ab"), del(u"XY"), eq(u"c")}));
    EXPECT_EQ(dmp.patch_apply({reversed}, u"abXYc").text, u"abc");
    EXPECT_EQ(reversed.reverse(), patches[0]);
}

// Applies the patches with a reporter that makes every reported edit on a
// copy of the text, and checks that the copy ends as the result.
PatchApplication applyReporting(const DiffMatchPatch& dmp, const Patches& patches, const std::u16string& text,
                                std::vector<std::u16string>* reported = nullptr) {
    std::u16string copy = text;
    const PatchApplication result =
        dmp.patch_apply(patches, text, [&](std::size_t location, std::size_t length, const std::u16string& replacement) {
            EXPECT_LE(location + length, copy.size());
            EXPECT_TRUE(length == 0 || replacement.empty());
            if (reported) reported->push_back(replacement);
            copy.replace(location, length, replacement);
        });
    EXPECT_EQ(copy, result.text);
    EXPECT_EQ(dmp.patch_apply(patches, text).text, result.text);  // reporting changes nothing
    return result;
}

TEST(PatchApply, KnownResults) {
    struct Case {
        const char* name;
        std::u16string text1, text2, applyTo, expected;
        std::vector<bool> applied;
        double deleteThreshold = 0.5;
        double matchThreshold = 0.5;
        int matchDistance = 1000;
    };
    const std::u16string bigDelete = u"x1234567890123456789012345678901234567890123456789012345678901234567890y";
    const std::u16string bigChange =
        u"x12345678901234567890---------------++++++++++---------------12345678901234567890y";
    const std::vector<Case> cases = {
        {"null case", u"", u"", u"Hello world.", u"Hello world.", {}},
        {"exact match", kFox, kFoxChanged, kFox, kFoxChanged, {true, true}},
        {"partial match", kFox, kFoxChanged, u"The quick red rabbit jumps over the tired tiger.",
         u"That quick red rabbit jumped over a tired tiger.", {true, true}},
        {"failed match", kFox, kFoxChanged, u"I am the very model of a modern major general.",
         u"I am the very model of a modern major general.", {false, false}},
        {"big delete, small change", bigDelete, u"xabcy",
         u"x123456789012345678901234567890-----++++++++++-----123456789012345678901234567890y", u"xabcy", {true, true}},
        {"big delete, big change", bigDelete, u"xabcy", bigChange,
         u"xabc12345678901234567890---------------++++++++++---------------12345678901234567890y", {false, true}},
        {"big delete, big change, loose threshold", bigDelete, u"xabcy", bigChange, u"xabcy", {true, true}, 0.6},
        {"compensate for failed patch", u"abcdefghijklmnopqrstuvwxyz--------------------1234567890",
         u"abcXXXXXXXXXXdefghijklmnopqrstuvwxyz--------------------1234567YYYYYYYYYY890",
         u"ABCDEFGHIJKLMNOPQRSTUVWXYZ--------------------1234567890",
         u"ABCDEFGHIJKLMNOPQRSTUVWXYZ--------------------1234567YYYYYYYYYY890", {false, true}, 0.5, 0.0, 0},
        {"edge exact match", u"", u"test", u"", u"test", {true}},
        {"near edge exact match", u"XY", u"XtestY", u"XY", u"XtestY", {true}},
        {"edge partial match", u"y", u"y123", u"x", u"x123", {true}},
        {"start and end of text", u"middle", u"[middle]", u"middle", u"[middle]", {true}},
        {"delete everything", u"all of it", u"", u"all of it", u"", {true}},
        {"outside the basic plane", u"a\U0001F600b\U0001F601c", u"a\U0001F601b\U0001F600c\U0001F602",
         u"a\U0001F600b\U0001F601c", u"a\U0001F601b\U0001F600c\U0001F602", {true}},
    };
    for (const Case& c : cases) {
        DiffMatchPatch dmp;
        dmp.Patch_DeleteThreshold = c.deleteThreshold;
        dmp.Match_Threshold = c.matchThreshold;
        dmp.Match_Distance = c.matchDistance;
        const Patches patches = dmp.patch_make(c.text1, c.text2);
        const PatchApplication result = applyReporting(dmp, patches, c.applyTo);
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.applied, c.applied) << c.name;
    }
}

TEST(PatchApply, RandomEditsRoundTrip) {
    // Random texts over a small alphabet (line breaks, a pair outside the
    // basic plane, picked apart, the padding's characters) and random edits.
    const std::u16string alphabet = u"ab \n\x01\x04\U0001F600";
    std::mt19937 random(1106);
    auto randomText = [&](std::size_t length) {
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    DiffMatchPatch dmp;
    for (int round = 0; round < 300; ++round) {
        const std::u16string before = randomText(random() % 400);
        std::u16string after = before;
        for (int edit = random() % 4; edit >= 0; --edit) {
            const std::size_t at = after.empty() ? 0 : random() % after.size();
            after.replace(at, std::min<std::size_t>(random() % 20, after.size() - at), randomText(random() % 20));
        }
        const Patches patches = dmp.patch_make(before, after);
        const PatchApplication result = applyReporting(dmp, patches, before);
        ASSERT_EQ(result.text, after) << round;
        for (bool applied : result.applied) EXPECT_TRUE(applied) << round;
        EXPECT_EQ(DiffMatchPatch::patch_fromText(DiffMatchPatch::patch_toText(patches)), patches) << round;
    }
}

TEST(PatchApply, LeavesThePatchesAsTheyAre) {
    DiffMatchPatch dmp;
    for (const auto& [text1, text2] : {std::pair<std::u16string, std::u16string>(u"", u"test"), {kFox, u"Woof"}}) {
        const Patches patches = dmp.patch_make(text1, text2);
        const std::u16string before = DiffMatchPatch::patch_toText(patches);
        (void)dmp.patch_apply(patches, text1);
        EXPECT_EQ(DiffMatchPatch::patch_toText(patches), before);
    }
}

TEST(PatchApply, ReportsTheDocumentsOwnPaddingCharacters) {
    // Texts holding the padding's characters 1..4 themselves: the reports
    // carry the inserted text whole, and the copy stays right.
    DiffMatchPatch dmp;
    struct Case {
        std::u16string text1, text2;
        std::vector<std::u16string> reports;
    };
    const std::vector<Case> cases = {
        {u"ab", u"a\x01\x02" u"b", {u"\x01\x02"}},
        {u"", u"\x04", {u"\x04"}},
        {u"\x01\x02text\x03\x04", u"\x01\x02\x01new\x04text\x03\x04\x04", {u"\x01new\x04", u"\x04"}},
        {u"\x03\x03\x03", u"\x03\x04\x03", {u"", u"\x04"}},
    };
    for (const Case& c : cases) {
        const Patches patches = dmp.patch_make(c.text1, c.text2);
        std::vector<std::u16string> reported;
        const PatchApplication result = applyReporting(dmp, patches, c.text1, &reported);
        EXPECT_EQ(result.text, c.text2) << printable(c.text2);
        EXPECT_EQ(reported, c.reports) << printable(c.text2);
    }
}

TEST(PatchApply, ReportsAFuzzyApplicationEditByEdit) {
    // The text changed elsewhere: the patches apply near their place, and
    // each insertion and deletion is reported where it lands.
    DiffMatchPatch dmp;
    const Patches patches = dmp.patch_make(kFox, kFoxChanged);
    const std::u16string moved = u"Prefix added. " + kFox + u" Suffix added.";
    const PatchApplication result = applyReporting(dmp, patches, moved);
    EXPECT_EQ(result.text, u"Prefix added. " + kFoxChanged + u" Suffix added.");
    EXPECT_EQ(result.applied, (std::vector<bool>{true, true}));
}

TEST(PatchApply, UndoByReversedPatchesRestoresTheText) {
    DiffMatchPatch dmp;
    std::u16string before;
    for (int i = 0; i < 1000; ++i) {
        before += u"- task ";
        for (char c : std::to_string(i)) before += static_cast<char16_t>(c);
        before += u"\n\tnote\n";
    }
    std::u16string after = before;
    after.insert(100, repeat(u"pasted \U0001F600 ", 200));  // moves what follows by 2000
    after.insert(after.size() / 2, u"typed ");
    after += u"- last\n";
    const Patches patches = dmp.patch_make(before, after);
    ASSERT_EQ(patches.size(), 3u);
    EXPECT_EQ(applyReporting(dmp, patches, before).text, after);
    // Reversed, the last patch goes first: each is then where it expects
    // to be. (In their own order the second would be looked for 2000
    // characters from its place, past what fuzzy matching reaches.)
    Patches undo;
    for (auto patch = patches.rbegin(); patch != patches.rend(); ++patch) undo.push_back(patch->reverse());
    const PatchApplication undone = applyReporting(dmp, undo, after);
    EXPECT_EQ(undone.text, before);
    EXPECT_EQ(undone.applied, (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace textdiff
