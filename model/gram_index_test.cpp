// The repeat index answers as a search of the whole text does, for blocks
// already in the index and for those not yet in it, for a long text indexed
// with its parse too, and goes on answering so while edits add, change,
// split and merge blocks.

#include "model/gram_index.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "model/testing/random_outline_for_tests.hpp"
#include "model/testing/tree_internals_for_tests.hpp"
#include "model/tree.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class GramIndexTest : public platform::TestContext {
protected:
    // Asks a dozen questions of texts from the document, some changed so
    // that they may occur nowhere, and compares with a search of the text.
    // Returns how many were asked while some blocks were not indexed.
    static int askAsTheTextAnswers(Tree& tree, RandomOutline& random, const std::string& what) {
        GramIndex& grams = TreeInternalsForTests::grams(tree);
        const std::u16string text = tree.textContent();
        int partial = 0;
        for (int i = 0; i < 12; ++i) {
            const std::size_t length = 1 + random.below(GramIndex::kLongestPattern);
            std::u16string pattern = text.substr(random.below(text.size() - length), length);
            // Sometimes a text that may occur nowhere.
            if (random.chance(0.4)) pattern[random.below(length)] = text[random.below(text.size())];
            if (random.chance(0.1)) pattern[random.below(length)] = u'#';
            const std::size_t first = random.below(text.size() + 8);
            const std::size_t last = random.chance(0.2) ? first + random.below(64) : first + random.below(text.size());
            const std::size_t found = text.find(pattern, first);
            const bool expected = found != std::u16string::npos && found <= last;
            const bool wasComplete = grams.complete();
            EXPECT_EQ(grams.occursStartingIn(pattern, first, last), expected)
                << what << " pattern \"" << platform::utf8(pattern) << "\" in [" << first << ", " << last << "]";
            partial += !wasComplete;
        }
        return partial;
    }

    // Short lines of a small vocabulary, so that most texts repeat.
    static std::u16string documentOfAtLeast(RandomOutline& random, std::size_t length) {
        std::u16string document;
        while (document.size() < length) document += random.document(64);
        return document;
    }
};

TEST_F(GramIndexTest, AnswersAsTheTextDoesWhileBlocksComeIn) {
    RandomOutline random(11);
    // Large enough that the blocks take several questions to come into the index.
    Tree tree(documentOfAtLeast(random, 8 * GramIndex::kIndexedPerQuestion));
    GramIndex& grams = TreeInternalsForTests::grams(tree);
    // Long enough to be indexed with its parse: forgotten, it comes into
    // the index question by question, as a shorter text's does.
    grams.reset();
    EXPECT_FALSE(grams.active());

    int partial = 0, questions = 0;
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        partial += askAsTheTextAnswers(tree, random, "round " + std::to_string(round));
        questions += 12;
        for (int i = 0; i < 1 + round % 4 * 10; ++i) random.edit(tree);
    }
    // Both kinds of blocks were asked about: the index filled over several
    // questions, and edits made blocks that came into it later.
    EXPECT_GT(partial, 4);
    EXPECT_LT(partial, questions);
}

TEST_F(GramIndexTest, LongTextIsIndexedWithItsParseAndAnswersAsTheTextDoes) {
    // Parsed where the tree is made, and on another thread as a long file is.
    for (const bool parsedAway : {false, true}) {
        SCOPED_TRACE(parsedAway ? "parsed away" : "parsed by the tree");
        RandomOutline random(parsedAway ? 23 : 17);
        const std::u16string text = documentOfAtLeast(random, GramIndex::kIndexedWithTheParse);
        Tree::ParsedText parsed;
        if (parsedAway) std::thread([&] { parsed = Tree::parse(text); }).join();
        auto tree = parsedAway ? std::make_unique<Tree>(std::move(parsed)) : std::make_unique<Tree>(text);
        // Every block is in the index before the first question.
        EXPECT_TRUE(TreeInternalsForTests::grams(*tree).complete());
        // Edits split and merge blocks; the new ones come in as questions go on.
        for (int round = 0; round < 20 && !HasFailure(); ++round) {
            askAsTheTextAnswers(*tree, random, "round " + std::to_string(round));
            for (int i = 0; i < 1 + round % 4 * 10; ++i) random.edit(*tree);
        }
    }
}

TEST_F(GramIndexTest, BlockThatTakesInLinesOutsideTheIndexIsSearchedAgain) {
    auto numbered = [](std::u16string_view prefix, int from, int to) {
        std::u16string text;
        for (int i = from; i < to; ++i) text += std::u16string(prefix) + platform::u16(std::to_string(i)) + u"\n";
        return text;
    };
    Tree tree(numbered(u"- line ", 0, 1000));
    GramIndex& grams = TreeInternalsForTests::grams(tree);
    ASSERT_TRUE(grams.occursStartingIn(u"line 500\n", 0, tree.textContent().size()));
    ASSERT_TRUE(grams.complete());

    // A pasted project splits its block: the new blocks are not in the index.
    Section* tenth = tree.firstSection();
    for (int i = 0; i < 9; ++i) tenth = tenth->treeOrderNext();
    tree.insertSubtreeSectionAfter(Section::sectionsFromString(u"Pasted:\n" + numbered(u"\t- pasted ", 0, 300)).front(), tenth);
    ASSERT_FALSE(grams.complete());
    // Removing most of the block after the indexed one merges the rest into it.
    Section* pasted = tenth->treeOrderNext();
    const LineIndexBlock* indexed = tenth->lineBlock();
    Section* line = pasted;
    while (line->lineBlock() == indexed) line = line->treeOrderNext();
    for (int i = 0; i < 40; ++i) {
        Section* next = line->treeOrderNext();
        tree.removeSubtreeSectionsObject(line, false);
        line = next;
    }
    // A line well past the removals, whose runs the removals did not add.
    for (int i = 0; i < 20; ++i) line = line->treeOrderNext();
    ASSERT_EQ(line->lineBlock(), indexed);
    const std::u16string text = tree.textContent();
    const std::u16string pattern = line->selfString().substr(1);
    const std::size_t at = text.find(pattern);
    ASSERT_NE(at, std::u16string::npos);
    EXPECT_TRUE(grams.occursStartingIn(pattern, at, at)) << platform::utf8(pattern);
}

}  // namespace
}  // namespace model
