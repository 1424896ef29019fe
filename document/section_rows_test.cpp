/*
 * Checks that SectionRows keeps step with a tree's change batches. A test loads text into a tree,
 * takes rows from it, edits the tree, then hands the last recorded post to the rows and compares
 * the rows and the index sets that come back. The rows have to be made before the edit, since a
 * batch is applied to the state from before it.
 */
#include "document/section_rows.hpp"

#include <gtest/gtest.h>

#include "model/change_batch.hpp"
#include "model/nodewick_section.hpp"
#include "model/testing/tree_changed_recorder.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

using outline_view::RowIndexes;

class SectionRowsTest : public platform::TestContext, public model::TreeChangedRecorder {
protected:
    void load(std::u16string_view text) {
        tree = std::make_unique<model::Tree>(text);
        record(*tree);
    }
    // Searches the tree as it stands now, so once setContent(u"D") has run the line is found as
    // "D" and no longer as "d".
    model::Section* line(std::u16string_view content) const {
        for (model::Section* section : tree->enumeratorOfSubtreeSections())
            if (section->content() == content) return section;
        ADD_FAILURE() << "no line " << platform::utf8(content);
        return nullptr;
    }
    static std::string contents(const SectionRows& rows) {
        std::string shown;
        for (const auto& section : rows.sections()) shown += platform::utf8(section->content()) + " ";
        return shown;
    }
    // Takes only the newest post, so a test with several edits wraps them in one ChangeBatch and
    // closes it before calling this.
    SectionRows::Changes applyLast(SectionRows& rows) {
        EXPECT_FALSE(posts.empty());
        return rows.apply(posts.back());
    }

    std::unique_ptr<model::Tree> tree;
};

TEST_F(SectionRowsTest, ABatchGivesRemovalsAndReloadsInTheOldNumberingAndInsertionsInTheNew) {
    load(u"a\nb\nc\nd\ne\n");
    SectionRows rows = SectionRows::allSectionsOf(*tree);
    {
        model::ChangeBatch batch(tree.get());
        line(u"b")->removeFromParent();
        line(u"c")->removeFromParent();
        line(u"d")->setContent(u"D");
        tree->insertSubtreeSectionAfter(model::Section::sectionWithString(u"x"), line(u"a"));
        tree->insertSubtreeSectionAfter(model::Section::sectionWithString(u"y"), line(u"e"));
    }
    // Until the rows take the change they answer as they were, though the tree numbers its lines anew.
    EXPECT_EQ(rows.rowOf(line(u"e")), 4u);
    EXPECT_EQ(rows.rowOf(line(u"x")), outline_view::kRowNotFound);
    SectionRows::Changes changes = applyLast(rows);
    EXPECT_EQ(contents(rows), "a x D e y ");
    EXPECT_EQ(changes.deleted, (RowIndexes{1, 2}));
    // "D" is row 2 now; the view reloads it by the row it had when the batch began.
    EXPECT_EQ(changes.updated, (RowIndexes{3}));
    // The old rows are a0 b1 c2 d3 e4 and the new ones a0 x1 D2 e3 y4, so the insertions are 1 and
    // 4.
    EXPECT_EQ(changes.inserted, (RowIndexes{1, 4}));
    for (std::uint64_t row = 0; row < rows.size(); ++row) EXPECT_EQ(rows.rowOf(rows.sectionAt(row)), row);
}

TEST_F(SectionRowsTest, AnUpdateBelowADeletionKeepsItsRowFromBeforeTheBatch) {
    load(u"a\nb\nc\n");
    SectionRows rows = SectionRows::allSectionsOf(*tree);
    {
        model::ChangeBatch batch(tree.get());
        line(u"a")->removeFromParent();
        line(u"c")->setContent(u"C");
    }
    SectionRows::Changes changes = applyLast(rows);
    EXPECT_EQ(changes.deleted, (RowIndexes{0}));
    // "c" was row 2 before "a" left; its new row, 1, is what rowOf() gives below.
    EXPECT_EQ(changes.updated, (RowIndexes{2}));
    EXPECT_EQ(rows.rowOf(line(u"C")), 1u);
}

TEST_F(SectionRowsTest, WhileASearchShowsSomeRowsAnInsertedItemFollowsTheNearestShownItemBeforeIt) {
    load(u"p1:\n\t- hidden\n\t- shown\np2:\n\t- hidden too\n");
    // The rows of a search: two of the five items.
    SectionRows rows({line(u"p1")->shared_from_this(), line(u"shown")->shared_from_this()});
    // Going back from the new item, "hidden too", "p2" and so on are not shown; the first shown
    // one is "shown" at row 1, so the item lands at row 2.
    tree->insertSubtreeSectionAfter(model::Section::sectionWithString(u"\t- after hidden too"), line(u"hidden too"));
    applyLast(rows);
    EXPECT_EQ(contents(rows), "p1 shown after hidden too ");

    // Nothing shown comes before "top", which is the case that puts an insertion at row 0.
    SectionRows none({line(u"shown")->shared_from_this()});
    tree->insertSubtreeSectionBefore(model::Section::sectionWithString(u"top"), line(u"p1"));
    SectionRows::Changes changes = none.apply(posts.back());
    EXPECT_EQ(contents(none), "top shown ");
    EXPECT_EQ(changes.inserted, (RowIndexes{0}));
}

TEST_F(SectionRowsTest, ItemsInsertedTogetherKeepTheirOrder) {
    load(u"a\nb\n");
    SectionRows rows = SectionRows::allSectionsOf(*tree);
    std::vector<model::SectionPtr> pasted = model::Section::sectionsFromString(u"x\n\ty\nz\n");
    {
        model::ChangeBatch batch(tree.get());
        // Last first, each after the same line.
        for (auto item = pasted.rbegin(); item != pasted.rend(); ++item) tree->insertSubtreeSectionAfter(*item, line(u"a"));
    }
    // The insertions were made as z, y, x, yet the rows must follow the document order x, y, z and
    // not the order of the calls.
    SectionRows::Changes changes = applyLast(rows);
    EXPECT_EQ(contents(rows), "a x y z b ");
    EXPECT_EQ(changes.inserted, (RowIndexes{1, 2, 3}));
}

}  // namespace
}  // namespace document
