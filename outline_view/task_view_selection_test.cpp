/*
 * Pins down how selecting, editing and changing rows affect one another in the outline. The tests
 * load rows through the fixture, drive the view's calls and read its state back. Marking a row as
 * edited selects it, while a selection that leaves the edited row out commits and removes the
 * editor. Where rows change, the fixture's data is changed first and the view is told afterwards.
 */
#include "outline_view/task_view.hpp"

#include <gtest/gtest.h>

#include "outline_view/testing/task_view_fixture_for_tests.hpp"

namespace outline_view {
namespace {

using testing::TaskViewTest;
using testing::TestRow;

// Levels 0, 0, 1, 2, 3, 1, 0.
std::vector<TestRow> nestedRows() { return {{20, 0}, {20, 0}, {20, 1}, {20, 2}, {20, 3}, {20, 1}, {20, 0}}; }

// Row 1 at level 0 covers rows 2 to 5, because row 6 is the next one back at level 0. Row 4 is
// followed by a shallower row and covers nothing.
TEST_F(TaskViewTest, TheCoverIsEachSelectedRowsFollowingRunOfDeeperRows) {
    load(nestedRows());
    struct Case {
        RowIndexes selected, cover;
    } cases[] = {
        {{2}, {3, 4}},
        {{2, 3}, {3, 4}},   // row 3 both selected and covered
        {{3}, {4}},
        {{1}, {2, 3, 4, 5}},
        {{1, 4}, {2, 3, 4, 5}},
        {{4, 6}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // The view is not reset between cases, so this call must also replace the selection and
        // cover of the case before.
        view->setSelectedRows(c.selected);
        EXPECT_EQ(view->selectedRows(), c.selected);
        EXPECT_EQ(view->selectedRowsCover(), c.cover) << "selecting " << c.selected.size() << " rows";
    }
}

TEST_F(TaskViewTest, ChangingTheSelectionRedrawsOldAndNewRowsAtOnce) {
    load(nestedRows());
    // Row 6 is neither selected nor covered in this test, so its cell must stay the same object.
    const auto cellOf6 = view->cellForRow(6);
    int mark = rows.cellRequests;
    view->setSelectedRows({2});
    EXPECT_TRUE(filledSince(3, mark));   // covered: drawn again
    EXPECT_EQ(view->cellForRow(6), cellOf6);
    EXPECT_FALSE(filledSince(6, mark));
    mark = rows.cellRequests;
    // Row 0 is followed by a row of its own level and has no cover, so rows 3 and 4 lose theirs.
    view->setSelectedRows({0});
    EXPECT_TRUE(filledSince(0, mark));
    EXPECT_TRUE(filledSince(3, mark));   // no longer covered: drawn again
    for (RowCell* cell : rowCellSubviews()) EXPECT_FALSE(view->isAnimatingCell(cell));
}

TEST_F(TaskViewTest, SelectingWithoutTheEditedRowCommitsAndRemovesTheEditor) {
    load(nestedRows());
    view->setSelectedRows({1});
    EXPECT_EQ(view->commitAndRemoveCalls, 1);   // no row edited: always

    // The marker selects row 2, so the selection holds the edited row and the count stays at 1.
    // Without the marker the cover would be rows 3 and 4.
    view->setEditedRow(2);
    EXPECT_EQ(view->selectedRows(), RowIndexes{2});
    EXPECT_TRUE(view->selectedRowsCover().empty());   // no cover while editing
    EXPECT_EQ(view->commitAndRemoveCalls, 1);
    view->setSelectedRows({1, 2});
    EXPECT_TRUE(view->selectedRowsCover().empty());
    EXPECT_EQ(view->commitAndRemoveCalls, 1);
    // Row 2 is still being edited and is missing here, which raises the count to 2.
    view->setSelectedRows({1});
    EXPECT_EQ(view->commitAndRemoveCalls, 2);
}

TEST_F(TaskViewTest, TheEditMarkerSelectsItsRowAndClearingItLeavesTheSelection) {
    load(nestedRows());
    view->setSelectedRows({0, 5});
    view->setEditedRow(3);
    EXPECT_EQ(view->selectedRows(), RowIndexes{3});
    EXPECT_EQ(view->editedRow(), 3u);
    EXPECT_EQ(view->editedSection(), rows.sections[3].get());

    const int mark = rows.cellRequests;
    view->setEditedRow(kRowNotFound);
    EXPECT_EQ(view->selectedRows(), RowIndexes{3});
    EXPECT_EQ(view->editedSection(), nullptr);
    EXPECT_TRUE(filledSince(3, mark));   // the row that was edited is drawn again

    view->setEditedSection(rows.sections[5].get());
    EXPECT_EQ(view->editedRow(), 5u);
}

// Removals are numbered in the old rows, insertions in the new ones: selected row 4 becomes 3 when
// row 0 goes, then 5 with insertions at 0 and 2. The cover is shifted, not worked out again: {2,
// 3, 4, 5} without rows 1 and 3 becomes {1, 2, 3}, although the row still selected has no deeper
// rows after it.
TEST_F(TaskViewTest, RowChangesAboveTheSelectionMoveItAndItsCoverWithTheirItems) {
    struct Case {
        const char* what;
        RowIndexes selected, removals, insertions, selectedAfter, coverAfter;
    } cases[] = {
        {"nothing above", {1}, {6}, {6}, {1}, {2, 3, 4, 5}},
        {"a removal above", {1}, {0}, {}, {0}, {1, 2, 3, 4}},
        {"an insertion above", {1}, {}, {0}, {2}, {3, 4, 5, 6}},
        {"a removal inside the cover", {1}, {3}, {}, {1}, {2, 3, 4}},
        {"removals around a selected row", {1, 4}, {1, 3}, {}, {2}, {1, 2, 3}},
        {"removals and insertions", {4}, {0}, {0, 2}, {5}, {}},
        {"an insertion at the selected row", {2}, {}, {2}, {3}, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(nestedRows());
        view->setSelectedRows(c.selected);
        // Gathered before the rows change, because the sections are looked up in the old
        // numbering.
        std::vector<model::Section*> kept;
        for (model::Section* section : view->selectedSections())
            if (!c.removals.contains(rows.rowForSection(*view, section))) kept.push_back(section);
        // Erasing from the highest row down keeps the lower indexes valid.
        for (auto row = c.removals.rbegin(); row != c.removals.rend(); ++row) rows.erase(*row);
        for (std::uint64_t at : c.insertions) rows.insert(at, {20, 2});
        view->beginUpdates();
        view->removeRows(c.removals, false);
        view->insertRows(c.insertions, false);
        view->endUpdates();
        EXPECT_EQ(view->selectedRows(), c.selectedAfter);
        EXPECT_EQ(view->selectedRowsCover(), c.coverAfter);
        EXPECT_EQ(view->selectedSections(), kept) << "item commands act on the items that were selected";
    }
}

// Each call here is numbered in the rows the one before left: the edited row goes from 3 to 2,
// back to 3, and is then removed together with the selection.
TEST_F(TaskViewTest, TheEditedRowMovesWithItsRowAndGoesWithIt) {
    load(uniformRows(6));
    view->setEditedRow(3);
    rows.erase(0);
    view->removeRows({0}, false);
    EXPECT_EQ(view->editedRow(), 2u);
    EXPECT_EQ(view->selectedRows(), RowIndexes{2});
    rows.insert(1, {20});
    view->insertRows({1}, false);
    EXPECT_EQ(view->editedRow(), 3u);
    rows.erase(3);
    view->removeRows({3}, false);
    EXPECT_EQ(view->editedRow(), kRowNotFound);
    EXPECT_TRUE(view->selectedRows().empty());
}

TEST_F(TaskViewTest, AFullReloadEmptiesTheSelectionButKeepsTheEditedRow) {
    load(nestedRows());
    view->setSelectedRows({2});
    // This replaces the selection {2} with {4}. The reload then empties it, so the edited row is
    // no longer a selected one.
    view->setEditedRow(4);
    view->reloadData();
    EXPECT_TRUE(view->selectedRows().empty());
    EXPECT_TRUE(view->selectedRowsCover().empty());
    EXPECT_EQ(view->editedRow(), 4u);
}

TEST_F(TaskViewTest, SelectedSectionsComeInRowOrder) {
    load(nestedRows());
    view->setSelectedRows({5, 1, 3});
    EXPECT_EQ(view->selectedSections(),
              (std::vector<model::Section*>{rows.sections[1].get(), rows.sections[3].get(), rows.sections[5].get()}));
}

}  // namespace
}  // namespace outline_view
