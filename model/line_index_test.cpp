// Lines that come many at a time (a parsed document, a pasted subtree) go
// straight into blocks of the size a split would cut; the index must then
// place and find every line as it does for lines that come one at a time.

#include "model/line_index.hpp"

#include <gtest/gtest.h>

#include "model/testing/tree_internals_for_tests.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class LineIndexTest : public platform::TestContext {
protected:
    // Every line at its offset and its number, in a block that holds it, no block empty or over full.
    static void expectSoundIndex(const Tree& tree) {
        const LineIndex& index = TreeInternalsForTests::lineIndex(tree);
        std::size_t offset = 0, count = 0;
        for (const Section* section : tree.enumeratorOfSubtreeSections()) {
            ASSERT_EQ(index.offsetOf(section), offset) << count;
            ASSERT_EQ(index.numberOf(section), count);
            std::size_t start = 0;
            ASSERT_EQ(index.lineAt(offset + section->selfString().size() - 1, &start), section) << count;
            ASSERT_EQ(start, offset);
            offset += section->selfString().size();
            ++count;
        }
        EXPECT_EQ(index.length(), offset);
        EXPECT_EQ(index.lineCount(), count);
        for (std::size_t i = 0; i < index.blocks().size(); ++i) {
            const LineIndexBlock& block = *index.blocks()[i];
            EXPECT_EQ(block.ordinal, i);
            EXPECT_FALSE(block.entries.empty());
            EXPECT_LE(block.entries.size(), 128u);
            for (const LineIndexBlock::Entry& entry : block.entries) EXPECT_EQ(entry.line->lineBlock(), &block);
        }
    }

    static std::u16string numbered(std::u16string_view prefix, int count) {
        std::u16string text;
        for (int i = 0; i < count; ++i) text += std::u16string(prefix) + platform::u16(std::to_string(i)) + u"\n";
        return text;
    }
};

TEST_F(LineIndexTest, ManyLinesAtOnceArePlacedAndFound) {
    const std::u16string text = numbered(u"- line ", 1000);
    Tree tree(text);
    expectSoundIndex(tree);
    EXPECT_GT(TreeInternalsForTests::lineIndex(tree).blocks().size(), 8u);

    // The gram index follows from now on.
    GramIndex& grams = TreeInternalsForTests::grams(tree);
    ASSERT_TRUE(grams.occursStartingIn(u"line 500\n", 0, text.size()));

    // 301 lines in one insertion, inside the block of the eleventh line.
    Section* eleventh = tree.firstSection();
    for (int i = 0; i < 10; ++i) eleventh = eleventh->treeOrderNext();
    const std::u16string pasted = u"Pasted:\n" + numbered(u"\t- pasted ", 300);
    tree.insertSubtreeSectionAfter(Section::sectionsFromString(pasted).front(), eleventh);
    expectSoundIndex(tree);
    const std::size_t at = numbered(u"- line ", 11).size();
    EXPECT_EQ(tree.textContent(), text.substr(0, at) + pasted + text.substr(at));

    const std::size_t line = tree.textContent().find(u"\t- pasted 123\n");
    EXPECT_TRUE(grams.occursStartingIn(u"pasted 123\n", line, line + 3));
    EXPECT_FALSE(grams.occursStartingIn(u"pasted 123\n", 0, line));
    EXPECT_TRUE(grams.occursStartingIn(u"line 999\n", 0, tree.textContent().size()));

    // And out again in one removal.
    tree.removeSubtreeSectionsObject(eleventh->nextSibling(), true);
    expectSoundIndex(tree);
    EXPECT_EQ(tree.textContent(), text);
}

TEST_F(LineIndexTest, DocumentsOfEveryBlockCountLoad) {
    for (int lines : {1, 63, 64, 65, 128, 129, 300}) {
        SCOPED_TRACE(lines);
        const std::u16string text = numbered(u"note ", lines);
        Tree tree(text);
        expectSoundIndex(tree);
        EXPECT_EQ(tree.textContent(), text);
    }
    Tree none;
    EXPECT_TRUE(TreeInternalsForTests::lineIndex(none).blocks().empty());
}

}  // namespace
}  // namespace model
