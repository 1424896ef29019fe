// The vector search finds what a plain search finds, every occurrence in
// order, at the very start and end of the text and across the edges of its
// vector steps, and stops when asked to.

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

}  // namespace
}  // namespace textdiff
