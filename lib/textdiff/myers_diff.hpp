#pragma once
// The core of the diff: common-affix trimming, the half-match speed-up and
// Myers' middle-snake bisection. A template over the diff type so that the
// line mode can run it on 32-bit line tokens as well as on UTF-16 text.
// Internal to lib/textdiff.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/textdiff/diff.hpp"

namespace textdiff::detail {

using Clock = std::chrono::steady_clock;

// The common prefix and suffix of two texts. Texts of a document's size
// share most of it: blocks are compared with memcmp, which compares many
// units at once, and only the block that differs unit by unit.
constexpr std::size_t kAffixBlock = 256;

template <typename CharT>
std::size_t commonPrefix(std::basic_string_view<CharT> a, std::basic_string_view<CharT> b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + kAffixBlock <= n && std::memcmp(a.data() + i, b.data() + i, kAffixBlock * sizeof(CharT)) == 0)
        i += kAffixBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

template <typename CharT>
std::size_t commonSuffix(std::basic_string_view<CharT> a, std::basic_string_view<CharT> b) {
    const std::size_t n = std::min(a.size(), b.size());
    const CharT* endA = a.data() + a.size();
    const CharT* endB = b.data() + b.size();
    std::size_t i = 0;
    while (i + kAffixBlock <= n &&
           std::memcmp(endA - i - kAffixBlock, endB - i - kAffixBlock, kAffixBlock * sizeof(CharT)) == 0)
        i += kAffixBlock;
    while (i < n && endA[-1 - static_cast<std::ptrdiff_t>(i)] == endB[-1 - static_cast<std::ptrdiff_t>(i)]) ++i;
    return i;
}

// Substring search in linear time (Knuth-Morris-Pratt): the texts searched
// here reach megabytes, where the naive search is quadratic.
template <typename CharT>
class SubstringFinder {
public:
    explicit SubstringFinder(std::basic_string_view<CharT> needle) : needle_(needle), failure_(needle.size(), 0) {
        for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
            while (k > 0 && needle_[i] != needle_[k]) k = failure_[k - 1];
            if (needle_[i] == needle_[k]) ++k;
            failure_[i] = k;
        }
    }

    // Calls visit(position) for every occurrence at or after `from`, in
    // order, overlapping ones included, until visit returns false. The
    // haystack is anything with size() and operator[].
    template <typename Haystack, typename Visit>
    void forEach(const Haystack& haystack, std::size_t from, Visit visit) const {
        const std::size_t m = needle_.size();
        if (m == 0) {
            for (std::size_t i = from; i <= haystack.size(); ++i)
                if (!visit(i)) return;
            return;
        }
        std::size_t k = 0;
        for (std::size_t i = from; i < haystack.size(); ++i) {
            while (k > 0 && haystack[i] != needle_[k]) k = failure_[k - 1];
            if (haystack[i] == needle_[k]) ++k;
            if (k == m) {
                if (!visit(i + 1 - m)) return;
                k = failure_[k - 1];
            }
        }
    }

    std::size_t find(std::basic_string_view<CharT> haystack, std::size_t from = 0) const {
        std::size_t found = std::basic_string_view<CharT>::npos;
        forEach(haystack, from, [&](std::size_t position) {
            found = position;
            return false;
        });
        return found;
    }

private:
    std::basic_string_view<CharT> needle_;
    std::vector<std::size_t> failure_;
};

template <typename String>
struct BasicHalfMatch {
    String text1A, text1B, text2A, text2B, midCommon;
};

