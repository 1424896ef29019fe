#pragma once
// Diff, fuzzy match and patch of UTF-16 texts: Myers' diff with its usual
// speed-ups and clean-ups, Bitap fuzzy matching, and patches made from
// diffs, applied fuzzily and written as text. Operations, settings and
// results follow the published diff-match-patch family, so that diffs and
// patches agree with its implementations in other languages. Positions and
// lengths count UTF-16 code units.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/textdiff/diff.hpp"
#include "lib/textdiff/patch.hpp"

namespace textdiff {

class PatchedText;

struct HalfMatch {
    std::u16string text1A, text1B, text2A, text2B, midCommon;
    friend bool operator==(const HalfMatch&, const HalfMatch&) = default;
};

// Texts with each line replaced by one code unit, and the lines by code
// (lineArray[0] is unused).
struct LinesToChars {
    std::u16string chars1, chars2;
    std::vector<std::u16string> lineArray;
};

struct PatchApplication {
    std::u16string text;
    std::vector<bool> applied;  // one flag per patch after splitting
};

// Receives each edit of patch_apply before it is made: the range, in the
// unpatched-so-far text, and its replacement. Insertions come with an empty
// range, deletions with an empty string.
using EditReporter = std::function<void(std::size_t location, std::size_t length, const std::u16string& replacement)>;

class DiffMatchPatch {
public:
    using Clock = std::chrono::steady_clock;

    // Seconds a diff may take before it settles for a coarser result; 0 or
    // less for no limit (which also turns off the half-match speed-up).
    double Diff_Timeout = 1.0;
    // The cost of an empty edit in characters, for diff_cleanupEfficiency.
    int Diff_EditCost = 4;
    // 0.0 takes only a perfect match, 1.0 anything.
    double Match_Threshold = 0.5;
    // How far from the expected place a match may be (in characters) before
    // it counts as a complete miss; 0 takes only the exact place.
    int Match_Distance = 1000;
    // How closely a large deletion's text must match (0.0 exactly, 1.0 loosely).
    double Patch_DeleteThreshold = 0.5;
    // Context length of a patch in characters.
    int Patch_Margin = 4;
    // The longest pattern Bitap matches, in bits of its state (at most 64).
    int Match_MaxBits = 32;

    // Diffs

    // With checklines, texts over 100 units are first diffed line by line
    // and the changed lines then character by character: faster, not always
    // minimal. The deadline defaults to now + Diff_Timeout.
    std::vector<Diff> diff_main(std::u16string_view text1, std::u16string_view text2, bool checklines = true) const;
    std::vector<Diff> diff_main(std::u16string_view text1, std::u16string_view text2, bool checklines,
                                Clock::time_point deadline) const;

    static std::size_t diff_commonPrefix(std::u16string_view text1, std::u16string_view text2);
    static std::size_t diff_commonSuffix(std::u16string_view text1, std::u16string_view text2);
    // The length of the longest suffix of text1 that is a prefix of text2.
    static std::size_t diff_commonOverlap(std::u16string_view text1, std::u16string_view text2);
    // Two texts that share a substring at least half the longer one's length,
    // split around it; nothing when they don't or without a time limit.
    std::optional<HalfMatch> diff_halfMatch(std::u16string_view text1, std::u16string_view text2) const;

    // Codes 1..0xD7FF and 0xE000..0xFFFF, no surrogates, so the codes are
    // valid UTF-16 themselves. When text1 reaches 40000 distinct lines, or
    // both texts together the 63487 codes there are, the rest of that text
    // is one line. diff_main's line mode has no such limit: it codes lines
    // in 32 bits.
    static LinesToChars diff_linesToChars(std::u16string_view text1, std::u16string_view text2);
    static void diff_charsToLines(std::vector<Diff>& diffs, const std::vector<std::u16string>& lineArray);

    static void diff_cleanupMerge(std::vector<Diff>& diffs);
    // Turns equalities shorter than the edits around them into edits, for
    // a diff a human reads well.
    static void diff_cleanupSemantic(std::vector<Diff>& diffs);
    // Slides single edits between equalities to word and line boundaries.
    static void diff_cleanupSemanticLossless(std::vector<Diff>& diffs);
    // Turns short equalities between edits into edits where that makes the
    // diff cheaper to process (see Diff_EditCost).
    void diff_cleanupEfficiency(std::vector<Diff>& diffs) const;

    // The position in the new text of position loc of the old text.
    static std::size_t diff_xIndex(const std::vector<Diff>& diffs, std::size_t loc);
    static std::size_t diff_levenshtein(const std::vector<Diff>& diffs);
    static std::u16string diff_text1(const std::vector<Diff>& diffs);
    static std::u16string diff_text2(const std::vector<Diff>& diffs);

    // Fuzzy matching

    // The best match of pattern in text near loc, or nothing.
    std::optional<std::size_t> match_main(std::u16string_view text, std::u16string_view pattern, std::size_t loc) const;
    // Throws std::length_error when the pattern is longer than Match_MaxBits.
    std::optional<std::size_t> match_bitap(std::u16string_view text, std::u16string_view pattern, std::size_t loc) const;
    // The bit mask of each character's positions in the pattern.
    static std::unordered_map<char16_t, std::uint64_t> match_alphabet(std::u16string_view pattern);

    // Patches

    // From two texts: the patches of their diff with the semantic and
    // efficiency clean-ups. Two large texts that differ in a small region
    // cost about a comparison of the texts, not a diff of them.
    std::vector<Patch> patch_make(std::u16string_view text1, std::u16string_view text2) const;
    std::vector<Patch> patch_make(const std::vector<Diff>& diffs) const;
    std::vector<Patch> patch_make(std::u16string_view text1, const std::vector<Diff>& diffs) const;
    static std::vector<Patch> patch_deepCopy(const std::vector<Patch>& patches);
    // Pads the first and last patch with the characters 1..Patch_Margin so
    // that edits at the text's edges have context; returns the padding.
    std::u16string patch_addPadding(std::vector<Patch>& patches) const;
    // Splits patches whose old text is longer than Match_MaxBits.
    void patch_splitMax(std::vector<Patch>& patches) const;

    // Applies the patches, each near its place, skipping those that cannot
    // be found; the patches themselves are left as they are.
    PatchApplication patch_apply(const std::vector<Patch>& patches, std::u16string_view text) const;
    // The same, reporting each insertion and deletion before making it. A
    // copy of text that gets every report applied ends equal to the result.
    PatchApplication patch_apply(const std::vector<Patch>& patches, std::u16string_view text,
                                 const EditReporter& report) const;

    static std::u16string patch_toText(const std::vector<Patch>& patches);
    // Throws std::invalid_argument on text that is not a patch text.
    static std::vector<Patch> patch_fromText(std::u16string_view text);

private:
    Clock::time_point defaultDeadline() const;
    std::vector<Diff> diff_lineMode(std::u16string_view text1, std::u16string_view text2,
                                    Clock::time_point deadline) const;
    // The patches of diffs that turn text1 from `offset` on into text2 from
    // `offset` on; the texts before offset are equal.
    std::vector<Patch> makePatches(std::u16string_view text1, std::u16string_view text2,
                                   const std::vector<Diff>& diffs, std::size_t offset) const;
    // match_main over the text being patched, given only the part of it that
    // match_main looks at.
    std::optional<std::size_t> matchIn(const PatchedText& text, std::u16string_view pattern, std::size_t loc) const;
};

}  // namespace textdiff
