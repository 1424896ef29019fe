/*
 * Lets a real TaskView run against rows that a test controls completely. The view asks
 * RowsDelegate for a cell, the delegate takes one from the view's reuse pool and fills it with the
 * row's height, and PlainCell returns that height when measured. Counters on both sides record
 * what was asked, and expectedRowRects() works out the same layout on its own for comparison. A
 * changed height reaches the view only once a cell is filled for that row again.
 */
#pragma once
// Stand-ins for tests and benchmarks: an outline view with a plain cell of a
// given height and a stand-in for the shared row editor, a delegate that
// serves rows of given heights and levels and counts what it is asked, and
// the rectangles the row geometry rule gives for those heights.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/section.hpp"
#include "outline_view/row_cell.hpp"
#include "outline_view/task_view.hpp"
#include "outline_view/task_view_delegate.hpp"

namespace outline_view::testing {

class PlainCell : public RowCell {
public:
    double height = 20;
    // The delegate's count of cell requests when it last filled this cell.
    int filledAt = 0;
    // The width is passed through and never affects the height, so a change of width alone does
    // not alter a row's measure.
    platform::Size sizeThatFits(platform::Size size) const override { return {size.width, height}; }
};

class TestTaskView : public TaskView {
public:
    int commitAndRemoveCalls = 0;
    std::vector<std::uint64_t> updatedEditorRows;
    int cellsMade = 0;
    // Stands for the process's shared row editor.
    std::shared_ptr<platform::View> fieldEditor;

    void commitAndRemoveFieldEditor() override { ++commitAndRemoveCalls; }
    // Keeps each reported row in call order, including kRowNotFound, so tests can check how often
    // the view reported as well as what.
    void updatedFieldEditorForRow(std::uint64_t row) override { updatedEditorRows.push_back(row); }

protected:
    // Making PlainCells here is what lets RowsDelegate::cellForRow() find a cell whose height it
    // can set.
    std::shared_ptr<RowCell> newRowCell() override {
        ++cellsMade;
        return std::make_shared<PlainCell>();
    }
    // Null until a test sets `fieldEditor`. The caller gets a plain pointer, and this view keeps
    // the ownership.
    platform::View* sharedFieldEditor() const override { return fieldEditor.get(); }
};

// The default level lets a test write {20} for a top-level row of height 20.
struct TestRow {
    double height;
    int level = 0;
};

class RowsDelegate : public TaskViewDelegate {
public:
    // Entry n of `heights` and of `sections` describe the same row. Tests may overwrite a height
    // directly, but rows must come and go through insert(), erase() or setRows(), or the two lists
    // fall out of step.
    std::vector<double> heights;
    std::vector<model::SectionPtr> sections;
    int cellRequests = 0;
    int badgeRecounts = 0;

