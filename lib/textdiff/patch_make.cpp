// patch_make: the patches that turn one text into another, each with the
// context that makes it unique in the text it applies to.
//
// Made from two large texts that differ in a small region, the patches cost
// what the region costs, not what the texts cost: the diff runs on the
// region with enough of the equal text around it that every clean-up step
// decides as it would on the whole texts, and the context search skips
// through the text instead of stepping.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/substring_search.hpp"

namespace textdiff {
namespace {

using View = std::u16string_view;

// Two texts read as one, without joining them: the text the next patch
// will apply to, the new text up to the end of the patch before and the old
// text after it.
struct JoinedText {
    View head, tail;

    std::size_t size() const { return head.size() + tail.size(); }

    // The characters from begin to end, both clamped to the text.
    std::u16string substr(std::size_t begin, std::size_t end) const {
        end = std::min(end, size());
        std::u16string text;
        if (begin >= end) return text;
        if (begin < head.size()) text += head.substr(begin, std::min(end, head.size()) - begin);
        if (end > head.size()) {
            const std::size_t from = std::max(begin, head.size()) - head.size();
            text += tail.substr(from, end - head.size() - from);
        }
        return text;
    }

    // Whether pattern, which the text holds at `own`, occurs at another place
    // too. Looked for outward from own in growing steps: a pattern that
    // repeats is mostly found near, and only a unique one costs a full pass.
    bool occursElsewhere(View pattern, std::size_t own) const {
        if (pattern.empty()) return size() > 0;
        if (pattern.size() > size()) return false;
        const std::size_t lastStart = size() - pattern.size();
        std::size_t low = own, high = own + 1;  // the starts looked at: [low, high)
        for (std::size_t step = 4096; low > 0 || high <= lastStart; step *= 2) {
            if (high <= lastStart) {
                const std::size_t to = std::min(lastStart + 1, high + step);
                if (startsIn(pattern, high, to)) return true;
                high = to;
            }
            if (low > 0) {
                const std::size_t from = low > step ? low - step : 0;
                if (startsIn(pattern, from, low)) return true;
                low = from;
            }
        }
        return false;
    }

private:
    // Whether pattern occurs at a start in [from, to); to is at most
    // size() - pattern.size() + 1.
    bool startsIn(View pattern, std::size_t from, std::size_t to) const {
        const std::size_t m = pattern.size(), h = head.size();
        bool found = false;
        auto stop = [&](std::size_t) {
            found = true;
            return false;
        };
        // Within head.
        if (h >= m && from < h - m + 1) {
            const std::size_t end = std::min(to, h - m + 1);
            forEachOccurrence(head.substr(from, end - from + m - 1), pattern, stop);
        }
        // Within tail.
        if (!found && to > h) {
            const std::size_t begin = std::max(from, h);
            forEachOccurrence(tail.substr(begin - h, to - begin + m - 1), pattern, stop);
        }
        // From head into tail.
        const std::size_t seamBegin = std::max(from, h + 1 > m ? h + 1 - m : 0), seamEnd = std::min(to, h);
        if (!found && seamBegin < seamEnd && !tail.empty())
            forEachOccurrence(substr(seamBegin, seamEnd + m - 1), pattern, stop);
        return found;
    }
};

// Widens the patch's context until its text is unique in `text` (or as
// long as a match can be), then adds Patch_Margin more on each side.
void addContext(Patch& patch, const JoinedText& text, int patchMargin, int matchMaxBits) {
    if (text.size() == 0) return;
    const std::size_t start2 = std::min(patch.start2, text.size());
    auto slice = [&](std::size_t padding) {
        return text.substr(start2 >= padding ? start2 - padding : 0, start2 + patch.length1 + padding);
    };
    const auto margin = static_cast<std::size_t>(std::max(patchMargin, 0));
    const std::ptrdiff_t longest = static_cast<std::ptrdiff_t>(matchMaxBits) - 2 * patchMargin;
    std::size_t padding = 0;
    std::u16string pattern = slice(0);
    // The length first: a pattern as long as a match can be is not looked for.
    while (static_cast<std::ptrdiff_t>(pattern.size()) < longest &&
           text.occursElsewhere(pattern, start2 >= padding ? start2 - padding : 0)) {
        std::u16string wider = slice(padding + margin);
        if (wider.size() == pattern.size()) break;  // the whole text already, or no margin to widen by
        padding += margin;
        pattern = std::move(wider);
    }
    padding += margin;

    std::u16string prefix = text.substr(start2 >= padding ? start2 - padding : 0, start2);
    std::u16string suffix = text.substr(start2 + patch.length1, start2 + patch.length1 + padding);
    const std::size_t prefixLength = prefix.size(), suffixLength = suffix.size();
    if (prefixLength != 0) patch.diffs.insert(patch.diffs.begin(), Diff::equal(std::move(prefix)));
    if (suffixLength != 0) patch.diffs.push_back(Diff::equal(std::move(suffix)));
    patch.start1 -= std::min(patch.start1, prefixLength);
    patch.start2 -= prefixLength;
    patch.length1 += prefixLength + suffixLength;
    patch.length2 += prefixLength + suffixLength;
}

// Edits longer than this are diffed with the whole of the texts: the diff
// then costs more than the copies saved.
constexpr std::size_t kLongestTrimmedEdit = 4096;

// How far into `equal` (text that follows the changed region in both texts)
// a clean-up can slide an edit of at most `longestEdit` characters: an edit
// moves over text equal to its own start, so into the longest start of
// `equal` with a period of at most longestEdit. Nothing when that reaches
// the end of `equal`.
std::optional<std::size_t> slideReach(View equal, std::size_t longestEdit) {
    // Z-array of the window: z[p] is the length of the common prefix of
    // the window and the window from p on; a period p runs for p + z[p].
    const std::size_t window = std::min(equal.size(), 4 * longestEdit + 4096);
    std::vector<std::size_t> z(std::min(window, longestEdit + 1), 0);
    std::size_t reach = 0;
    for (std::size_t p = 1, left = 0, right = 0; p < window && p <= longestEdit; ++p) {
        std::size_t length = p < right ? std::min(right - p, z[p - left]) : 0;
        while (p + length < window && equal[length] == equal[p + length]) ++length;
        if (p + length > right) {
            left = p;
            right = p + length;
        }
        z[p] = length;
        reach = std::max(reach, p + length);
    }
    // Room for what the scoring looks at past the edit's end.
    reach += 16;
    if (reach >= window && window < equal.size()) return std::nullopt;
    return reach;
}

}  // namespace

std::vector<Patch> DiffMatchPatch::patch_make(View text1, View text2) const {
    // The changed region: what lies between the common prefix and suffix.
    const std::size_t prefix = diff_commonPrefix(text1, text2);
    if (prefix == text1.size() && prefix == text2.size()) return {};
    const std::size_t suffix = diff_commonSuffix(text1.substr(prefix), text2.substr(prefix));
    const std::size_t longestEdit = (text1.size() - prefix - suffix) + (text2.size() - prefix - suffix);

    // The equal text kept around the region. Before it, a clean-up moves an
    // edit back by at most its length and then looks at a few characters
    // more; after it, an edit slides as far as the text repeats it.
    std::size_t cutFront = 0, cutBack = 0;
    if (longestEdit <= kLongestTrimmedEdit) {
        const std::size_t keepFront = 2 * longestEdit + 16;
        if (prefix > keepFront) cutFront = prefix - keepFront;
        if (const std::optional<std::size_t> reach = slideReach(text1.substr(text1.size() - suffix), longestEdit)) {
            const std::size_t keepBack = std::max(*reach, keepFront);
            if (suffix > keepBack) cutBack = suffix - keepBack;
        }
    }
    const View region1 = text1.substr(cutFront, text1.size() - cutFront - cutBack);
    const View region2 = text2.substr(cutFront, text2.size() - cutFront - cutBack);
    std::vector<Diff> diffs = diff_main(region1, region2, true);
    if (diffs.size() > 2) {
        diff_cleanupSemantic(diffs);
        diff_cleanupEfficiency(diffs);
    }
    return makePatches(text1, text2, diffs, cutFront);
}

std::vector<Patch> DiffMatchPatch::patch_make(const std::vector<Diff>& diffs) const {
    return patch_make(diff_text1(diffs), diffs);
}

std::vector<Patch> DiffMatchPatch::patch_make(View text1, const std::vector<Diff>& diffs) const {
    return makePatches(text1, diff_text2(diffs), diffs, 0);
}

std::vector<Patch> DiffMatchPatch::makePatches(View text1, View text2, const std::vector<Diff>& diffs,
                                               std::size_t offset) const {
    std::vector<Patch> patches;
    if (diffs.empty()) return patches;
    const auto margin = static_cast<std::size_t>(std::max(Patch_Margin, 0));
    // Context comes from the text with the patches so far applied, as it
    // will be when this patch applies: the new text up to the end of the
    // last patch, then the old text.
    JoinedText prepatchText{text2.substr(0, 0), text1};
    Patch patch;
    std::size_t charCount1 = offset, charCount2 = offset;  // where the diff is in the old and the new text
    std::size_t oldOffset = offset;                        // where it is in text1
    for (std::size_t x = 0; x < diffs.size(); ++x) {
        const Diff& diff = diffs[x];
        const std::size_t length = diff.text.size();
        if (patch.diffs.empty() && diff.operation != Operation::Equal) {
            patch.start1 = charCount1;
            patch.start2 = charCount2;
        }
        switch (diff.operation) {
        case Operation::Insert:
            patch.diffs.push_back(diff);
            patch.length2 += length;
            break;
        case Operation::Delete:
            patch.length1 += length;
            patch.diffs.push_back(diff);
            break;
        case Operation::Equal:
            if (length <= 2 * margin && !patch.diffs.empty() && x + 1 != diffs.size()) {
                // A small equality inside a patch.
                patch.diffs.push_back(diff);
                patch.length1 += length;
                patch.length2 += length;
            }
            // An equality of exactly 2 * margin is both: it ends the patch
            // that now holds it.
            if (length >= 2 * margin && !patch.diffs.empty()) {
                addContext(patch, prepatchText, Patch_Margin, Match_MaxBits);
                patches.push_back(std::move(patch));
                patch = Patch();
                prepatchText = JoinedText{text2.substr(0, std::min(charCount2, text2.size())),
                                          text1.substr(std::min(oldOffset, text1.size()))};
                charCount1 = charCount2;
            }
            break;
        }
        if (diff.operation != Operation::Insert) {
            charCount1 += length;
            oldOffset += length;
        }
        if (diff.operation != Operation::Delete) charCount2 += length;
    }
    if (!patch.diffs.empty()) {
        addContext(patch, prepatchText, Patch_Margin, Match_MaxBits);
        patches.push_back(std::move(patch));
    }
    return patches;
}

}  // namespace textdiff
