/*
 * Changes the rows of a TestTaskView by reloads, removals and insertions, and checks its records,
 * cells and animations against rectangles computed separately by expectedRowRects(). A test edits
 * `rows`, the delegate's data, first and then tells the view what changed, because the view reads
 * the new heights back through the delegate. Fades and moves have to be checked before
 * finishAnimations(), which advances the clock past their end. Some tests trace a few rows by
 * hand, while others repeat seeded random edits, with RandomBatches applying the same changes to
 * the delegate and the view.
 */
#include "outline_view/task_view.hpp"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "outline_view/testing/task_view_fixture_for_tests.hpp"

namespace outline_view {
namespace {

using platform::Rect;
using testing::PadTaskViewTest;
using testing::TaskViewTest;
using testing::TestRow;

// Both passes make the same two changes but swap the animation arguments, so the reload's argument
// always differs from the removal's. The result has to follow the removal's, as the later call.
TEST_F(TaskViewTest, NestedBatchesApplyOnceAtTheOutermostEndAsTheLastAnimatedArgumentSays) {
    for (bool lastAnimated : {false, true}) {
        load(uniformRows(5));
        const std::vector<Rect> before = rowRects();
        view->beginUpdates();
        rows.heights[2] = 40;
        view->reloadRows({2}, !lastAnimated);
        rows.erase(4);
        view->removeRows({4}, lastAnimated);
        // The inner batches changed nothing yet.
        EXPECT_EQ(rowRects(), before);
        EXPECT_TRUE(view->isUpdating());
        // Both changes land here together: heights 20, 20, 40 and 20 put the rows at 5, 25, 45 and
        // 85.
        view->endUpdates();

        EXPECT_FALSE(view->isUpdating());
        // This holds after the unanimated pass too, so a batch's own choice does not stay behind
        // in the view's setting.
        EXPECT_TRUE(view->animateReloadRows());
        EXPECT_EQ(rowRects(), testing::expectedRowRects(rows.heights, 320));
        const auto cells = rowCellSubviews();
        const bool anyAnimating =
            std::any_of(cells.begin(), cells.end(), [&](RowCell* cell) { return view->isAnimatingCell(cell); });
        EXPECT_EQ(anyAnimating, lastAnimated);
        finishAnimations();
        EXPECT_EQ(rowsWithCells(), rowsMeetingVisibleRect());
        // The four remaining rows all fit in the 400 points of the view, so a fifth cell would be
        // that of the removed row.
        EXPECT_EQ(rowCellSubviews().size(), 4u);
    }
}

TEST_F(TaskViewTest, ReloadsAtOrBeyondTheRecordCountAreIgnored) {
    load(uniformRows(5));
    const auto cellOfRow4 = view->cellForRow(4);
    // Taken after load(), so a single cell request caused by the ignored numbers would show in the
    // comparison below.
    const int requestsBefore = rows.cellRequests;
    view->reloadRows({5, 9}, true);
    EXPECT_EQ(view->cellForRow(4), cellOfRow4);
    EXPECT_EQ(rows.cellRequests, requestsBefore);
    for (RowCell* cell : rowCellSubviews()) EXPECT_FALSE(view->isAnimatingCell(cell));
}

TEST_F(TaskViewTest, AReloadedRowIsMeasuredAgainAndItsNewCellFadesInWhileTheRowsBelowMove) {
    load(uniformRows(5));   // rows at 5, 25, 45, 65, 85
    const std::shared_ptr<RowCell> oldCell = view->cellForRow(2);
    const std::shared_ptr<RowCell> cellBelow = view->cellForRow(3);
    // Row 2 now ends at 45 + 30 = 75, which pushes row 3 from 65 down to 75.
    rows.heights[2] = 30;
    view->reloadRows({2}, true);

    const std::shared_ptr<RowCell> newCell = view->cellForRow(2);
    ASSERT_NE(newCell, nullptr);
    EXPECT_NE(newCell, oldCell);
    // The old cell has given up its record but stays on the view to fade out. The alphas read here
    // are already the end values, 0 and 1, although both animations are still running.
    EXPECT_EQ(oldCell->rowData(), nullptr);
    EXPECT_EQ(oldCell->alpha(), 0);
    EXPECT_EQ(newCell->alpha(), 1);
    EXPECT_TRUE(view->isAnimatingCell(oldCell.get()));
    EXPECT_TRUE(view->isAnimatingCell(newCell.get()));
    // A reloaded record was measured from stale: no previous rectangle to move from.
    EXPECT_EQ(view->rowDatas()[2]->lastRowRect(), Rect(0, 45, 320, 30));
    // The row below moves from where it was.
    EXPECT_EQ(view->rowDatas()[3]->lastRowRect(), Rect(0, 65, 320, 20));
    EXPECT_EQ(view->rowDatas()[3]->rowRect(), Rect(0, 75, 320, 20));
    EXPECT_EQ(cellBelow->frame(), Rect(0, 75, 320, 20));
    EXPECT_TRUE(view->isAnimatingCell(cellBelow.get()));

    finishAnimations();
    // When the fade ends, the old cell leaves the view for the reuse pool. Its alpha must be back
    // at 1 by then, or the next row that takes it from the pool would be invisible.
    EXPECT_EQ(oldCell->superview(), nullptr);
    EXPECT_EQ(oldCell->alpha(), 1);
    EXPECT_NE(std::find(view->reusableCells().begin(), view->reusableCells().end(), oldCell),
              view->reusableCells().end());
    EXPECT_EQ(view->cellForRow(3), cellBelow);
    EXPECT_FALSE(view->isAnimatingCell(cellBelow.get()));
}

TEST_F(TaskViewTest, RowsReloadedWithoutAnimationAreFilledAgainInTheirOwnCellsWhereTheyLie) {
    load(uniformRows(8));   // rows at 5, 25, 45, …
    // Comparing raw pointers in subview order catches a replaced cell as well as one that was
    // taken out and added again elsewhere.
    const std::vector<RowCell*> order = rowCellSubviews();
    const std::shared_ptr<RowCell> cellOf2 = view->cellForRow(2), cellOf5 = view->cellForRow(5),
                                   cellOf6 = view->cellForRow(6);
    const int mark = rows.cellRequests;
    rows.heights[2] = 30;
    // Row 5 keeps its height, so its refilling shows that a reload draws a row again even when its
    // measure is unchanged. Row 6 only moves and must not be filled.
    view->reloadRows({2, 5}, false);

    EXPECT_EQ(view->cellForRow(2), cellOf2);
    EXPECT_EQ(view->cellForRow(5), cellOf5);
    EXPECT_TRUE(filledSince(2, mark));
    EXPECT_TRUE(filledSince(5, mark));
    EXPECT_FALSE(filledSince(6, mark));
    EXPECT_EQ(cellOf2->frame(), Rect(0, 45, 320, 30));
    EXPECT_EQ(cellOf5->frame(), Rect(0, 115, 320, 20)) << "below the taller row";
    EXPECT_EQ(cellOf6->frame(), Rect(0, 135, 320, 20));
    EXPECT_EQ(rowCellSubviews(), order) << "no cell came, went or changed places";
    for (RowCell* cell : order) {
        EXPECT_EQ(cell->alpha(), 1);
        EXPECT_FALSE(view->isAnimatingCell(cell));
    }
    EXPECT_EQ(rowsWithCells(), rowsMeetingVisibleRect());
}

TEST_F(TaskViewTest, RowsRenumberedByABatchStartFromWhereTheyLayBeforeIt) {
    load(uniformRows(8));
    // An earlier pass moved every row below row 0 by 10 points.
    rows.heights[0] = 30;
    // The rows now start at 5, 35, 55, 75 and 95, so row 4 lies at 95, no longer at the 85 where
    // it was loaded. A start position remembered from before this pass would show up as 85 below.
    view->reloadRows({0}, false);
    const std::shared_ptr<RowCell> cellOf4 = view->cellForRow(4);
    // One row removed and one inserted further down: as many rows as before.
    rows.erase(1);
    rows.insert(6, {20});
    view->beginUpdates();
    view->removeRows({1}, true);
    // Position 6 counts rows after the removal. Old row 4 lies above it, so it becomes row 3 and
    // has to take its record and cell along.
    view->insertRows({6}, true);
    view->endUpdates();

    EXPECT_EQ(view->rowDatas()[3]->lastRowRect(), Rect(0, 95, 320, 20)) << "row 4 before the removal";
    EXPECT_EQ(view->rowDatas()[3]->rowRect(), Rect(0, 75, 320, 20));
    EXPECT_EQ(view->cellForRow(3), cellOf4);
    EXPECT_TRUE(view->isAnimatingCell(cellOf4.get()));
    EXPECT_EQ(view->rowDatas()[0]->lastRowRect(), view->rowDatas()[0]->rowRect()) << "row 0 did not move";
    finishAnimations();
    EXPECT_EQ(cellOf4->frame(), Rect(0, 75, 320, 20));
}

TEST_F(TaskViewTest, InsertionsNameRowsAfterTheRemovalsAndPositionsPastTheEndAppend) {
    load({{20}, {21}, {22}, {23}});
    // Remove rows 1 and 2; insert at 0 and at 3 of the result (the end), and at 10 (past it).
    rows.erase(2);
    // Row 2 was erased first, so 1 still names the row it named before the removals.
    rows.erase(1);
    rows.insert(0, {30});
    rows.insert(3, {31});
    // The lists now run 20, 23, then 30, 20, 23, then 30, 20, 23, 31. The delegate's vectors
    // cannot insert at 10, so the row the view is told about as 10 is appended here and becomes
    // row 4.
    rows.append({32});
    view->beginUpdates();
    view->removeRows({1, 2}, false);
    view->insertRows({0, 3, 10}, false);
    view->endUpdates();

    ASSERT_EQ(view->rowDatas().size(), 5u);
    EXPECT_EQ(rowRects(), testing::expectedRowRects({30, 20, 23, 31, 32}, 320));
    for (std::uint64_t row = 0; row < 5; ++row) EXPECT_EQ(view->rowDatas()[row]->row(), row);
    EXPECT_EQ(rowsWithCells(), rowsMeetingVisibleRect());
}

TEST_F(TaskViewTest, AnUpdatedRowBelowARemovedOneIsRedrawnByItsNumberBeforeTheBatch) {
    load(uniformRows(6));
    const std::shared_ptr<RowCell> cellBelow = view->cellForRow(4);
    const int mark = rows.cellRequests;
    // The height is set before the erase, while 3 is still the number of this row.
    rows.heights[3] = 33;
    rows.erase(1);
    view->beginUpdates();
    // The delegate already holds this row as number 2, but the batch names reloads by the numbers
    // from before it. Taking 3 as a new number would redraw the row below instead.
    view->reloadRows({3}, false);
    view->removeRows({1}, false);
    view->endUpdates();

    const std::shared_ptr<RowCell> redrawn = view->cellForRow(2);
    ASSERT_NE(redrawn, nullptr);
    EXPECT_TRUE(filledSince(2, mark)) << "drawn anew";
    EXPECT_EQ(redrawn->frame(), Rect(0, 45, 320, 33));
    EXPECT_EQ(view->cellForRow(3), cellBelow) << "the row below only moved";
    EXPECT_FALSE(filledSince(3, mark));
    EXPECT_EQ(rowRects(), testing::expectedRowRects(rows.heights, 320));
}

// Two rows of 10 give way to one of 20, so the rows below stay at 25, 45 and 65 while their
// numbers go from 2, 3, 4 to 1, 2, 3. Unchanged positions must not be taken as a sign that the
// records below are up to date.
TEST_F(TaskViewTest, RowsBelowAReplacedRunOfTheSameHeightAreNumberedAnew) {
    load({{10}, {10}, {20}, {20}, {20}});
    rows.erase(1);
    rows.erase(0);
    rows.insert(0, {20});
    view->beginUpdates();
    view->removeRows({0, 1}, false);
    view->insertRows({0}, false);
    view->endUpdates();
    // The rows below lie where they were, one row up.
    EXPECT_EQ(rowRects(), testing::expectedRowRects(rows.heights, 320));
    for (std::uint64_t row = 0; row < 4; ++row) EXPECT_EQ(view->rowDatas()[row]->row(), row);
}

TEST_F(TaskViewTest, AReloadWhileCellsAnimateLeavesNoStrayCellBehind) {
    load(uniformRows(10));
    rows.heights[2] = 35;
    view->reloadRows({2}, true);
    // The replaced cell of row 2 is still fading out here, without a record. If the full reload
    // lost track of it, it would remain among the subviews and fail both checks below.
    view->reloadData();
    finishAnimations();
    for (RowCell* cell : rowCellSubviews()) EXPECT_NE(cell->rowData(), nullptr);
    EXPECT_EQ(rowCellSubviews().size(), rowsMeetingVisibleRect().size());
}

TEST_F(TaskViewTest, EachBatchEndTellsTheRowEditorTheEditedRow) {
    load(uniformRows(5));
    view->updatedEditorRows.clear();
    view->reloadRows({1}, false);
    // A reload outside beginUpdates() counts as a batch of its own and reports exactly once. No
    // row is being edited, so the reported row is kRowNotFound.
    EXPECT_EQ(view->updatedEditorRows, std::vector<std::uint64_t>{kRowNotFound});
}

// Heights changing one row at a time, with scrolling between: the rows
// below move without being walked, and each is still found, placed and drawn
// where the geometry rule puts it.
TEST_F(TaskViewTest, RowsMovedByHeightChangesLieWhereTheRuleSaysWithoutBeingWalked) {
    std::vector<TestRow> initial;
    for (int i = 0; i < 300; ++i) initial.push_back({20 + (i % 5) * 2.5});
    load(initial);
    // The fixed seed repeats the same sequence of picks, so a failing round can be run again.
    std::mt19937 random(5);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 150; ++round) {
        RowIndexes reloads;
        for (int i = pick(1, 3); i > 0; --i) {
            const auto row = static_cast<std::uint64_t>(pick(0, 299));
            // If a row is picked twice in a round, the later height stands, and the view reads it
            // only at the reload below.
            rows.heights[row] = pick(16, 70) + (pick(0, 1) ? 0.5 : 0);
            reloads.insert(row);
        }
        view->reloadRows(reloads, pick(0, 1));
        if (pick(0, 2) == 0) view->setContentOffset({0, static_cast<double>(pick(0, 6000))});
        // Rounds that skip this leave animations running, so later reloads and scrolls meet cells
        // still on their way.
        if (pick(0, 1) == 0) finishAnimations();
        settle();

        const std::vector<Rect> expected = testing::expectedRowRects(rows.heights, 320);
        for (std::uint64_t row : {0ul, 1ul, 150ul, 298ul, 299ul}) ASSERT_EQ(view->rectForRow(row), expected[row]) << row;
        for (std::uint64_t row = 0; row < expected.size(); row += 37) {
            const Rect rect = expected[row];
            ASSERT_EQ(view->rowAtPoint({5, rect.midY()}), row) << "round " << round;
            // A bottom edge belongs to the row above: a row at 5 with height 20 ends at 25, where
            // the next one starts, and the point at 25 still finds the upper row.
            ASSERT_EQ(view->rowAtPoint({5, rect.maxY()}), row) << "on its bottom edge";
        }
        // The content leaves 30 points below the last row but is never shorter than the view's
        // 400.
        EXPECT_EQ(view->contentSize.height, std::max(400.0, expected.back().maxY() + 30));
        for (RowCell* cell : rowCellSubviews()) {
            // Cells still animating are passed over, and so are cells without a record, since the
            // next line reads the row number through it.
            if (view->isAnimatingCell(cell) || !cell->rowData()) continue;
            ASSERT_EQ(cell->frame(), expected[cell->rowData()->row()]) << "round " << round;
        }
    }
}

// Random batches of removals, insertions and reloads, animated or not, with
// scrolling in between: the records always match the geometry rule for the
// delegate's rows, and exactly the rows in sight have cells.
class RandomBatches {
public:
    explicit RandomBatches(unsigned seed) : random_(seed) {}

