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
#include <cstring>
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

    // Whether the text holds pattern at position.
    bool holdsAt(std::size_t position, View pattern) const {
        if (position + pattern.size() > size()) return false;
        const std::size_t inHead = position < head.size() ? std::min(pattern.size(), head.size() - position) : 0;
        if (inHead != 0 && head.compare(position, inHead, pattern.substr(0, inHead)) != 0) return false;
        if (inHead == pattern.size()) return true;
        return tail.compare(position + inHead - head.size(), pattern.size() - inHead, pattern.substr(inHead)) == 0;
    }

    // Calls visit(position) for the occurrences of pattern, which the text
    // holds at `own`, at other places, until visit returns false. Looked for
    // outward from own in growing steps: a pattern that repeats is mostly
    // found near, and only one that does not costs a full pass.
    template <typename Visit>
    void forEachOtherOccurrence(View pattern, std::size_t own, Visit visit) const {
        if (pattern.empty() || pattern.size() > size()) return;
        const std::size_t lastStart = size() - pattern.size();
        std::size_t low = own, high = own + 1;  // the starts looked at: [low, high)
        for (std::size_t step = 4096; low > 0 || high <= lastStart; step *= 2) {
            if (high <= lastStart) {
                const std::size_t to = std::min(lastStart + 1, high + step);
                if (!startsIn(pattern, high, to, visit)) return;
                high = to;
            }
            if (low > 0) {
                const std::size_t from = low > step ? low - step : 0;
                if (!startsIn(pattern, from, low, visit)) return;
                low = from;
            }
        }
    }

    bool occursElsewhere(View pattern, std::size_t own) const {
        if (pattern.empty()) return size() > 0;
        bool found = false;
        forEachOtherOccurrence(pattern, own, [&](std::size_t) {
            found = true;
            return false;
        });
        return found;
    }

private:
    // Visits the occurrences of pattern at starts in [from, to); to is at
    // most size() - pattern.size() + 1. False once visit said to stop.
    template <typename Visit>
    bool startsIn(View pattern, std::size_t from, std::size_t to, Visit& visit) const {
        const std::size_t m = pattern.size(), h = head.size();
        bool going = true;
        auto at = [&](std::size_t offset) {
            return [&visit, &going, offset](std::size_t position) { return going = visit(offset + position); };
        };
        // Within head.
        if (h >= m && from < h - m + 1) {
            const std::size_t end = std::min(to, h - m + 1);
            forEachOccurrence(head.substr(from, end - from + m - 1), pattern, at(from));
        }
        // From head into tail.
        const std::size_t seamBegin = std::max(from, h + 1 > m ? h + 1 - m : 0), seamEnd = std::min(to, h);
        if (going && seamBegin < seamEnd && !tail.empty())
            forEachOccurrence(substr(seamBegin, seamEnd + m - 1), pattern, at(seamBegin));
        // Within tail.
        if (going && to > h) {
            const std::size_t begin = std::max(from, h);
            forEachOccurrence(tail.substr(begin - h, to - begin + m - 1), pattern, at(begin));
        }
        return going;
    }
};

// The contexts a patch may take, and which of them occur at other places in
// the text it applies to: the patch's old text, then a margin more on each
// side each time, until one is unique (or as long as a match can be). The
// contexts are known at the start, and each wider one holds the narrower
// ones, so one search for the narrowest of eight or more characters (the
// anchor) finds where the wider ones can be, and where it repeats, so do
// the narrower: a unique context costs one pass over the text, not one for
// each width.
class Contexts {
public:
    Contexts(const Patch& patch, const JoinedText& text, int patchMargin, int matchMaxBits)
        : start2_(std::min(patch.start2, text.size())), margin_(static_cast<std::size_t>(std::max(patchMargin, 0))) {
        const std::ptrdiff_t longest = static_cast<std::ptrdiff_t>(matchMaxBits) - 2 * patchMargin;
        auto slice = [&](std::size_t padding) { return text.substr(from(padding), start2_ + patch.length1 + padding); };
        // A context as long as a match can be is the last, and is not looked for.
        contexts_.push_back(slice(0));
        while (static_cast<std::ptrdiff_t>(contexts_.back().size()) < longest) {
            std::u16string wider = slice(contexts_.size() * margin_);
            if (wider.size() == contexts_.back().size()) break;  // the whole text already, or no margin to widen by
            contexts_.push_back(std::move(wider));
        }
        asked_ = contexts_.size();
        if (static_cast<std::ptrdiff_t>(contexts_.back().size()) >= longest) --asked_;
        repeats_.assign(asked_, false);
        while (anchor_ + 1 < asked_ && contexts_[anchor_].size() < kAnchorLength) ++anchor_;
        left_ = anchor_ < asked_ ? asked_ - anchor_ : 0;
        // The empty text is at every place (of a text that is not empty).
        if (anchor_ < asked_ && contexts_[anchor_].empty()) found(anchor_);
    }

