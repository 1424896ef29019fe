// A document of 100,000 rows: a reload measures its first rows and the
// rows in sight at once and the others in later turns, keeping the rows on
// screen where they are; after that scrolling, layout passes and one-row
// batches ask the delegate only for the rows they touch or bring into view,
// on a phone and on a pad. Rows millions of points down keep their exact places.

#include "outline_view/task_view.hpp"

#include <algorithm>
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

void expectWorkFollowsTheVisibleRows(testing::RowsDelegate& rows, TaskView& view, const std::function<void()>& settle) {
    const int afterLoad = rows.cellRequests;
    EXPECT_GE(afterLoad, static_cast<int>(kRows));
    EXPECT_LT(afterLoad, static_cast<int>(kRows) + 40);

    // Fifty screens down, one screen at a time: ~20 new rows per screen.
    for (int screen = 1; screen <= 50; ++screen) {
        view.setContentOffset({0, screen * 400.0});
        settle();
    }
    EXPECT_LT(rows.cellRequests - afterLoad, 50 * 25);

    // A jump to the end.
    const int beforeJump = rows.cellRequests;
    view.setContentOffset({0, view.contentSize.height - 400});
    settle();
    EXPECT_LT(rows.cellRequests - beforeJump, 40);

    // Typing in one row near the top: it is measured again, and when its
    // height changes the rows below move without being measured.
    for (double height : {28.5, 50.0}) {
        const int beforeReload = rows.cellRequests;
        rows.heights[3] = height;
        view.reloadRows({3}, false);
        settle();
        EXPECT_LE(rows.cellRequests - beforeReload, 2) << height;
    }
    EXPECT_EQ(view.rowDatas().back()->rowRect(), testing::expectedRowRects(rows.heights, 320).back());

    // Inserting and removing a row near the top: the new row is measured, and
    // the rows shifting under the screen bring a row into sight each time.
    const int beforeInsert = rows.cellRequests;
    rows.insert(10, {21});
    view.insertRows({10}, false);
    rows.erase(20);
    view.removeRows({20}, false);
    settle();
    EXPECT_LE(rows.cellRequests - beforeInsert, 3);
    EXPECT_EQ(view.rowDatas().back()->rowRect(), testing::expectedRowRects(rows.heights, 320).back());
}

// The first screen is shown after measuring no more than its own rows and
// the first thousand; later turns measure the others while the rows on
// screen stay where they are on the screen, wherever the view was scrolled to.
void expectRowsShownBeforeTheOthersAreMeasured(testing::RowsDelegate& rows, TaskView& view, const std::function<void()>& oneTurn,
                                               const std::function<void()>& settle) {
    rows.setRows(largeDocument());
    rows.cellRequests = 0;
    view.reloadData();
    EXPECT_LT(rows.cellRequests, 1100) << "measured at once";
    EXPECT_TRUE(view.hasEstimatedRows());
    ASSERT_NE(view.cellForRow(0), nullptr);
    EXPECT_EQ(view.cellForRow(0)->frame(), Rect(0, 5, 320, 28.5));

    // Far down, among rows not measured yet: the rows in sight are measured as they come into it.
    view.setContentOffset({0, 1000000});
    oneTurn();
    const std::uint64_t top = view.rowAtPoint({0, view.contentOffset().y});
    ASSERT_NE(top, kRowNotFound);
    for (std::uint64_t row = top; row < top + 15; ++row) {
        ASSERT_NE(view.cellForRow(row), nullptr) << row;
        EXPECT_EQ(view.cellForRow(row)->frame().size.height, rows.heights[row]) << row;
    }
    const double topOnScreen = view.rectForRow(top).origin.y - view.contentOffset().y;
    EXPECT_TRUE(view.hasEstimatedRows());

    settle();
    EXPECT_FALSE(view.hasEstimatedRows());
    EXPECT_LT(rows.cellRequests, static_cast<int>(kRows) + 100) << "each row measured once";
    const std::vector<Rect> expected = testing::expectedRowRects(rows.heights, 320);
    for (std::uint64_t row : {std::uint64_t{0}, top, kRows / 2, kRows - 1}) EXPECT_EQ(view.rectForRow(row), expected[row]) << row;
    EXPECT_EQ(view.rowAtPoint({0, view.contentOffset().y + topOnScreen + 1}), top) << "the screen kept its rows";
    EXPECT_EQ(view.rectForRow(top).origin.y - view.contentOffset().y, topOnScreen);
    EXPECT_EQ(view.cellForRow(top)->frame(), expected[top]);
    EXPECT_EQ(view.contentSize.height, expected.back().maxY() + 30);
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
    load(tall);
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
