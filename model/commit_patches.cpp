#include "model/commit_patches.hpp"

#include <algorithm>
#include <cassert>

#include "model/section.hpp"

namespace model {

using textdiff::Diff;
using textdiff::Operation;
using textdiff::Patch;

namespace {

// How far the window reaches past the difference at least: beyond the
// longest context a patch takes (Match_MaxBits plus a margin) and the
// longest text whose repetition decides a context.
constexpr std::size_t kReach = 64;

std::u16string written(const Section& line) {
    std::u16string text;
    line.writeSelfToString(text, true);
    return text;
}

// The longest common prefix of s and s[i:] for every i (z[0] = |s|).
std::vector<std::size_t> zFunction(std::u16string_view s) {
    std::vector<std::size_t> z(s.size(), 0);
    if (s.empty()) return z;
    z[0] = s.size();
    for (std::size_t i = 1, l = 0, r = 0; i < s.size(); ++i) {
        if (i < r) z[i] = std::min(r - i, z[i - l]);
        while (i + z[i] < s.size() && s[z[i]] == s[i + z[i]]) ++z[i];
        if (i + z[i] > r) l = i, r = i + z[i];
    }
    return z;
}

}  // namespace

std::u16string CommitPatches::committedLine(const Section& line) const {
    const std::u16string* committed = committed_.committedTextOf(line);
    return committed ? *committed : written(line);
}

void CommitPatches::survey() {
    currentLength_ = lines_.length();
    committedLength_ = committed_.length(currentLength_);
    changed_ = committed_.changedLines();
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, Section*>> keyed;
    keyed.reserve(changed_.size());
    for (Section* line : changed_) keyed.push_back({lines_.positionOf(line), line});
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) changed_[i] = keyed[i].second;
}

Section* CommitPatches::changedAtOrAfter(const Section* line) const {
    const auto key = lines_.positionOf(line);
    auto found = std::lower_bound(changed_.begin(), changed_.end(), key,
                                  [this](Section* s, const auto& k) { return lines_.positionOf(s) < k; });
    return found == changed_.end() ? nullptr : *found;
}

Section* CommitPatches::changedBefore(const Section* line) const {
    const auto key = lines_.positionOf(line);
    auto found = std::lower_bound(changed_.begin(), changed_.end(), key,
                                  [this](Section* s, const auto& k) { return lines_.positionOf(s) < k; });
    return found == changed_.begin() ? nullptr : *(found - 1);
}

// --- Where the texts differ ------------------------------------------------------
// Both texts are read line by line from the first changed line on: the
// current text from each line's written form, the committed one from what
// the line stands in for, then the removed end. Where both stand at the
// start of the same unchanged line, everything up to the next changed line
// is the same and is stepped over.

std::size_t CommitPatches::commonPrefix() {
    if (changed_.empty()) return currentLength_;   // only lines removed at the end
    Section* line1 = changed_.front();   // the current text's line
    Section* line2 = line1;              // the committed text's line (nullptr: the removed end)
    std::size_t prefix = lines_.offsetOf(line1);
    std::u16string text1 = written(*line1), text2 = committedLine(*line2);
    std::size_t at1 = 0, at2 = 0;
    bool end1 = false, end2 = false;
    auto advance1 = [&] {
        line1 = line1->treeOrderNext();
        at1 = 0;
        text1.clear();
        if (line1) line1->writeSelfToString(text1, true);
        else end1 = true;
    };
    auto advance2 = [&] {
        at2 = 0;
        if (!line2) {
            end2 = true;
            return;
        }
        line2 = line2->treeOrderNext();
        text2 = line2 ? committedLine(*line2) : committed_.tail();
    };
    while (!end1 && !end2) {
        if (at1 == 0 && at2 == 0 && line1 == line2 && !committed_.committedTextOf(*line1)) {
            Section* next = changedAtOrAfter(line1);
            const std::size_t from = lines_.offsetOf(line1);
            if (!next) {
                prefix += currentLength_ - from;
                end1 = true;
                line2 = nullptr;
                text2 = committed_.tail();
                continue;
            }
            prefix += lines_.offsetOf(next) - from;
            line1 = line2 = next;
            text1 = written(*next);
            text2 = committedLine(*next);
            continue;
        }
        const std::size_t n = std::min(text1.size() - at1, text2.size() - at2);
        std::size_t k = 0;
        while (k < n && text1[at1 + k] == text2[at2 + k]) ++k;
        prefix += k;
        at1 += k;
        at2 += k;
        if (k < n) break;
        if (at1 == text1.size()) advance1();
        if (at2 == text2.size()) advance2();
    }
    return prefix;
}