    void setRows(const std::vector<TestRow>& rows) {
        heights.clear();
        sections.clear();
        for (const TestRow& row : rows) append(row);
    }
    // `at` may equal the row count, which appends, but must not exceed it.
    void insert(std::size_t at, TestRow row) {
        heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), row.height);
        sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(at), section(row.level));
    }
    // `at` must name an existing row, since erasing at the end of a vector is undefined.
    void erase(std::size_t at) {
        heights.erase(heights.begin() + static_cast<std::ptrdiff_t>(at));
        sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void append(TestRow row) { insert(heights.size(), row); }

    std::uint64_t numberOfRowsInDocumentView(TaskView&) override { return heights.size(); }
    model::Section* sectionForRow(TaskView&, std::uint64_t row) override {
        return row < sections.size() ? sections[row].get() : nullptr;
    }
    std::uint64_t rowForSection(TaskView&, const model::Section* section) override {
        // Compares addresses, not text, because the rows of one level all have the same text.
        for (std::size_t row = 0; row < sections.size(); ++row)
            if (sections[row].get() == section) return row;
        return kRowNotFound;
    }
    std::shared_ptr<RowCell> cellForRow(TaskView& view, std::uint64_t row) override {
        // Counted before the cell is filled, so the first fill is number 1. A test that notes 8 as
        // its mark sees 9 or more in any cell filled later, which is what filledSince() checks.
        ++cellRequests;
        std::shared_ptr<RowCell> cell = view.dequeueReusableCell();
        // A view of the document's own cells only asks for them.
        if (auto* plain = dynamic_cast<PlainCell*>(cell.get())) {
            // at() throws for a row past the end, so a stale row number fails loudly instead of
            // reading stray memory.
            plain->height = heights.at(row);
            plain->filledAt = cellRequests;
        }
        return cell;
    }
    void updateIconBadgeNumberCount() override { ++badgeRecounts; }

    // The gestures and commands from here on do nothing, so the rows change only when a test
    // changes them.
    void tapAtPoint(TaskView&, platform::Point) override {}
    void touchAtPoint(TaskView&, platform::Point) override {}
    void doubleTapAtPoint(TaskView&, platform::Point) override {}
    void tripleTapAtPoint(TaskView&, platform::Point) override {}
    void swipeRightFromPoint(TaskView&, platform::Point) override {}
    void swipeLeftFromPoint(TaskView&, platform::Point) override {}
    void deleteRow(TaskView&, std::uint64_t) override {}
    bool fieldEditorShouldChangeTextInRange(TaskView&, platform::TextView&, platform::Range,
                                            std::u16string_view) override {
        // Lets every edit of the text through.
        return true;
    }
    void documentViewStartedDrag(TaskView&) override {}
    void documentViewEndedDrag(TaskView&) override {}
    void saveToDisk() override {}
    void setSaveToDiskWhenKeyboardDidHide(bool) override {}

    void cut(const void*) override {}
    void copy(const void*) override {}
    void paste(const void*) override {}
    void delete_(const void*) override {}
    void email(const void*) override {}
    void archive(const void*) override {}
    void reUseFile() override {}
    void share(const void*) override {}
    void goDBVCReturn(const void*) override {}
    void showWordCount() override {}
    void showProjectsKS(const void*) override {}
    void showTagsKS(const void*) override {}
    void showLinksKS(const void*) override {}
    void showActionsKS(const void*) override {}
    void print(const void*) override {}
    void reminder(const void*) override {}
    void selectNextSection() override {}
    void selectPreviousSection() override {}
    void moveItemRight() override {}
    void moveItemLeft() override {}
    void tagItemWithDone() override {}
    void tagItemWithToday() override {}
    void moveItemDown() override {}
    void moveItemUp() override {}
    void openIn(const void*) override {}
    void export_(const void*) override {}
    void bringSearch(const void*) override {}
    void removeTags(const void*) override {}
    void addItem(const void*) override {}
    void selectingItemsDown() override {}
    void selectingItemsUp() override {}
    void bringTagWithMenu(const void*) override {}
    void renameKS(const void*) override {}
    void changeToTask(const void*) override {}
    void changeToNote(const void*) override {}
    void changeToProject(const void*) override {}
    void userLongPressedKS(const void*) override {}

private:
    static model::SectionPtr section(int level) {
        // One tab per level before the dash: level 2 gives two tabs and "- row". A negative level
        // would turn into a huge count in the cast.
        return model::Section::sectionWithString(std::u16string(static_cast<std::size_t>(level), u'\t') + u"- row");
    }
};

// Row 0 at y = 5, each next row at the previous bottom truncated to a whole number.
inline std::vector<platform::Rect> expectedRowRects(const std::vector<double>& heights, double width) {
    std::vector<platform::Rect> rects;
    // Kept apart from the view's own code, so that a mistake there is not repeated in the expected
    // values.
    double y = 5;
    for (double height : heights) {
        rects.emplace_back(0, y, width, height);
        // Only the start of the next row is truncated, not the height: a row at 5 with height 22.5
        // ends at 27.5 and the next starts at 27, so neighbours can overlap by less than a point.
        y = std::trunc(y + height);
    }
    return rects;
}

}  // namespace outline_view::testing