    // Whether the anchor is to be looked for, where it is, and what it is.
    bool searches() const { return left_ != 0; }
    std::size_t anchorAt() const { return from(anchor_ * margin_); }
    std::u16string_view anchor() const { return contexts_[anchor_]; }

    // The anchor occurs at position, another place than its own: notes the
    // contexts that occur there too. False once every context was found.
    bool anchorAlsoAt(std::size_t position, const JoinedText& text) {
        if (!repeats_[anchor_]) found(anchor_);
        for (std::size_t k = anchor_ + 1; k < asked_; ++k) {
            const std::size_t shift = anchorAt() - from(k * margin_);
            if (!repeats_[k] && position >= shift && text.holdsAt(position - shift, contexts_[k])) found(k);
        }
        return left_ != 0;
    }

    void search(const JoinedText& text) {
        if (!searches()) return;
        text.forEachOtherOccurrence(anchor(), anchorAt(), [&](std::size_t position) { return anchorAlsoAt(position, text); });
    }

    // After the anchor's search: the narrower contexts, and the padding of
    // the context taken, a margin more than the widest that repeats.
    std::size_t padding(const JoinedText& text) {
        for (std::size_t k = 0; k < anchor_ && k < asked_; ++k)
            repeats_[k] = repeats_[anchor_] || text.occursElsewhere(contexts_[k], from(k * margin_));
        std::size_t widened = 0;
        while (widened < asked_ && repeats_[widened] && widened + 1 < contexts_.size()) ++widened;
        return widened * margin_ + margin_;
    }

private:
    static constexpr std::size_t kAnchorLength = 8;

    std::size_t from(std::size_t padding) const { return start2_ >= padding ? start2_ - padding : 0; }
    void found(std::size_t k) {
        repeats_[k] = true;
        --left_;
    }

    std::size_t start2_, margin_;
    std::vector<std::u16string> contexts_;   // narrowest first
    std::size_t asked_ = 0;                  // the contexts looked for
    std::size_t anchor_ = 0;                 // the narrowest of kAnchorLength or more, else the widest asked
    std::size_t left_ = 0;                   // contexts from the anchor on not yet found elsewhere
    std::vector<bool> repeats_;
};