std::size_t CommitPatches::commonSuffix(std::size_t limit) {
    // From the end: the current text's last line, the committed text's
    // removed end and then its last line.
    Section* line1 = lines_.lastLine();
    Section* line2 = nullptr;   // nullptr with inTail: the removed end
    bool inTail = true;
    std::u16string text1 = line1 ? written(*line1) : std::u16string();
    std::u16string text2 = committed_.tail();
    std::size_t left1 = text1.size(), left2 = text2.size();   // characters not yet compared
    bool end1 = !line1, end2 = false;
    auto back1 = [&] {
        line1 = line1->treeOrderPrevious();
        text1.clear();
        if (line1) line1->writeSelfToString(text1, true);
        else end1 = true;
        left1 = text1.size();
    };
    auto back2 = [&] {
        if (inTail) {
            inTail = false;
            line2 = lines_.lastLine();
        } else {
            line2 = line2->treeOrderPrevious();
        }
        if (line2) text2 = committedLine(*line2);
        else end2 = true;
        left2 = text2.size();
    };
    if (text2.empty()) back2();
    std::size_t suffix = 0;
    while (!end1 && !end2 && suffix < limit) {
        if (left1 == text1.size() && left2 == text2.size() && !inTail && line1 == line2 &&
            !committed_.committedTextOf(*line1)) {
            Section* previous = changedBefore(line1);
            const std::size_t to = lines_.offsetOf(line1) + text1.size();
            const std::size_t from = previous ? lines_.offsetOf(previous) + previous->writtenLength() : 0;
            if (suffix + (to - from) >= limit) return limit;
            suffix += to - from;
            if (!previous) break;
            line1 = line2 = previous;
            text1 = written(*previous);
            text2 = committedLine(*previous);
            left1 = text1.size();
            left2 = text2.size();
            continue;
        }
        const std::size_t n = std::min({left1, left2, limit - suffix});
        std::size_t k = 0;
        while (k < n && text1[left1 - 1 - k] == text2[left2 - 1 - k]) ++k;
        suffix += k;
        left1 -= k;
        left2 -= k;
        if (k < n || suffix == limit) break;
        if (left1 == 0) back1();
        if (left2 == 0) back2();
    }
    return suffix;
}

std::u16string CommitPatches::committedText() {
    survey();
    std::u16string text;
    text.reserve(committedLength_);
    appendCommittedText(0, committedLength_, text);
    return text;
}

void CommitPatches::appendCommittedText(std::size_t from, std::size_t to, std::u16string& text) {
    to = std::min(to, committedLength_);
    if (from >= to) return;
    if (committed_.isWhole()) {
        text.append(committed_.tail(), from, to - from);
        return;
    }
    if (changed_.empty()) {
        lines_.appendText(from, std::min(to, currentLength_), text);
        if (to > currentLength_) text.append(committed_.tail(), from > currentLength_ ? from - currentLength_ : 0,
                                             to - std::max(from, currentLength_));
        return;
    }
    // Up to the first changed line both texts are the same.
    const std::size_t first = lines_.offsetOf(changed_.front());
    if (from < first) lines_.appendText(from, std::min(to, first), text);
    std::size_t start = first;   // where `line` starts in the committed text
    Section* line = changed_.front();
    std::u16string segment;
    while (start < to) {
        if (!line) {
            const std::size_t begin = from > start ? from - start : 0;
            text.append(committed_.tail(), begin, to - start - begin);
            return;
        }
        if (!committed_.committedTextOf(*line)) {
            // An unchanged stretch up to the next changed line.
            Section* next = changedAtOrAfter(line);
            const std::size_t stretch = (next ? lines_.offsetOf(next) : currentLength_) - lines_.offsetOf(line);
            if (start + stretch > from) {
                const std::size_t begin = std::max(from, start);
                const std::size_t shift = lines_.offsetOf(line) - start;   // current minus committed offsets here
                lines_.appendText(begin + shift, std::min(to, start + stretch) + shift, text);
            }
            start += stretch;
            line = next;
            continue;
        }
        segment = committedLine(*line);
        if (start + segment.size() > from) {
            const std::size_t begin = from > start ? from - start : 0;
            text.append(segment, begin, std::min(to, start + segment.size()) - start - begin);
        }
        start += segment.size();
        line = line->treeOrderNext();
    }
}

