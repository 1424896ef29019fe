// A document of 100,000 rows: a reload measures its first rows and the
// rows in sight and near it; the others keep estimated heights until they
// come near the screen, which keeps its rows where they are on it. After
// that scrolling, layout passes and one-row batches ask the delegate only
// for the rows they touch or bring near, on a phone and on a pad. Rows
// millions of points down keep their exact places.

#include "outline_view/task_view.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "outline_view/testing/task_view_fixture_for_tests.hpp"

namespace outline_view {
namespace {

using testing::PadTaskViewTest;
using testing::TaskViewTest;
using testing::TestRow;
using platform::Rect;

constexpr std::size_t kRows = 100000;

std::vector<TestRow> largeDocument() {
    std::vector<TestRow> rows;
    rows.reserve(kRows);
    for (std::size_t i = 0; i < kRows; ++i) rows.push_back({i % 5 == 0 ? 28.5 : 21.0, static_cast<int>(i % 4)});
    return rows;
}

// Each row with a cell has its own height and starts where the row above it ends.
void expectShownRowsInPlace(testing::RowsDelegate& rows, TaskView& view) {
    std::uint64_t previous = kRowNotFound;
    for (std::uint64_t row = 0; row < view.rowDatas().size(); ++row) {
        const std::shared_ptr<RowCell> cell = view.cellForRow(row);
        if (!cell || cell->superview() != &view) continue;
        EXPECT_EQ(cell->frame().size.height, rows.heights[row]) << row;
        if (previous == row - 1) {
            EXPECT_EQ(cell->frame().minY(), std::trunc(view.cellForRow(previous)->frame().maxY())) << row;
        }
        previous = row;
    }
    EXPECT_NE(previous, kRowNotFound) << "rows are shown";
}

// Some 20 rows fill a screen: a screen and those near it above and below.
constexpr int kRowsNearAScreen = 3 * 25;

void expectWorkFollowsTheVisibleRows(testing::RowsDelegate& rows, TaskView& view, const std::function<void()>& settle) {
    const int afterLoad = rows.cellRequests;
    EXPECT_LT(afterLoad, 1000 + kRowsNearAScreen + 40) << "the first rows and those near the screen";

    // Fifty screens down, one screen at a time: ~20 new rows per screen, each measured as it
    // comes near and given a cell as it comes into sight.
    for (int screen = 1; screen <= 50; ++screen) {
        view.setContentOffset({0, screen * 400.0});
        settle();
    }
    EXPECT_LT(rows.cellRequests - afterLoad, 50 * 2 * 25);
    expectShownRowsInPlace(rows, view);

    // A jump to the end: the rows there and near them.
    const int beforeJump = rows.cellRequests;
    view.setContentOffset({0, view.contentSize.height - 400});
    settle();
    EXPECT_LT(rows.cellRequests - beforeJump, kRowsNearAScreen + 40);
    expectShownRowsInPlace(rows, view);

    // Typing in one row near the top: it is measured again, and when its
    // height changes the rows below move without being measured.
    view.setContentOffset({0, 0});
    settle();
    for (double height : {28.5, 50.0}) {
        const int beforeReload = rows.cellRequests;
        rows.heights[3] = height;
        view.reloadRows({3}, false);
        settle();
        EXPECT_LE(rows.cellRequests - beforeReload, 2) << height;
        expectShownRowsInPlace(rows, view);
    }

    // Inserting and removing a row near the top: the new row is measured, and
    // the rows shifting under the screen bring a row into sight each time.
    const int beforeInsert = rows.cellRequests;
    rows.insert(10, {21});
    view.insertRows({10}, false);
    rows.erase(20);
    view.removeRows({20}, false);
    settle();
    EXPECT_LE(rows.cellRequests - beforeInsert, 3);
    expectShownRowsInPlace(rows, view);
    const std::vector<Rect> expected = testing::expectedRowRects(rows.heights, 320);
    for (std::uint64_t row = 0; row < 40; ++row) EXPECT_EQ(view.rectForRow(row), expected[row]) << row;
}

// The first screen is shown after measuring no more than its own rows, those
// near it and the first thousand; later turns measure none far from the
// screen. Wherever the view is scrolled to, the rows there and near it are
// measured while the rows on screen stay where they are on the screen.
void expectRowsShownBeforeTheOthersAreMeasured(testing::RowsDelegate& rows, TaskView& view, const std::function<void()>& oneTurn,
                                               const std::function<void()>& settle) {
    rows.setRows(largeDocument());
    rows.cellRequests = 0;
    view.reloadData();
    EXPECT_LT(rows.cellRequests, 1000 + kRowsNearAScreen) << "measured at once";
    EXPECT_TRUE(view.hasEstimatedRows());
    ASSERT_NE(view.cellForRow(0), nullptr);
    EXPECT_EQ(view.cellForRow(0)->frame(), Rect(0, 5, 320, 28.5));
    settle();
    EXPECT_LT(rows.cellRequests, 1000 + kRowsNearAScreen) << "nothing far from the screen is measured later";
    EXPECT_TRUE(view.hasEstimatedRows());

    // Far down, among rows not measured yet (the scroll bar dragged there): the rows in sight are
    // measured as they come into it.
    view.setContentOffset({0, 1000000});
    oneTurn();
    const std::uint64_t top = view.rowAtPoint({0, view.contentOffset().y});
    ASSERT_NE(top, kRowNotFound);
    for (std::uint64_t row = top; row < top + 15; ++row) {
        ASSERT_NE(view.cellForRow(row), nullptr) << row;
        EXPECT_EQ(view.cellForRow(row)->frame().size.height, rows.heights[row]) << row;
    }
    const double topOnScreen = view.rectForRow(top).origin.y - view.contentOffset().y;

    const int beforeNear = rows.cellRequests;
    settle();
    EXPECT_LT(rows.cellRequests - beforeNear, kRowsNearAScreen) << "the rows near the screen, once each";
    EXPECT_TRUE(view.hasEstimatedRows());
    EXPECT_EQ(view.rowAtPoint({0, view.contentOffset().y + topOnScreen + 1}), top) << "the screen kept its rows";
    EXPECT_EQ(view.rectForRow(top).origin.y - view.contentOffset().y, topOnScreen);
    EXPECT_EQ(view.cellForRow(top)->frame(), view.rectForRow(top));
    expectShownRowsInPlace(rows, view);
    // The rows near the screen lie where their heights put them beside the rows shown.
    const Rect topRect = view.rectForRow(top);
    double y = topRect.minY();
    for (std::uint64_t row = top; row > top - 15; --row) {
        EXPECT_EQ(view.rectForRow(row), Rect(0, y, 320, rows.heights[row])) << row;
        y -= std::trunc(rows.heights[row - 1]);
    }
    EXPECT_EQ(view.contentSize.height, view.rectForRow(kRows - 1).maxY() + 30);

    // Scrolling up a few points at a time, as a wheel does, into rows measured only as they come
    // near: the row that was at the top moves down on the screen by just as much each time.
    for (int step = 0; step < 60; ++step) {
        const std::uint64_t shown = view.rowAtPoint({0, view.contentOffset().y + 1});
        const double shownOnScreen = view.rectForRow(shown).origin.y - view.contentOffset().y;
        view.setContentOffset({0, view.contentOffset().y - 40});
        settle();
        ASSERT_EQ(view.rectForRow(shown).origin.y - view.contentOffset().y, shownOnScreen + 40) << step;
        expectShownRowsInPlace(rows, view);
    }
}

TEST_F(TaskViewTest, ALargeDocumentShowsItsRowsBeforeTheOthersAreMeasured) {
    expectRowsShownBeforeTheOthersAreMeasured(rows, *view, [this] { runOneTurn(); }, [this] { settle(); });
}

TEST_F(PadTaskViewTest, ALargeDocumentShowsItsRowsBeforeTheOthersAreMeasuredOnAPad) {
    expectRowsShownBeforeTheOthersAreMeasured(rows, *view, [this] { runOneTurn(); }, [this] { settle(); });
}

TEST_F(TaskViewTest, ALargeDocumentScrollsAndUpdatesWithWorkForTheVisibleRowsOnly) {
    load(largeDocument());
    expectWorkFollowsTheVisibleRows(rows, *view, [this] { settle(); });
}

TEST_F(PadTaskViewTest, ALargeDocumentScrollsAndUpdatesWithWorkForTheVisibleRowsOnlyOnAPad) {
    load(largeDocument());
    expectWorkFollowsTheVisibleRows(rows, *view, [this] { settle(); });
}

// The first row whose rectangle is not the one expected; the row count when none is.
std::size_t firstMisplacedRow(const std::vector<Rect>& rects, const std::vector<Rect>& expected) {
    if (rects.size() != expected.size()) return 0;
    return static_cast<std::size_t>(std::mismatch(rects.begin(), rects.end(), expected.begin()).first - rects.begin());
}

// 20,000 rows of some 900 points reach past 2^24 points, beyond which a
// float no longer holds every whole number.
TEST_F(TaskViewTest, RowsMillionsOfPointsDownLieExactlyWhereTheirHeightsPutThem) {
    std::vector<TestRow> tall;
    for (int i = 0; i < 20000; ++i) tall.push_back({i % 3 == 0 ? 900.25 : 901.0});
    // A view as tall as its rows has every row near its screen: each is measured at once.
    view->setFrame(Rect(0, 0, 320, 20000 * 901.0));
    load(tall);
    view->setFrame(Rect(0, 0, 320, 400));
    settle();
    ASSERT_FALSE(view->hasEstimatedRows());
    ASSERT_GT(rowRects().back().origin.y, 16777216.0);
    EXPECT_EQ(firstMisplacedRow(rowRects(), testing::expectedRowRects(rows.heights, 320)), tall.size());

    // One row near the top grows: every row below moves by whole points.
    rows.heights[2] = 950.5;
    view->reloadRows({2}, false);
    settle();
    const std::vector<Rect> expected = testing::expectedRowRects(rows.heights, 320);
    EXPECT_EQ(firstMisplacedRow(rowRects(), expected), tall.size());

    view->setContentOffset({0, expected[19990].origin.y});
    settle();
    const std::vector<std::uint64_t> shown = rowsWithCells();
    ASSERT_FALSE(shown.empty());
    for (std::uint64_t row : shown) EXPECT_EQ(view->cellForRow(row)->frame(), expected[row]) << row;
    EXPECT_EQ(view->contentSize.height, expected.back().maxY() + 30);
}

}  // namespace
}  // namespace outline_view
