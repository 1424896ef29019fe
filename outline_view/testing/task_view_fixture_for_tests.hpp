#pragma once
// The outline view's test fixture: a view of 320 × 400 points in a window
// with a delegate of test rows, on a phone unless the fixture names another
// device, and what the tests read off it.

#include <memory>
#include <string_view>
#include <vector>

#include "outline_view/testing/row_fakes_for_tests.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace outline_view::testing {

class TaskViewTest : public platform::UiTestContext {
protected:
    explicit TaskViewTest(std::string_view preset = "iphone12-14")
        : UiTestContext(preset),
          window(std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480))),
          view(std::make_shared<TestTaskView>()) {
        view->setFrame(platform::Rect(0, 0, 320, 400));
        view->setTaskDelegate(&rows);
        window->addSubview(view);
        settle();
    }

    void load(const std::vector<TestRow>& list) {
        rows.setRows(list);
        view->reloadData();
        settle();
    }
    static std::vector<TestRow> uniformRows(std::size_t count, double height = 20) {
        return std::vector<TestRow>(count, TestRow{height});
    }
    // Lets every running update animation end.
    void finishAnimations() {
        advanceBy(0.3);
        settle();
    }

    std::vector<platform::Rect> rowRects() const {
        std::vector<platform::Rect> rects;
        for (const auto& record : view->rowDatas()) rects.push_back(record->rowRect());
        return rects;
    }
    // The rows whose records have cells on the view, ascending.
    std::vector<std::uint64_t> rowsWithCells() const {
        std::vector<std::uint64_t> result;
        const std::uint64_t count = view->rowDatas().size();
        for (std::uint64_t row = 0; row < count; ++row)
            if (auto cell = view->cellForRow(row); cell && cell->superview() == view.get()) result.push_back(row);
        return result;
    }
    // The rows whose rectangles meet the visible rectangle.
    std::vector<std::uint64_t> rowsMeetingVisibleRect() const {
        std::vector<std::uint64_t> result;
        const auto& records = view->rowDatas();
        for (std::uint64_t row = 0; row < records.size(); ++row)
            if (platform::intersects(records[row]->rowRect(), view->rowsVisibleRect())) result.push_back(row);
        return result;
    }
    // Whether the cell showing the row was filled for it after the delegate's request `mark`: drawn again.
    bool filledSince(std::uint64_t row, int mark) const {
        auto cell = std::dynamic_pointer_cast<PlainCell>(view->cellForRow(row));
        return cell && cell->filledAt > mark;
    }
    std::vector<RowCell*> rowCellSubviews() const {
        std::vector<RowCell*> cells;
        for (const auto& subview : view->subviews())
            if (auto* cell = dynamic_cast<RowCell*>(subview.get())) cells.push_back(cell);
        return cells;
    }

    RowsDelegate rows;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<TestTaskView> view;
};

class PadTaskViewTest : public TaskViewTest {
protected:
    PadTaskViewTest() : TaskViewTest("ipad-14") {}
};

}  // namespace outline_view::testing