// --- The window --------------------------------------------------------------------

bool CommitPatches::suffixHoldsEdits(std::size_t editLength) const {
    // An edit before the last equality slides right while the text after
    // it repeats with the edit's length as period; it must stop, with room
    // for the boundary scores, before the window ends.
    const std::u16string_view suffix = std::u16string_view(window2_).substr(window2_.size() - after_);
    const std::vector<std::size_t> z = zFunction(suffix);
    for (std::size_t period = 1; period <= editLength && period < suffix.size(); ++period)
        if (z[period] + period + 4 >= suffix.size()) return false;
    return true;
}

std::vector<CommitPatches::Core> CommitPatches::cut(const std::vector<Diff>& diffs, int margin) const {
    // patch_make's cut of a diff into patches, in window coordinates.
    std::vector<Core> cores;
    const auto twice = static_cast<std::size_t>(2 * std::max(margin, 0));
    Core core;
    std::size_t count1 = 0, count2 = 0, oldOffset = 0, newPrefix = 0, oldFrom = 0;
    for (std::size_t x = 0; x < diffs.size(); ++x) {
        const Diff& diff = diffs[x];
        const std::size_t length = diff.text.size();
        Patch& patch = core.patch;
        if (patch.diffs.empty() && diff.operation != Operation::Equal) {
            patch.start1 = count1;
            patch.start2 = count2;
        }
        if (diff.operation == Operation::Insert) {
            patch.diffs.push_back(diff);
            patch.length2 += length;
        } else if (diff.operation == Operation::Delete) {
            patch.length1 += length;
            patch.diffs.push_back(diff);
        } else if (length <= twice && !patch.diffs.empty() && x + 1 != diffs.size()) {
            patch.diffs.push_back(diff);
            patch.length1 += length;
            patch.length2 += length;
        }
        if (diff.operation == Operation::Equal && length >= twice && !patch.diffs.empty()) {
            core.newPrefix = newPrefix;
            core.oldFrom = oldFrom;
            cores.push_back(std::move(core));
            core = Core();
            newPrefix = count2;
            oldFrom = oldOffset;
            count1 = count2;
        }
        if (diff.operation != Operation::Insert) {
            count1 += length;
            oldOffset += length;
        }
        if (diff.operation != Operation::Delete) count2 += length;
    }
    if (!core.patch.diffs.empty()) {
        core.newPrefix = newPrefix;
        core.oldFrom = oldFrom;
        cores.push_back(std::move(core));
    }
    return cores;
}

bool CommitPatches::occursTwice(std::u16string_view prepatch, std::u16string_view pattern) {
    if (pattern.empty()) return true;   // at the start and at the end of a text that is not empty
    std::size_t count = 0;
    for (std::size_t at = prepatch.find(pattern); at != std::u16string_view::npos && count < 2; at = prepatch.find(pattern, at + 1))
        ++count;
    if (count >= 2) return true;
    // The rest of the text the patch applies to is the current text before
    // and after the window. The window starts at before_, past at least the
    // pattern's length of the common prefix, and ends the pattern's length
    // or more into the common suffix.
    if (before_ > 0 && grams_.occursStartingIn(pattern, 0, before_ - 1)) return true;
    if (suffix_ > after_) {
        const std::size_t windowEnd = currentLength_ - (suffix_ - after_);
        if (windowEnd + 1 >= pattern.size() &&
            grams_.occursStartingIn(pattern, windowEnd + 1 - pattern.size(), currentLength_ - pattern.size()))
            return true;
    }
    return false;
}