    // Both bounds are included, and `low` must not exceed `high`, so callers check for an empty
    // list before picking a row from it.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double height() { return pick(16, 60) + (pick(0, 1) ? 0.5 : 0); }

    // Makes one random batch: the delegate's rows are changed completely first, then the view is
    // told in the same numbering. Reloads and removals use the numbers from before the batch,
    // insertions those of the result.
    void apply(testing::RowsDelegate& rows, TaskView& view) {
        const std::size_t count = rows.heights.size();
        RowIndexes removals, reloads, insertions;
        const int kind = pick(0, 3);
        // Kind 0 makes no removals and kind 1 no insertions, so batches that only shrink or only
        // grow the list occur beside mixed ones.
        for (int i = pick(0, 3); i > 0 && count > 0 && kind != 0; --i)
            removals.insert(static_cast<std::uint64_t>(pick(0, static_cast<int>(count) - 1)));
        for (int i = pick(0, 3); i > 0 && count > 0; --i) {
            auto row = static_cast<std::uint64_t>(pick(0, static_cast<int>(count) - 1));
            if (!removals.contains(row)) reloads.insert(row);
        }
        // About half of the reloaded rows keep their height, which covers a redraw that moves
        // nothing.
        for (std::uint64_t row : reloads) rows.heights[row] = pick(0, 1) ? height() : rows.heights[row];
        // Going from the highest number down keeps the lower ones valid: for 1 and 3, erasing 1
        // first would turn old row 3 into row 2.
        for (auto it = removals.rbegin(); it != removals.rend(); ++it) rows.erase(*it);
        const std::size_t afterRemovals = rows.heights.size();
        // The upper bound grows with the positions already chosen, so inserting them in ascending
        // order never goes past the end. With 4 rows left, 4 and then 5 are both possible.
        for (int i = kind == 1 ? 0 : pick(0, 3); i > 0; --i)
            insertions.insert(static_cast<std::uint64_t>(pick(0, static_cast<int>(afterRemovals + insertions.size()))));
        for (std::uint64_t at : insertions) rows.insert(at, {height(), pick(0, 3)});

        view.beginUpdates();
        // Each call draws its own animation flag, so the calls within a batch can disagree, and
        // the end call below passes one more.
        if (!reloads.empty()) view.reloadRows(reloads, pick(0, 1));
        if (!removals.empty()) view.removeRows(removals, pick(0, 1));
        if (!insertions.empty()) view.insertRows(insertions, pick(0, 1));
        view.endUpdatesAnimated(pick(0, 1));
    }

private:
    std::mt19937 random_;
};

TEST_F(TaskViewTest, RecordsFollowTheRowsThroughRandomBatches) {
    std::vector<TestRow> initial;
    for (int i = 0; i < 60; ++i) initial.push_back({20 + (i % 7) * 3.5, i % 3});
    load(initial);
    RandomBatches batches(7);
    for (int round = 0; round < 200; ++round) {
        batches.apply(rows, *view);
        if (batches.pick(0, 3) == 0) view->setContentOffset({0, static_cast<double>(batches.pick(0, 900))});
        if (batches.pick(0, 2) == 0) finishAnimations();
        settle();

        ASSERT_EQ(rowRects(), testing::expectedRowRects(rows.heights, 320)) << "round " << round;
        // The first invalid record lies one past the last row, meaning that none is left to
        // measure again.
        ASSERT_EQ(view->firstInvalidRowData(), rows.heights.size());
        for (std::uint64_t row = 0; row < view->rowDatas().size(); ++row)
            ASSERT_EQ(view->rowDatas()[row]->row(), row);
    }
    finishAnimations();
    // A last layout pass with no animation running lets the cells be compared exactly with the
    // rows in sight.
    view->setNeedsLayout();
    settle();
    EXPECT_EQ(rowsWithCells(), rowsMeetingVisibleRect());
    for (std::uint64_t row : rowsWithCells()) EXPECT_EQ(view->cellForRow(row)->frame(), view->rowDatas()[row]->rowRect());
    for (RowCell* cell : rowCellSubviews()) EXPECT_EQ(cell->alpha(), 1);
    // Pooled cells must be off the view and hold no record, or a reused cell would still be tied
    // to its former row.
    for (const auto& pooled : view->reusableCells()) {
        EXPECT_EQ(pooled->superview(), nullptr);
        EXPECT_EQ(pooled->rowData(), nullptr);
    }
}

TEST_F(PadTaskViewTest, RecordsFollowTheRowsThroughRandomBatchesOnAPad) {
    load(uniformRows(40, 24.5));
    RandomBatches batches(11);
    for (int round = 0; round < 100; ++round) {
        batches.apply(rows, *view);
        if (batches.pick(0, 4) == 0) view->setContentOffset({0, static_cast<double>(batches.pick(0, 600))});
        if (batches.pick(0, 9) == 0) {
            // A new width re-measures every row, which may measure differently now.
            view->setFrame(Rect(0, 0, view->frame().size.width == 320 ? 300 : 320, 400));
            // PlainCell ignores the width it is offered, so the test itself makes each row a point
            // taller. This has to come before settle(), so that the new measuring reads these
            // heights.
            for (double& height : rows.heights) height += 1;
        }
        settle();
        ASSERT_EQ(rowRects(), testing::expectedRowRects(rows.heights, view->frame().size.width)) << "round " << round;
    }
}

}  // namespace
}  // namespace outline_view
