// Saving from the end of a tree change: what is written is the whole change,
// and a merge at that moment leaves the changing tree usable.

#include <gtest/gtest.h>

#include "document/task_view_controller.hpp"
#include "document/testing/document_test_support.hpp"
#include "model/change_batch.hpp"

namespace document {
namespace {

using testing::DocumentTest;

// A move is a removal and an insertion in one batch: between the two the
// item is nowhere, and the file must never hold that.
TEST_F(DocumentTest, AnItemMovedInOneBatchIsInTheFileBeforeAndAfterNeverMissing) {
    writeText("Move.txt", u"alpha\nbeta\ngamma\n");
    auto controller = open("Move.txt");
    model::Tree* tree = controller->tree();
    {
        model::ChangeBatch move(tree);
        model::SectionPtr beta = tree->removeSubtreeSectionsObject(line(*controller, u"beta"), true);
        EXPECT_EQ(readText("Move.txt"), u"alpha\nbeta\ngamma\n");
        tree->insertSubtreeSectionAfter(beta, line(*controller, u"gamma"));
        EXPECT_EQ(readText("Move.txt"), u"alpha\nbeta\ngamma\n");
    }
    EXPECT_EQ(readText("Move.txt"), u"alpha\ngamma\nbeta\n");
    EXPECT_EQ(controller->file().lastFileContents(), u"alpha\ngamma\nbeta\n");
    EXPECT_FALSE(controller->file().hasUnsavedChanges());
}

// Replacing every line empties the tree for a moment: that moment is neither
// written nor read back as an empty document.
TEST_F(DocumentTest, ReplacingTheWholeTextWritesTheNewTextAndKeepsTheTree) {
    writeText("Whole.txt", u"alpha\nbeta\n");
    auto controller = open("Whole.txt");
    model::Tree* tree = controller->tree();
    tree->setTextContent(u"one\ntwo\nthree\n");
    EXPECT_EQ(controller->tree(), tree);
    EXPECT_EQ(outline(*controller), u"one\ntwo\nthree\n");
    EXPECT_EQ(readText("Whole.txt"), u"one\ntwo\nthree\n");
}

// The save at the end of an edit finds the file changed and builds a new
// tree; the tree whose batch asked for the save is still running its end.
TEST_F(DocumentTest, AChangeOnDiskMergedWhenAnEditEndsKeepsBothAndTheEditingTreeAlive) {
    writeText("Edit.txt", u"alpha\nbeta\ngamma\n");
    auto controller = open("Edit.txt");
    writeText("Edit.txt", u"alpha\nbeta\ngamma\ndelta\n");
    line(*controller, u"alpha")->setContent(u"alpha one");
    settle();
    EXPECT_EQ(outline(*controller), u"alpha one\nbeta\ngamma\ndelta\n");
    EXPECT_EQ(readText("Edit.txt"), u"alpha one\nbeta\ngamma\ndelta\n");
    line(*controller, u"beta")->setContent(u"beta two");
    EXPECT_EQ(readText("Edit.txt"), u"alpha one\nbeta two\ngamma\ndelta\n");
}

}  // namespace
}  // namespace document