// diff_cleanupMerge: merges runs of edits between equalities into one
// deletion and one insertion, factors their common affixes out into the
// equalities, and slides single edits over neighbouring equalities.
template <typename DiffT>
void cleanupMerge(std::vector<DiffT>& diffs) {
    using String = decltype(DiffT::text);
    using View = std::basic_string_view<typename String::value_type>;
    for (;;) {
        std::vector<DiffT> merged;
        merged.reserve(diffs.size() + 1);
        std::size_t countDelete = 0, countInsert = 0;
        String textDelete, textInsert;
        std::vector<DiffT> run;  // the edits since the last equality, as they came
        diffs.push_back(DiffT{Operation::Equal, String()});
        for (DiffT& diff : diffs) {
            if (diff.operation == Operation::Insert) {
                ++countInsert;
                textInsert += diff.text;
                run.push_back(std::move(diff));
                continue;
            }
            if (diff.operation == Operation::Delete) {
                ++countDelete;
                textDelete += diff.text;
                run.push_back(std::move(diff));
                continue;
            }
            if (countDelete + countInsert > 1) {
                if (countDelete != 0 && countInsert != 0) {
                    std::size_t common = commonPrefix(View(textInsert), View(textDelete));
                    if (common != 0) {
                        if (!merged.empty() && merged.back().operation == Operation::Equal)
                            merged.back().text.append(textInsert, 0, common);
                        else
                            merged.insert(merged.begin(), DiffT{Operation::Equal, textInsert.substr(0, common)});
                        textInsert.erase(0, common);
                        textDelete.erase(0, common);
                    }
                    common = commonSuffix(View(textInsert), View(textDelete));
                    if (common != 0) {
                        diff.text.insert(0, textInsert, textInsert.size() - common, common);
                        textInsert.resize(textInsert.size() - common);
                        textDelete.resize(textDelete.size() - common);
                    }
                }
                if (!textDelete.empty()) merged.push_back(DiffT{Operation::Delete, std::move(textDelete)});
                if (!textInsert.empty()) merged.push_back(DiffT{Operation::Insert, std::move(textInsert)});
                merged.push_back(std::move(diff));
            } else if (run.empty() && !merged.empty() && merged.back().operation == Operation::Equal) {
                merged.back().text += diff.text;
            } else {
                for (DiffT& edit : run) merged.push_back(std::move(edit));
                merged.push_back(std::move(diff));
            }
            run.clear();
            countDelete = countInsert = 0;
            textDelete.clear();
            textInsert.clear();
        }
        if (merged.back().text.empty()) merged.pop_back();

        // A single edit between two equalities that can slide over one of
        // them removes that equality: A<ins>BA</ins>C -> <ins>AB</ins>AC.
        bool changes = false;
        diffs.clear();
        diffs.reserve(merged.size());
        if (merged.size() < 3) {
            diffs = std::move(merged);
            return;
        }
        diffs.push_back(std::move(merged[0]));
        std::size_t i = 1;
        while (i + 1 < merged.size()) {
            DiffT& previous = diffs.back();
            DiffT& current = merged[i];
            DiffT& next = merged[i + 1];
            if (previous.operation == Operation::Equal && next.operation == Operation::Equal) {
                const View edit(current.text);
                if (edit.size() >= previous.text.size() &&
                    edit.substr(edit.size() - previous.text.size()) == View(previous.text)) {
                    current.text = previous.text + String(edit.substr(0, edit.size() - previous.text.size()));
                    next.text = previous.text + next.text;
                    diffs.pop_back();
                    diffs.push_back(std::move(current));
                    diffs.push_back(std::move(next));
                    i += 2;
                    changes = true;
                    continue;
                }
                if (edit.size() >= next.text.size() && edit.substr(0, next.text.size()) == View(next.text)) {
                    previous.text += next.text;
                    current.text = String(edit.substr(next.text.size())) + next.text;
                    diffs.push_back(std::move(current));
                    i += 2;
                    changes = true;
                    continue;
                }
            }
            diffs.push_back(std::move(current));
            ++i;
        }
        for (; i < merged.size(); ++i) diffs.push_back(std::move(merged[i]));
        if (!changes) return;
    }
}

template <typename DiffT>
class MyersDiff {
public:
    using String = decltype(DiffT::text);
    using CharT = typename String::value_type;
    using View = std::basic_string_view<CharT>;
    using HalfMatch = BasicHalfMatch<String>;
    using LineMode = std::function<std::vector<DiffT>(View, View)>;

    // halfMatch off finds the minimal diff however long it takes; lineMode,
    // when given, serves checklines for texts over 100 units.
    MyersDiff(Clock::time_point deadline, bool halfMatch, LineMode lineMode = {})
        : deadline_(deadline), halfMatch_(halfMatch), lineMode_(std::move(lineMode)) {}