Patch CommitPatches::withContext(const Core& core, int marginValue, int longest, bool widen) {
    Patch patch = core.patch;
    // The text the patch applies to, within the window.
    std::u16string prepatch = window2_.substr(0, core.newPrefix);
    prepatch.append(window1_, std::min(core.oldFrom, window1_.size()));
    if (prepatch.empty() && before_ == 0 && suffix_ == after_) return patch;
    const std::size_t margin = static_cast<std::size_t>(std::max(marginValue, 0));
    const std::size_t start2 = std::min(patch.start2, prepatch.size());
    auto slice = [&](std::size_t padding) {
        const std::size_t from = start2 >= padding ? start2 - padding : 0;
        return std::u16string_view(prepatch).substr(from, std::min(prepatch.size(), start2 + patch.length1 + padding) - from);
    };
    std::size_t padding = 0;
    if (widen) {
        std::u16string_view pattern = slice(0);
        while (static_cast<std::ptrdiff_t>(pattern.size()) < longest && occursTwice(prepatch, pattern)) {
            const std::u16string_view wider = slice(padding + margin);
            if (wider.size() == pattern.size()) break;   // the whole text already
            padding += margin;
            pattern = wider;
        }
    }
    padding += margin;
    const std::size_t prefixFrom = start2 >= padding ? start2 - padding : 0;
    const std::u16string prefix = prepatch.substr(prefixFrom, start2 - prefixFrom);
    const std::size_t suffixFrom = std::min(start2 + patch.length1, prepatch.size());
    const std::u16string suffix = prepatch.substr(suffixFrom, std::min(padding, prepatch.size() - suffixFrom));
    if (!prefix.empty()) patch.diffs.insert(patch.diffs.begin(), Diff::equal(prefix));
    if (!suffix.empty()) patch.diffs.push_back(Diff::equal(suffix));
    patch.start1 -= std::min(patch.start1, prefix.size());
    patch.start2 -= prefix.size();
    patch.length1 += prefix.size() + suffix.size();
    patch.length2 += prefix.size() + suffix.size();
    return patch;
}

std::optional<std::vector<Patch>> CommitPatches::fromWindow(const textdiff::DiffMatchPatch& dmp) {
    if (committed_.unchanged()) return std::vector<Patch>{};
    if (committed_.isWhole()) return std::nullopt;
    survey();
    prefix_ = commonPrefix();
    prefix_ = std::min({prefix_, currentLength_, committedLength_});
    suffix_ = commonSuffix(std::min(currentLength_, committedLength_) - prefix_);
    if (prefix_ == currentLength_ && prefix_ == committedLength_) return std::vector<Patch>{};
    const std::size_t middle1 = committedLength_ - suffix_ - prefix_, middle2 = currentLength_ - suffix_ - prefix_;
    const std::size_t edits = middle1 + middle2;
    const std::size_t reach = edits + kReach;
    const std::size_t ahead = std::min(prefix_, reach);
    before_ = prefix_ - ahead;
    after_ = std::min(suffix_, reach);
    for (;;) {
        window1_.clear();
        window2_.clear();
        appendCommittedText(before_, committedLength_ - suffix_ + after_, window1_);
        lines_.appendText(before_, currentLength_ - suffix_ + after_, window2_);
        if (after_ == suffix_ || suffixHoldsEdits(std::max(middle1, middle2))) break;
        after_ = std::min(suffix_, 2 * after_);
    }
    std::vector<Diff> diffs = dmp.diff_main(window1_, window2_, true);
    if (diffs.size() > 2) {
        dmp.diff_cleanupSemantic(diffs);
        dmp.diff_cleanupEfficiency(diffs);
    }
    if (before_ == 0 && after_ == suffix_) return dmp.patch_make(window1_, diffs);   // the window is the whole text

    const std::vector<Core> cores = cut(diffs, dmp.Patch_Margin);
    // The library cuts the same diff on the window, with contexts that do
    // not grow; the cut must agree.
    textdiff::DiffMatchPatch fixed = dmp;
    fixed.Match_MaxBits = 2 * dmp.Patch_Margin;
    const std::vector<Patch> expected = fixed.patch_make(window1_, diffs);
    if (expected.size() != cores.size()) return std::nullopt;
    for (std::size_t i = 0; i < cores.size(); ++i)
        if (withContext(cores[i], dmp.Patch_Margin, 0, false) != expected[i]) return std::nullopt;

    std::vector<Patch> patches;
    patches.reserve(cores.size());
    const int longest = dmp.Match_MaxBits - 2 * dmp.Patch_Margin;
    for (const Core& core : cores) {
        Patch patch = withContext(core, dmp.Patch_Margin, longest, true);
        patch.start1 += before_;
        patch.start2 += before_;
        patches.push_back(std::move(patch));
    }
    return patches;
}

std::vector<Patch> CommitPatches::fromWholeTexts(const textdiff::DiffMatchPatch& dmp) {
    const std::u16string committed = committedText();
    std::u16string current;
    current.reserve(currentLength_);
    lines_.appendText(0, currentLength_, current);
    return dmp.patch_make(committed, current);
}

}  // namespace model