// Adds `padding` characters of context on each side of the patch.
void widen(Patch& patch, const JoinedText& text, std::size_t padding) {
    const std::size_t start2 = std::min(patch.start2, text.size());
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

// Widens the patch's context until its text is unique in `text` (or as
// long as a match can be), then adds Patch_Margin more on each side.
void addContext(Patch& patch, const JoinedText& text, int patchMargin, int matchMaxBits) {
    if (text.size() == 0) return;
    Contexts contexts(patch, text, patchMargin, matchMaxBits);
    contexts.search(text);
    widen(patch, text, contexts.padding(text));
}

// A patch before its context is added, with the text it applies to.
struct Core {
    Patch patch;
    JoinedText prepatch;
};

// The diff cut into patches, as patch_make cuts it. The diff turns text1
// from `offset` on into text2 from `offset` on; the texts before are equal.
std::vector<Core> cut(View text1, View text2, const std::vector<Diff>& diffs, std::size_t offset, int patchMargin) {
    std::vector<Core> cores;
    if (diffs.empty()) return cores;
    const auto margin = static_cast<std::size_t>(std::max(patchMargin, 0));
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
                cores.push_back(Core{std::move(patch), prepatchText});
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
    if (!patch.diffs.empty()) cores.push_back(Core{std::move(patch), prepatchText});
    return cores;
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

// The diff of the changed region between the common prefix and suffix,
// with the equal text around it that the clean-ups look at; `cutFront` is
// where the diff starts in both texts.
std::vector<Diff> regionDiff(const DiffMatchPatch& dmp, View text1, View text2, std::size_t prefix, std::size_t suffix,
                             std::size_t& cutFront) {
    const std::size_t longestEdit = (text1.size() - prefix - suffix) + (text2.size() - prefix - suffix);
    // The equal text kept around the region. Before it, a clean-up moves an
    // edit back by at most its length and then looks at a few characters
    // more; after it, an edit slides as far as the text repeats it.
    std::size_t cutBack = 0;
    cutFront = 0;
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
    std::vector<Diff> diffs = dmp.diff_main(region1, region2, true);
    if (diffs.size() > 2) {
        DiffMatchPatch::diff_cleanupSemantic(diffs);
        dmp.diff_cleanupEfficiency(diffs);
    }
    return diffs;
}

// Texts shorter than this take the plain way: it costs little there.
constexpr std::size_t kLongText = std::size_t{1} << 16;
// The text the context's search picks its probes from.
constexpr std::size_t kSampleLength = std::size_t{1} << 15;
// Where the probes compare the texts, and how much at each place: first
// far apart, then closely between the last two of those.
constexpr std::size_t kCoarseProbeStride = 1 << 16, kProbeStride = 2048, kProbeLength = 8;
// The probes ahead that are asked of the caches while one is compared:
// far apart, each would otherwise wait for its own.
constexpr std::size_t kProbesAhead = 8;

// The last probe at or after `from`, `stride` apart, before the first one
// that differs; `from` when that is the first. A probe at `at` compares
// the units [at, at + kProbeLength) counted from one end of both texts,
// `limit` of them in all; place(text, at) is where those units start.
template <typename Place>
std::size_t lastAgreeingProbe(View text1, View text2, std::size_t from, std::size_t limit, std::size_t stride,
                              Place place) {
    std::size_t agreed = from;
    for (std::size_t at = from; at + kProbeLength <= limit; at += stride) {
        const std::size_t ahead = at + kProbesAhead * stride;
        if (ahead + kProbeLength <= limit) {
            __builtin_prefetch(place(text1, ahead));
            __builtin_prefetch(place(text2, ahead));
        }
        if (std::memcmp(place(text1, at), place(text2, at), kProbeLength * sizeof(char16_t)) != 0) break;
        agreed = at;
    }
    return agreed;
}

// The probes from one end of the texts: the place before which they take
// the texts to agree, from that end.
template <typename Place>
std::size_t probedAgreement(View text1, View text2, std::size_t limit, Place place) {
    const std::size_t coarse = lastAgreeingProbe(text1, text2, 0, limit, kCoarseProbeStride, place);
    return lastAgreeingProbe(text1, text2, coarse, std::min(limit, coarse + kCoarseProbeStride + kProbeLength),
                             kProbeStride, place);
}

// The common prefix of two texts of different lengths, found from probes:
// where the probes first differ, the texts differ not long before (after
// the change, one is shifted against the other). The texts before the last
// probe that agrees are taken to agree; the caller checks that they do.
std::size_t probedPrefix(View text1, View text2) {
    const std::size_t agreed = probedAgreement(text1, text2, std::min(text1.size(), text2.size()),
                                               [](View text, std::size_t at) { return text.data() + at; });
    return agreed + DiffMatchPatch::diff_commonPrefix(text1.substr(agreed), text2.substr(agreed));
}

// The common suffix of what follows the prefix, found from probes in the
// same way.
std::size_t probedSuffix(View text1, View text2, std::size_t prefix) {
    const std::size_t agreed =
        probedAgreement(text1, text2, std::min(text1.size(), text2.size()) - prefix,
                        [](View text, std::size_t at) { return text.data() + text.size() - at - kProbeLength; });
    return agreed + DiffMatchPatch::diff_commonSuffix(text1.substr(prefix, text1.size() - agreed - prefix),
                                                      text2.substr(prefix, text2.size() - agreed - prefix));
}

// The patch of two long texts that differ in one place and in length, in
// about one pass over them: the probes find the place, and the pass that
// checks that the texts agree before and after it also looks for the
// patch's context. Nothing where the probes misled (the texts differ
// elsewhere too) or the change makes more than one patch: the plain way
// then makes the patches, which are the same.
std::optional<std::vector<Patch>> patchOfOneChange(const DiffMatchPatch& dmp, View text1, View text2) {
    if (text1.size() < kLongText || text1.size() == text2.size()) return std::nullopt;
    const std::size_t prefix = probedPrefix(text1, text2);
    const std::size_t suffix = probedSuffix(text1, text2, prefix);
    std::size_t cutFront = 0;
    const std::vector<Diff> diffs = regionDiff(dmp, text1, text2, prefix, suffix, cutFront);
    std::vector<Core> cores = cut(text1, text2, diffs, cutFront, dmp.Patch_Margin);
    if (cores.size() != 1) return std::nullopt;
    // The only patch applies to the old text.
    Patch& patch = cores.front().patch;
    const JoinedText old{View(), text1};
    Contexts contexts(patch, old, dmp.Patch_Margin, dmp.Match_MaxBits);
    const auto shift = static_cast<std::ptrdiff_t>(text2.size()) - static_cast<std::ptrdiff_t>(text1.size());
    const std::size_t after = text1.size() - suffix;   // where the suffix starts in text1
    if (contexts.searches()) {
        // The probes' units are chosen from the text around the change:
        // a sample from all over the text waits for memory far apart.
        const std::size_t sampleFrom = std::min(prefix > kSampleLength / 2 ? prefix - kSampleLength / 2 : 0,
                                                text1.size() - kSampleLength);
        const PatternSearch search(contexts.anchor(), text1.substr(sampleFrom, kSampleLength));
        bool visiting = true;
        auto visit = [&](std::size_t position) {
            return position == contexts.anchorAt() || contexts.anchorAlsoAt(position, old);
        };
        if (!search.compareAndSearch(text1, text2, 0, prefix, 0, visit, visiting)) return std::nullopt;
        // The changed region: starts there may run on into the suffix.
        if (visiting) {
            search.forEach(text1.substr(prefix, after - prefix + contexts.anchor().size() - 1),
                           [&](std::size_t position) { return visiting = visit(prefix + position); });
        }
        if (!search.compareAndSearch(text1, text2, after, text1.size(), shift, visit, visiting)) return std::nullopt;
    } else if (text1.compare(0, prefix, text2.substr(0, prefix)) != 0 ||
               text1.compare(after, suffix, text2.substr(text2.size() - suffix)) != 0) {
        return std::nullopt;
    }
    widen(patch, old, contexts.padding(old));
    return std::vector<Patch>{std::move(patch)};
}

}  // namespace

std::vector<Patch> DiffMatchPatch::patch_make(View text1, View text2) const {
    if (std::optional<std::vector<Patch>> patches = patchOfOneChange(*this, text1, text2)) return std::move(*patches);
    // The changed region: what lies between the common prefix and suffix.
    const std::size_t prefix = diff_commonPrefix(text1, text2);
    if (prefix == text1.size() && prefix == text2.size()) return {};
    const std::size_t suffix = diff_commonSuffix(text1.substr(prefix), text2.substr(prefix));
    std::size_t cutFront = 0;
    const std::vector<Diff> diffs = regionDiff(*this, text1, text2, prefix, suffix, cutFront);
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
    for (Core& core : cut(text1, text2, diffs, offset, Patch_Margin)) {
        addContext(core.patch, core.prepatch, Patch_Margin, Match_MaxBits);
        patches.push_back(std::move(core.patch));
    }
    return patches;
}

}  // namespace textdiff