    std::vector<DiffT> diff(View text1, View text2, bool checklines) const {
        std::vector<DiffT> diffs;
        if (text1 == text2) {
            if (!text1.empty()) diffs.push_back(DiffT{Operation::Equal, String(text1)});
            return diffs;
        }
        const std::size_t prefixLength = commonPrefix(text1, text2);
        const View prefix = text1.substr(0, prefixLength);
        text1.remove_prefix(prefixLength);
        text2.remove_prefix(prefixLength);
        const std::size_t suffixLength = commonSuffix(text1, text2);
        const View suffix = text1.substr(text1.size() - suffixLength);
        text1.remove_suffix(suffixLength);
        text2.remove_suffix(suffixLength);

        if (!prefix.empty()) diffs.push_back(DiffT{Operation::Equal, String(prefix)});
        std::vector<DiffT> middle = compute(text1, text2, checklines);
        std::move(middle.begin(), middle.end(), std::back_inserter(diffs));
        if (!suffix.empty()) diffs.push_back(DiffT{Operation::Equal, String(suffix)});
        cleanupMerge(diffs);
        return diffs;
    }

    // The two texts split around a common middle at least half as long as
    // the longer text, or nothing. Not minimal, hence off without a time limit.
    std::optional<HalfMatch> halfMatch(View text1, View text2) const {
        if (!halfMatch_) return std::nullopt;
        const View longText = text1.size() > text2.size() ? text1 : text2;
        const View shortText = text1.size() > text2.size() ? text2 : text1;
        if (longText.size() < 4 || shortText.size() * 2 < longText.size()) return std::nullopt;
        std::optional<HalfMatch> first = halfMatchAt(longText, shortText, (longText.size() + 3) / 4);
        std::optional<HalfMatch> second = halfMatchAt(longText, shortText, (longText.size() + 1) / 2);
        std::optional<HalfMatch> best;
        if (!first && !second) return std::nullopt;
        if (!second)
            best = std::move(first);
        else if (!first)
            best = std::move(second);
        else
            best = first->midCommon.size() > second->midCommon.size() ? std::move(first) : std::move(second);
        if (text1.size() > text2.size()) return best;
        return HalfMatch{std::move(best->text2A), std::move(best->text2B), std::move(best->text1A),
                         std::move(best->text1B), std::move(best->midCommon)};
    }

private:
    std::vector<DiffT> compute(View text1, View text2, bool checklines) const {
        if (text1.empty()) return {DiffT{Operation::Insert, String(text2)}};
        if (text2.empty()) return {DiffT{Operation::Delete, String(text1)}};

        const View longText = text1.size() > text2.size() ? text1 : text2;
        const View shortText = text1.size() > text2.size() ? text2 : text1;
        const std::size_t i = SubstringFinder<CharT>(shortText).find(longText);
        if (i != View::npos) {
            // The shorter text inside the longer one.
            const Operation op = text1.size() > text2.size() ? Operation::Delete : Operation::Insert;
            return {DiffT{op, String(longText.substr(0, i))}, DiffT{Operation::Equal, String(shortText)},
                    DiffT{op, String(longText.substr(i + shortText.size()))}};
        }
        if (shortText.size() == 1) {
            // After the search above, a single character cannot be an equality.
            return {DiffT{Operation::Delete, String(text1)}, DiffT{Operation::Insert, String(text2)}};
        }

        if (std::optional<HalfMatch> hm = halfMatch(text1, text2)) {
            std::vector<DiffT> diffs = diff(hm->text1A, hm->text2A, checklines);
            std::vector<DiffT> diffsB = diff(hm->text1B, hm->text2B, checklines);
            diffs.push_back(DiffT{Operation::Equal, std::move(hm->midCommon)});
            std::move(diffsB.begin(), diffsB.end(), std::back_inserter(diffs));
            return diffs;
        }

        if (checklines && lineMode_ && text1.size() > 100 && text2.size() > 100) return lineMode_(text1, text2);
        return bisect(text1, text2);
    }

