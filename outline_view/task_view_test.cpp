/*
 * Checks where the outline view puts its rows, which row a point or rectangle meets, which rows
 * own cells, and how the placeholder, editor and colours behave. Row heights come from the
 * fixture's data and are stacked into rectangles, on which content size, hit testing and cell
 * placement rest. After a scroll or a frame change the tests call settle() before they read cells.
 * Phone and pad differ in whether a new width makes the rows be measured again.
 */
#include "outline_view/task_view.hpp"

#include <gtest/gtest.h>

#include "outline_view/testing/task_view_fixture_for_tests.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/label.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view {
namespace {

using platform::Point;
using platform::Rect;
using testing::PadTaskViewTest;
using testing::TaskViewTest;
using testing::TestRow;

// With no rows the start of the rows is a strip of no height at y 0, without the margin of 5
// points that a first row gets.
TEST_F(TaskViewTest, AnEmptyListHasNoRowsNoCellsAndTheBoundsAsContent) {
    load({});
    EXPECT_TRUE(view->rowDatas().empty());
    EXPECT_EQ(view->contentSize, view->bounds().size);
    for (double y : {-1.0, 0.0, 5.0, 200.0}) EXPECT_EQ(view->rowAtPoint({10, y}), kRowNotFound) << y;
    EXPECT_TRUE(view->rowsInRect(view->rowsVisibleRect()).empty());
    EXPECT_TRUE(rowCellSubviews().empty());
    EXPECT_EQ(view->rectForStartOfRows(), Rect(0, 0, 320, 0));
}

// Row 0 ends at 5 + 20.5 = 25.5, so row 1 starts at 25, and its bottom at 45.5 puts row 2 at 45.
// Rows keep their full height and so overlap by half a point.
TEST_F(TaskViewTest, RowsStartAtFiveAndEachNextOneAtThePreviousBottomTruncated) {
    load({{20.5}, {20.5}, {20.5}});
    EXPECT_EQ(rowRects(), (std::vector<Rect>{Rect(0, 5, 320, 20.5), Rect(0, 25, 320, 20.5), Rect(0, 45, 320, 20.5)}));
    for (std::uint64_t row = 0; row < 3; ++row) {
        EXPECT_EQ(view->rowDatas()[row]->row(), row);
        EXPECT_EQ(view->rectForRow(row), rowRects()[row]);
    }
    EXPECT_EQ(view->firstInvalidRowData(), 3u);
}

// The larger value wins. Three rows of 20.5 end at 65, or 65.5 untruncated, and 30 more stays
// under 400; one row of 364.5 gives 399.5 and still 400, while one of 370 gives 405.
TEST_F(TaskViewTest, ContentHeightIsTheBoundsHeightOrTheLastBottomPlusThirty) {
    struct Case {
        std::size_t rows;
        double height, expected;
    } cases[] = {{3, 20.5, 400}, {30, 20, 5 + 600 + 30}, {1, 370, 405}, {1, 364.5, 400}};
    for (const Case& c : cases) {
        load(uniformRows(c.rows, c.height));
        EXPECT_EQ(view->contentSize, (platform::Size{320, c.expected})) << c.rows << " × " << c.height;
    }
}

// The row found is the first whose bottom is not above the point, so the shared border at 25 goes
// to row 0 and the margin over row 0 belongs to it too.
TEST_F(TaskViewTest, RowAtPointSearchesTheCachedBottoms) {
    load(uniformRows(5));   // rows at 5, 25, 45, 65, 85, each 20 high
    struct Case {
        Point point;
        std::uint64_t row;
    } cases[] = {
        {{0, -0.5}, kRowNotFound},   // above the content
        {{0, 2}, 0},                 // the margin above row 0
        {{0, 25}, 0},                // a border belongs to the upper row
        {{0, 25.5}, 1},
        {{0, 85}, 3},                // exactly on the bottom edge of row 3
        {{1000, 30}, 1},             // x is ignored
        {{0, 105}, 4},
        {{0, 105.5}, kRowNotFound},  // below the last row
    };
    for (const Case& c : cases) EXPECT_EQ(view->rowAtPoint(c.point), c.row) << c.point.y;
}

// The second number of a range is how many rows follow the first, so {1, 0} is row 1 alone. The
// rectangle from 30 to 50 meets row 1 (25 to 45) and row 2 (45 to 65), hence {1, 1}.
TEST_F(TaskViewTest, RowsInRectAreClippedToTheRowsAndWalkedInclusively) {
    load(uniformRows(5));
    struct Case {
        Rect rect;
        RowRange range;
    } cases[] = {
        {Rect(0, -50, 320, 1000), {0, 4}},   // above row 0 to below the last row: every row
        {Rect(0, 30, 320, 20), {1, 1}},
        {Rect(0, 26, 320, 0), {1, 0}},
        {Rect(0, 200, 320, 50), {}},         // below the rows
        {Rect(0, -100, 320, 50), {}},        // wholly above row 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->rowsInRect(c.rect), c.range) << c.rect.origin.y << " + " << c.rect.size.height;
}

TEST_F(TaskViewTest, OnlyVisibleRowsHaveCellsAndScrollingReusesThem) {
    load(uniformRows(100));   // row k spans 5 + 20k to 25 + 20k
    auto expectCellsOnVisibleRows = [&](std::uint64_t first, std::uint64_t last) {
        std::vector<std::uint64_t> expected;
        for (std::uint64_t row = first; row <= last; ++row) expected.push_back(row);
        EXPECT_EQ(rowsWithCells(), expected);
        // Counting the subviews as well catches a cell left behind for a row that has gone out of
        // sight.
        EXPECT_EQ(rowCellSubviews().size(), expected.size());
        for (std::uint64_t row : expected) EXPECT_EQ(view->cellForRow(row)->frame(), view->rowDatas()[row]->rowRect());
    };
    expectCellsOnVisibleRows(0, 19);
    EXPECT_EQ(view->cellsMade, 20);

    const int requestsBefore = rows.cellRequests;
    // Rows 49 (985 to 1005) to 69 (1385 to 1405) meet the visible 1000 to 1400. That is 21 rows,
    // so the 20 cells made before serve again and one more is made.
    view->setContentOffset({0, 1000});
    settle();
    expectCellsOnVisibleRows(49, 69);
    // Only the rows that came into view were asked for, with pooled cells.
    EXPECT_EQ(rows.cellRequests - requestsBefore, 21);
    EXPECT_EQ(view->cellsMade, 21);
    EXPECT_EQ(view->cellForRow(0), nullptr);
    EXPECT_EQ(view->cellForRow(kRowNotFound), nullptr);
}

TEST_F(TaskViewTest, AFrameChangeOnAPhoneOnlyPlacesCells) {
    load(uniformRows(30));
    const int requestsBefore = rows.cellRequests;
    view->setFrame(Rect(0, 0, 200, 400));
    settle();
    // The row keeps the width it was measured at, although the view is now 200 wide.
    EXPECT_EQ(view->rowDatas()[0]->rowRect().size.width, 320);
    EXPECT_EQ(rows.cellRequests, requestsBefore);
}

TEST_F(PadTaskViewTest, EveryLayoutPassOnAPadMeasuresAtTheCurrentWidthWithoutAnimation) {
    load(uniformRows(30));
    const int requestsBefore = rows.cellRequests;
    // Rows 0 to 19 were visible before; the area from 200 to 600 adds rows 20 to 29, so about ten
    // requests are due.
    view->setContentOffset({0, 200});
    settle();
    // Rows measured at this width keep their heights: a scroll asks only for rows coming into view.
    EXPECT_LE(rows.cellRequests - requestsBefore, 11);

    // The view is not told of the new heights: the frame change alone has to make it measure
    // again.
    rows.heights.assign(30, 30);   // what the rows measure now, at any width
    view->setFrame(Rect(0, 0, 200, 400));
    settle();
    EXPECT_EQ(rowRects(), testing::expectedRowRects(rows.heights, 200));
    EXPECT_EQ(rowsWithCells(), rowsMeetingVisibleRect());
    for (RowCell* cell : rowCellSubviews()) EXPECT_FALSE(view->isAnimatingCell(cell));
}

TEST_F(TaskViewTest, ThePlaceholderStaysCentredOnTheVisibleAreaAndKeepsItsText) {
    load({});
    view->setPlaceholderText(u"No items match");
    auto label = std::find_if(view->subviews().begin(), view->subviews().end(),
                              [](const auto& v) { return dynamic_cast<platform::Label*>(v.get()); });
    ASSERT_NE(label, view->subviews().end());
    // This pointer keeps the label alive after the view drops it, so its superview can still be
    // read below.
    std::shared_ptr<platform::View> placeholder = *label;
    EXPECT_EQ(placeholder->center(), (Point{160, 200}));

    view->setContentOffset({0, 100});
    settle();
    EXPECT_EQ(placeholder->center(), (Point{160, 300}));

    view->setPlaceholderText(u"");
    EXPECT_EQ(placeholder->superview(), nullptr);
    EXPECT_EQ(view->placeholderText(), u"No items match");
}

// The editor starts at index 0 and must end on top. Taking it out and appending it would by itself
// shift the other view from 4 to 3, so the last check also limits how layout may reorder.
TEST_F(TaskViewTest, TheRowEditorIsKeptAboveEveryRowCellWhileOtherViewsKeepTheirPlaces) {
    load(uniformRows(10));
    view->fieldEditor = std::make_shared<platform::View>(Rect(0, 25, 320, 20));
    view->insertSubview(view->fieldEditor, 0);
    auto other = std::make_shared<platform::View>();
    view->insertSubview(other, 4);
    view->setNeedsLayout();
    view->layoutIfNeeded();

    const auto& subviews = view->subviews();
    EXPECT_EQ(subviews.back(), view->fieldEditor);
    EXPECT_EQ(subviews[4], other);
}

TEST_F(TaskViewTest, RefreshingFromDefaultsRepaintsThePaperAndRecountsTheBadge) {
    auto& hub = shell::applicationHub();
    view->setBackgroundColor(platform::Color::clear());
    view->refreshFromDefaults();
    EXPECT_EQ(view->backgroundColor(), shell::dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor()));
    EXPECT_EQ(rows.badgeRecounts, 1);
    EXPECT_TRUE(view->needsDisplay());
}

// A change of the key shows at the next call, with no view being refreshed in between.
TEST_F(TaskViewTest, TheSelectionColourIsTheInkPairWhenTintingElseTheEditorPair) {
    auto& hub = shell::applicationHub();
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(shell::TintColorDefaultsKey, platform::Value(true));
    EXPECT_EQ(TaskView::selectionColor(), shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor()));
    defaults.set(shell::TintColorDefaultsKey, platform::Value(false));
    EXPECT_EQ(TaskView::selectionColor(), shell::dm_colorWithColorLight(hub.editorColor(), hub.darkEditorColor()));
}

// An offset of 0 counts as not yet recorded: the load at the top leaves the value open, the reload
// at 120 sets it, and the one at 300 no longer changes it. Autoscrolling uses this value for its
// step and limits.
TEST_F(TaskViewTest, TheFirstReloadAwayFromTheTopRecordsTheInitialOffset) {
    load(uniformRows(100));
    EXPECT_EQ(TaskView::initialContentOffset(), 0);
    view->setContentOffset({0, 120});
    view->reloadData();
    EXPECT_EQ(TaskView::initialContentOffset(), 120);
    view->setContentOffset({0, 300});
    view->reloadData();
    EXPECT_EQ(TaskView::initialContentOffset(), 120);
}

TEST_F(TaskViewTest, PaddingIsStoredForTheViewsInside) {
    view->setPadding({1, 2, 3, 4});
    EXPECT_EQ(view->padding(), (platform::EdgeInsets{1, 2, 3, 4}));
    EXPECT_TRUE(view->needsLayout());
}

}  // namespace
}  // namespace outline_view
