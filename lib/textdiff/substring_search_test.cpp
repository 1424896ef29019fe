// The vector search finds what a plain search finds, every occurrence in
// order, at the very start and end of the text and across the edges of its
// vector steps, and stops when asked to; compared with another text on the
// way, it tells where they differ.

#include "lib/textdiff/substring_search.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace textdiff {
namespace {

std::vector<std::size_t> plainSearch(std::u16string_view text, std::u16string_view pattern) {
    std::vector<std::size_t> found;
    for (std::size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern, at + 1))
        found.push_back(at);
    return found;
}

TEST(SubstringSearch, FindsEveryOccurrenceAsAPlainSearchDoes) {
    std::mt19937 random(5);
    auto pick = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    // Few distinct units, so that patterns recur and probes agree often.
    const std::u16string alphabet = u"ab eE\t\n1Z\u00e9";
    for (int run = 0; run < 3000; ++run) {
        std::u16string text;
        const std::size_t length = pick(4) == 0 ? pick(40) : pick(400);
        for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(run % 2 == 0 ? 3 : alphabet.size())];
        std::u16string pattern;
        if (!text.empty() && pick(3) != 0) {
            const std::size_t start = pick(text.size());
            pattern = text.substr(start, 1 + pick(34));
        } else {
            for (std::size_t i = 1 + pick(6); i > 0; --i) pattern += alphabet[pick(alphabet.size())];
        }
        std::vector<std::size_t> found;
        forEachOccurrence(text, pattern, [&](std::size_t at) {
            found.push_back(at);
            return true;
        });
        ASSERT_EQ(found, plainSearch(text, pattern)) << "run " << run;
    }
}

TEST(SubstringSearch, StopsWhenTheVisitSaysSo) {
    const std::u16string text(100, u'a');
    std::vector<std::size_t> found;
    forEachOccurrence(text, u"aaa", [&](std::size_t at) {
        found.push_back(at);
        return found.size() < 3;
    });
    EXPECT_EQ(found, (std::vector<std::size_t>{0, 1, 2}));
    // An empty pattern occurs everywhere, the end included.
    std::size_t count = 0;
    forEachOccurrence(u"abc", u"", [&](std::size_t) {
        ++count;
        return true;
    });
    EXPECT_EQ(count, 4u);
}

// One pass compares two texts over a range and finds the pattern's starts
// in it: true with every start, in order, where the texts agree there;
// false where a single unit differs, at the edges of the range included,
// also when the search stopped before it. Long enough texts for the widest
// vector steps, patterns up to past their probes' reach, ranges and shifts
// that fall anywhere.
TEST(SubstringSearch, ComparesAndFindsAsAPlainCompareAndSearchDo) {
    std::mt19937 random(11);
    auto pick = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    const std::u16string alphabet = u"ab e\t\n1Z";
    for (int run = 0; run < 4000; ++run) {
        std::u16string text;
        for (std::size_t i = 40 + pick(700); i > 0; --i) text += alphabet[pick(run % 3 == 0 ? 3 : alphabet.size())];
        const std::size_t start = pick(text.size());
        const std::u16string pattern = text.substr(start, 1 + pick(44));
        const std::size_t from = pick(text.size()), to = from + pick(text.size() - from + 1);
        // The other text: the same units, after a few more, with one unit
        // changed in some runs, in or near the range.
        const std::size_t shift = pick(9);
        std::u16string other = std::u16string(shift, u'x') + text + u"yy";
        bool agree = true;
        if (pick(2) == 0) {
            const std::size_t at = std::min(text.size() - 1, from + pick(to - from + 2));
            other[shift + (at == 0 ? 0 : at - pick(2))] = u'#';
            agree = other.compare(shift + from, to - from, text, from, to - from) == 0;
        }
        std::vector<std::size_t> expected;
        for (std::size_t at : plainSearch(text, pattern))
            if (at >= from && at < to) expected.push_back(at);
        // In some runs the search is told to stop after a few starts.
        const std::size_t wanted = pick(3) == 0 ? 1 + pick(4) : expected.size() + 1;
        if (wanted < expected.size()) expected.resize(wanted);
        const PatternSearch search(pattern, text);
        std::vector<std::size_t> found;
        bool visiting = pick(8) != 0;
        if (!visiting) expected.clear();
        auto visit = [&](std::size_t at) {
            found.push_back(at);
            return found.size() < wanted;
        };
        const bool agreed = search.compareAndSearch(text, other, from, to, static_cast<std::ptrdiff_t>(shift), visit, visiting);
        ASSERT_EQ(agreed, agree) << "run " << run;
        if (agree) {
            ASSERT_EQ(found, expected) << "run " << run;
        }
    }
}

}  // namespace
}  // namespace textdiff