    // Does a substring of shortText match the quarter of longText that
    // begins at i? Every occurrence of that seed in shortText is tried, as
    // the published algorithm does; the common prefix and suffix at each
    // come from two Z-arrays, so that repetitive texts stay linear.
    std::optional<HalfMatch> halfMatchAt(View longText, View shortText, std::size_t i) const {
        const std::size_t seedLength = longText.size() / 4;
        const View after = longText.substr(i), before = longText.substr(0, i);
        // prefixes[j]: common prefix of longText[i:] and shortText[j:].
        const std::vector<std::uint32_t> prefixes = commonPrefixLengths(
            after.size(), [&](std::size_t k) { return after[k]; }, shortText.size(),
            [&](std::size_t k) { return shortText[k]; });
        // suffixes[k]: common suffix of longText[:i] and shortText[:size - k].
        const std::vector<std::uint32_t> suffixes = commonPrefixLengths(
            before.size(), [&](std::size_t k) { return before[before.size() - 1 - k]; }, shortText.size(),
            [&](std::size_t k) { return shortText[shortText.size() - 1 - k]; });
        std::size_t bestCommonLength = 0;
        std::size_t bestJ = 0, bestPrefix = 0, bestSuffix = 0;
        for (std::size_t j = 0; j < shortText.size(); ++j) {
            if (prefixes[j] < seedLength) continue;  // the seed does not occur at j
            const std::size_t prefixLength = prefixes[j];
            const std::size_t suffixLength = j == 0 ? 0 : suffixes[shortText.size() - j];
            if (bestCommonLength < prefixLength + suffixLength) {
                bestCommonLength = prefixLength + suffixLength;
                bestJ = j;
                bestPrefix = prefixLength;
                bestSuffix = suffixLength;
            }
        }
        if (bestCommonLength * 2 < longText.size()) return std::nullopt;
        return HalfMatch{String(longText.substr(0, i - bestSuffix)), String(longText.substr(i + bestPrefix)),
                         String(shortText.substr(0, bestJ - bestSuffix)), String(shortText.substr(bestJ + bestPrefix)),
                         String(shortText.substr(bestJ - bestSuffix, bestSuffix + bestPrefix))};
    }

    // For every j < bSize, the length of the common prefix of a and b[j:]:
    // the Z-array of a, a separator and b.
    template <typename A, typename B>
    static std::vector<std::uint32_t> commonPrefixLengths(std::size_t aSize, A a, std::size_t bSize, B b) {
        const std::size_t n = aSize + 1 + bSize;
        auto at = [&](std::size_t k) -> std::int64_t {
            if (k < aSize) return static_cast<std::int64_t>(a(k));
            if (k == aSize) return -1;  // matches nothing
            return static_cast<std::int64_t>(b(k - aSize - 1));
        };
        std::vector<std::uint32_t> z(aSize + 1, 0);  // the a part; boxes never reach past it
        std::vector<std::uint32_t> result(bSize, 0);
        std::size_t left = 0, right = 0;
        for (std::size_t k = 1; k < n; ++k) {
            std::size_t length = k < right ? std::min<std::size_t>(right - k, z[k - left]) : 0;
            while (k + length < n && at(length) == at(k + length)) ++length;
            if (k + length > right) {
                left = k;
                right = k + length;
            }
            if (k <= aSize)
                z[k] = static_cast<std::uint32_t>(length);
            else
                result[k - aSize - 1] = static_cast<std::uint32_t>(length);
        }
        return result;
    }

