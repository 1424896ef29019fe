// A settings change that changes the rows' heights (font, size, tag formats,
// task symbols) reaches the outline view as the refresh of every view in the
// window: the rows near the screen are measured again at once, so no row is
// drawn over the next, and the first row shown keeps its place on screen.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "outline_view/task_view.hpp"
#include "outline_view/testing/task_view_fixture_for_tests.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace outline_view {
namespace {

using platform::Rect;
using testing::PadTaskViewTest;
using testing::TaskViewTest;
using testing::TestRow;

std::vector<TestRow> mixedRows(std::size_t count) {
    std::vector<TestRow> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back({i % 3 == 0 ? 44.5 : 21.0});
    return rows;
}

// Each row with a cell on the view has the delegate's height and starts where the row above it ends.
void expectCellsTileTheirRows(testing::RowsDelegate& rows, TaskView& view) {
    std::uint64_t previous = kRowNotFound;
    int shown = 0;
    for (std::uint64_t row = 0; row < view.rowDatas().size(); ++row) {
        const std::shared_ptr<RowCell> cell = view.cellForRow(row);
        if (!cell || cell->superview() != &view) continue;
        ++shown;
        EXPECT_EQ(cell->frame().size.height, rows.heights[row]) << row;
        if (previous == row - 1) {
            EXPECT_EQ(cell->frame().minY(), std::trunc(view.cellForRow(previous)->frame().maxY())) << "row " << row;
        }
        previous = row;
    }
    EXPECT_GT(shown, 0);
    // Every row that meets the screen has its cell.
    const Rect visible = view.rowsVisibleRect();
    for (std::uint64_t row = 0; row < view.rowDatas().size(); ++row)
        if (platform::intersects(view.rectForRow(row), visible)) {
            EXPECT_NE(view.cellForRow(row), nullptr) << row;
        }
}

struct Case {
    const char* what;
    std::size_t rows;
    double scrolledTo;
    double scale;   // the new heights, as a multiple of the old
};

template <class Fixture>
void expectRowsMeasuredAgain(Fixture& test, testing::RowsDelegate& rows, const std::shared_ptr<testing::TestTaskView>& view,
                             platform::Window& window, const Case& each) {
    SCOPED_TRACE(each.what);
    test.loadRows(mixedRows(each.rows));
    view->setContentOffset({0, each.scrolledTo});
    test.settleAll();
    // The first row shown: the first that more than touches the visible rectangle.
    auto firstShown = [&] {
        std::uint64_t row = view->rowAtPoint({0, view->contentOffset().y});
        while (row != kRowNotFound && view->rectForRow(row).maxY() <= view->contentOffset().y) ++row;
        return row;
    };
    const std::uint64_t top = firstShown();
    ASSERT_NE(top, kRowNotFound);
    const double topOnScreen = view->rectForRow(top).origin.y - view->contentOffset().y;

    // The fonts grow or shrink: the delegate's rows measure differently, as the cells would.
    for (double& height : rows.heights) height = std::round(height * each.scale * 64) / 64;
    const int before = rows.cellRequests;
    shell::refreshSelfAndSubviewsFromDefaults(window);
    test.settleAll();
    expectCellsTileTheirRows(rows, *view);
    EXPECT_EQ(view->rectForRow(top).origin.y - view->contentOffset().y, topOnScreen) << "the first row shown stays";
    EXPECT_EQ(view->rowAtPoint({0, view->contentOffset().y + topOnScreen + 1}), top);
    EXPECT_LT(rows.cellRequests - before, 1000 + 200) << "only the first thousand rows and those near the screen";

    // Scrolled a screen further, the rows there have their new heights too.
    view->setContentOffset({0, view->contentOffset().y + 400});
    test.settleAll();
    expectCellsTileTheirRows(rows, *view);
}

const Case kCases[] = {
    {"a short document at its top, larger text", 30, 0, 2},
    {"a short document scrolled, smaller text", 60, 300, 0.75},
    {"a long document in its middle, larger text", 50000, 600000, 1.5},
    {"a long document in its middle, smaller text", 50000, 600000, 0.6},
};

class MeasureAgain : public TaskViewTest {
public:
    void loadRows(const std::vector<TestRow>& list) { load(list); }
    void settleAll() { settle(); }
    void run() {
        for (const Case& each : kCases) expectRowsMeasuredAgain(*this, rows, view, *window, each);
    }
};

class MeasureAgainOnAPad : public PadTaskViewTest {
public:
    void loadRows(const std::vector<TestRow>& list) { load(list); }
    void settleAll() { settle(); }
    void run() {
        for (const Case& each : kCases) expectRowsMeasuredAgain(*this, rows, view, *window, each);
    }
};

TEST_F(MeasureAgain, ASettingThatChangesRowHeightsMeasuresTheRowsShownAgain) { run(); }

TEST_F(MeasureAgainOnAPad, ASettingThatChangesRowHeightsMeasuresTheRowsShownAgainOnAPad) { run(); }

// The row being edited keeps its editor over it once its height changes.
TEST_F(MeasureAgain, TheEditedRowsEditorFollowsItsNewHeight) {
    load(mixedRows(40));
    view->setEditedRow(4);
    settle();
    for (double& height : rows.heights) height *= 2;
    view->updatedEditorRows.clear();
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    settle();
    ASSERT_FALSE(view->updatedEditorRows.empty());
    EXPECT_EQ(view->updatedEditorRows.back(), 4u);
    EXPECT_EQ(view->rectForRow(4).size.height, rows.heights[4]);
}

}  // namespace
}  // namespace outline_view