    // Myers 1986: finds the middle snake of the shortest edit path, walking
    // from both ends, and splits there. Past the deadline the texts are one
    // deletion and one insertion.
    std::vector<DiffT> bisect(View text1, View text2) const {
        const std::ptrdiff_t length1 = static_cast<std::ptrdiff_t>(text1.size());
        const std::ptrdiff_t length2 = static_cast<std::ptrdiff_t>(text2.size());
        const std::ptrdiff_t maxD = (length1 + length2 + 1) / 2;
        const std::ptrdiff_t vOffset = maxD;
        const std::ptrdiff_t vLength = 2 * maxD;
        std::vector<std::ptrdiff_t> v1(static_cast<std::size_t>(vLength), -1);
        std::vector<std::ptrdiff_t> v2(static_cast<std::size_t>(vLength), -1);
        v1[static_cast<std::size_t>(vOffset + 1)] = 0;
        v2[static_cast<std::size_t>(vOffset + 1)] = 0;
        const std::ptrdiff_t delta = length1 - length2;
        // With an odd delta the forward path meets the reverse one.
        const bool front = delta % 2 != 0;
        std::ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        auto at = [](std::vector<std::ptrdiff_t>& v, std::ptrdiff_t i) -> std::ptrdiff_t& {
            return v[static_cast<std::size_t>(i)];
        };
        for (std::ptrdiff_t d = 0; d < maxD; ++d) {
            if (Clock::now() > deadline_) break;

            for (std::ptrdiff_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const std::ptrdiff_t k1Offset = vOffset + k1;
                std::ptrdiff_t x1;
                if (k1 == -d || (k1 != d && at(v1, k1Offset - 1) < at(v1, k1Offset + 1)))
                    x1 = at(v1, k1Offset + 1);
                else
                    x1 = at(v1, k1Offset - 1) + 1;
                std::ptrdiff_t y1 = x1 - k1;
                while (x1 < length1 && y1 < length2 && text1[static_cast<std::size_t>(x1)] == text2[static_cast<std::size_t>(y1)]) {
                    ++x1;
                    ++y1;
                }
                at(v1, k1Offset) = x1;
                if (x1 > length1) {
                    k1end += 2;  // ran off the right of the graph
                } else if (y1 > length2) {
                    k1start += 2;  // ran off the bottom
                } else if (front) {
                    const std::ptrdiff_t k2Offset = vOffset + delta - k1;
                    if (k2Offset >= 0 && k2Offset < vLength && at(v2, k2Offset) != -1) {
                        const std::ptrdiff_t x2 = length1 - at(v2, k2Offset);
                        if (x1 >= x2) return bisectSplit(text1, text2, x1, y1);
                    }
                }
            }

            for (std::ptrdiff_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const std::ptrdiff_t k2Offset = vOffset + k2;
                std::ptrdiff_t x2;
                if (k2 == -d || (k2 != d && at(v2, k2Offset - 1) < at(v2, k2Offset + 1)))
                    x2 = at(v2, k2Offset + 1);
                else
                    x2 = at(v2, k2Offset - 1) + 1;
                std::ptrdiff_t y2 = x2 - k2;
                while (x2 < length1 && y2 < length2 &&
                       text1[static_cast<std::size_t>(length1 - x2 - 1)] == text2[static_cast<std::size_t>(length2 - y2 - 1)]) {
                    ++x2;
                    ++y2;
                }
                at(v2, k2Offset) = x2;
                if (x2 > length1) {
                    k2end += 2;
                } else if (y2 > length2) {
                    k2start += 2;
                } else if (!front) {
                    const std::ptrdiff_t k1Offset = vOffset + delta - k2;
                    if (k1Offset >= 0 && k1Offset < vLength && at(v1, k1Offset) != -1) {
                        const std::ptrdiff_t x1 = at(v1, k1Offset);
                        const std::ptrdiff_t y1 = vOffset + x1 - k1Offset;
                        if (x1 >= length1 - x2) return bisectSplit(text1, text2, x1, y1);
                    }
                }
            }
        }
        return {DiffT{Operation::Delete, String(text1)}, DiffT{Operation::Insert, String(text2)}};
    }

    std::vector<DiffT> bisectSplit(View text1, View text2, std::ptrdiff_t x, std::ptrdiff_t y) const {
        const auto ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
        std::vector<DiffT> diffs = diff(text1.substr(0, ux), text2.substr(0, uy), false);
        std::vector<DiffT> diffsB = diff(text1.substr(ux), text2.substr(uy), false);
        std::move(diffsB.begin(), diffsB.end(), std::back_inserter(diffs));
        return diffs;
    }

    Clock::time_point deadline_;
    bool halfMatch_;
    LineMode lineMode_;
};

}  // namespace textdiff::detail
