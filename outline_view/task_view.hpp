#pragma once
// The outline view: the rows of one open document as a hand-made scrolling
// table. Only rows that meet the visible rectangle have cells; cells that
// leave the screen go to a reuse pool the delegate takes its cells from.
// Row rectangles are measured once and kept in one record per row, so
// scrolling moves existing cells and finds rows by binary search. Batches of
// inserted, removed and reloaded rows are applied in one pass with one short
// animation. The view also keeps the selection with its cover of descendant
// rows, and the row under the shared in-place editor.
//
// The row cell (newRowCell) and the in-place row editor (the three editor
// methods) are provided by a subclass; the view does not own the outline.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "outline_view/drag_indicator_view.hpp"
#include "outline_view/row_cell.hpp"
#include "outline_view/row_cell_table.hpp"
#include "outline_view/row_data.hpp"
#include "outline_view/row_index.hpp"
#include "outline_view/row_offsets.hpp"
#include "outline_view/task_view_delegate.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/scroll_view.hpp"
#include "shell/provides_padding.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace platform {
class Label;
class Timer;
}

namespace outline_view {

using RowIndexes = std::set<std::uint64_t>;

class TaskView : public platform::ScrollView,
                 public shell::RefreshesFromDefaults,
                 public shell::ProvidesPadding,
                 public platform::ContextMenuResponder {
public:
    // Starts with no delegate and so with no rows.
    TaskView();
    ~TaskView() override;

    // The drag indicator's colour: the ink pair when TintColorDefaultsKey is
    // on, else the editor pair.
    static platform::Color selectionColor();
    // The content offset y of the first reloadData that found it still 0, in
    // this platform context; dragging's autoscroll reads it.
    static float initialContentOffset();

    // The view takes the hardware keyboard while no row is edited.
    bool canBecomeFirstResponder() const override { return true; }

    // The centred message over an empty list; an empty text hides it and
    // keeps the last text.
    std::u16string placeholderText() const;
    void setPlaceholderText(const std::u16string& text);

    // Stored for the views inside (ancestorPadding); the rows do not use it.
    platform::EdgeInsets padding() const override { return padding_; }
    void setPadding(platform::EdgeInsets padding);

    TaskViewDelegate* taskDelegate() const { return taskDelegate_; }
    void setTaskDelegate(TaskViewDelegate* delegate) { taskDelegate_ = delegate; }

    // Asked of the delegate.
    std::uint64_t numberOfRows();
    model::Section* sectionForRow(std::uint64_t row);
    std::uint64_t rowForSection(const model::Section* section);

    // The cell of the row's record; nullptr for kRowNotFound and for rows without one.
    std::shared_ptr<RowCell> cellForRow(std::uint64_t row) const;
    // The last pooled cell, else a new one.
    std::shared_ptr<RowCell> dequeueReusableCell();

    // Where a row would go in an empty list.
    platform::Rect rectForStartOfRows() const;
    // The content offset with the frame's size.
    platform::Rect rowsVisibleRect() const;
    // The row's rectangle, measured first when needed; the row must be below the record count.
    platform::Rect rectForRow(std::uint64_t row);
    // The row whose cached bottom is the first at or below the point's y;
    // kRowNotFound above the content, below the last row and with no rows.
    std::uint64_t rowAtPoint(platform::Point point) const;
    // The row's height as last measured at this width; nothing for a row not measured so (stale,
    // estimated, or records out of step with the rows).
    std::optional<double> measuredHeightOfRow(std::uint64_t row, double width) const;
    // The rows that meet the rectangle (vertically), as (first, last − first).
    RowRange rowsInRect(platform::Rect rect);
    // The records of the row cells that are subviews, not animating and
    // attached to a record, in subview order.
    std::vector<RowData*> rowsWithCellsOnSurface() const;
    // (bounds width, the larger of the bounds height and the last row's bottom + 30).
    void updateContentSize();

    void layoutSubviews() override;

    // Update batches nest; nothing on screen changes until the outermost end.
    void beginUpdates() { ++updating_; }
    bool isUpdating() const { return updating_ != 0; }
    void endUpdates() { endUpdatesAnimated(animateReloadRows_); }
    // The last animated argument given in a batch decides for the whole batch.
    void endUpdatesAnimated(bool animated);
    // Reload and removal indexes name the rows as they were when the batch
    // opened, insertion indexes the rows after the removals; none is shifted.
    // Until the batch is applied the selection and the edited row, too, name
    // the rows as they were; its application moves them with their rows
    // (a removed row leaves them).
    void insertRows(const RowIndexes& rows, bool animated);
    void removeRows(const RowIndexes& rows, bool animated);
    void reloadRows(const RowIndexes& rows, bool animated);
    // One whole change of the rows (a tree's change batch), composed with the
    // changes the batch already holds: its removed and reloaded rows name the
    // rows as those changes leave them, its inserted rows the rows after it.
    // Two changes in one batch (a cut and a paste) so end as the rows they made.
    void changeRows(const RowIndexes& inserted, const RowIndexes& reloaded, const RowIndexes& removed, bool animated);
    // New records for every row, no selection; the edited row stays.
    void reloadData();

    const RowIndexes& selectedRows() const { return selectedRows_; }
    // Also computes the cover (each selected row's following run of deeper
    // rows) unless a row is edited, and commits and removes the row editor
    // unless the edited row stays selected.
    void setSelectedRows(RowIndexes rows);
    const RowIndexes& selectedRowsCover() const { return selectedRowsCover_; }
    // The sections of the selected rows, in row order.
    std::vector<model::Section*> selectedSections();

    std::uint64_t editedRow() const { return editedRow_; }
    // A row becomes the only selected row; kRowNotFound leaves the selection.
    void setEditedRow(std::uint64_t row);
    model::Section* editedSection();
    void setEditedSection(const model::Section* section);

    // Where a drag's rows go: next to droppedRow (kRowNotFound: no target),
    // above or below it, at dropLevel. Set while dragging; the delegate
    // reads them when the drag ends.
    std::uint64_t droppedRow() const { return droppedRow_; }
    void setDroppedRow(std::uint64_t row) { droppedRow_ = row; }
    bool droppedAbove() const { return droppedAbove_; }
    void setDroppedAbove(bool above) { droppedAbove_ = above; }
    std::int64_t dropLevel() const { return dropLevel_; }
    void setDropLevel(std::int64_t level) { dropLevel_ = level; }

    // Touches (task_view_touches.cpp): touch down, taps by count, swipes
    // that start on a row, and a press-and-hold drag of a row with a drop
    // indicator and autoscroll near the edges. The view only measures and
    // tells its delegate.
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    // The desktop's context-menu gesture goes to the delegate: at a point, or for the selection.
    bool contextMenuRequested(const platform::ContextMenuRequest& request) override;
    // The row being dragged; kRowNotFound when no drag runs.
    std::uint64_t draggedRow() const { return draggedRow_; }
    void setDraggedRow(std::uint64_t row) { draggedRow_ = row; }
    // The row the current touch's swipe started on; kRowNotFound when none.
    std::uint64_t swipedRow() const { return swipedRow_; }
    void setSwipedRow(std::uint64_t row) { swipedRow_ = row; }
    platform::Point touchesEndedLocation() const { return touchesEndedLocation_; }
    // Starts the drag of the row under the touch (a held touch, 0.01 s after it reached the view).
    void handleStartDrag();
    // The drop target and level from where the finger is, and the indicator there.
    void processDrag();
    // Starts, steers or stops the autoscroll from the finger's distance to the edges.
    void maybeStartAutoscroll();
    void stopAutoscroll();
    void autoscrollTimerFired();
    // The scroll step of the next autoscroll tick (negative: up); 0 when none runs.
    double autoscrollDistance() const { return autoscrollDistance_; }
    bool isAutoscrolling() const { return autoscrollTimer_ != nullptr; }
    // Made on first need.
    DragIndicatorView& dragIndicatorView();

    // The paper background again, the badge recount, the rows' heights
    // measured again (fonts, sizes, tag formats and task symbols change
    // them), a redraw.
    void refreshFromDefaults() override;

    // The records, one per row, and the state of their measuring. The
    // records' rectangles are brought to where the rows lie first, which
    // walks every row once after a change: the view itself reads single
    // rows (rectForRow).
    const std::vector<std::unique_ptr<RowData>>& rowDatas() const;
    std::uint64_t firstInvalidRowData() const { return firstInvalidRowData_; }
    // Whether some rows out of sight still have estimated heights.
    bool hasEstimatedRows() const { return firstEstimatedRow_ != kRowNotFound; }
    const std::vector<std::shared_ptr<RowCell>>& reusableCells() const { return reusableCells_; }
    bool animateReloadRows() const { return animateReloadRows_; }
    bool isAnimatingCell(const RowCell* cell) const { return animatingCells_.contains(cell); }

    // The in-place row editor's side.
    // Writes the editor's text into its row and takes the editor away.
    virtual void commitAndRemoveFieldEditor() = 0;
    // Brings the editor in step with the row after a batch (nothing for kRowNotFound).
    virtual void updatedFieldEditorForRow(std::uint64_t row) = 0;

    std::string className() const override { return "TaskView"; }

protected:
    // A new row cell, for an empty reuse pool.
    virtual std::shared_ptr<RowCell> newRowCell() = 0;
    // The process's shared row editor, wherever it lies; nullptr before it exists.
    virtual platform::View* sharedFieldEditor() const = 0;

private:
    // The cells of rowsWithCellsOnSurface, in the same order.
    std::vector<RowCell*> rowCellsOnSurface() const;
    // The subview as one of those cells; nullptr when it is none.
    RowCell* rowCellOnSurface(platform::View& subview) const;
    void cancelPendingDragStart();
    void takeKeysFromOutside();
    // After the last touch of a sequence: no autoscroll, scrolling on again,
    // no markers, no indicator.
    void endTouchSequence();
    // Measures the records from firstInvalidRowData up to the row.
    void validateRowDatasToRow(std::uint64_t row) { measureRows(row); }
    // The same, placing every record on the way.
    void measureRows(std::uint64_t toRow);
    // Measures only these rows (each stale); the rows below move with them.
    void measureReloadedRows(const std::vector<std::uint64_t>& rows);
    double measuredHeight(std::uint64_t row, double width);
    // What a row not measured yet is taken to be: the mean of the rows measured so far.
    double estimatedRowHeight() const;
    // Rows out of sight start with estimated heights; a later turn measures
    // those near the screen, keeping the rows on screen where they are. Rows
    // far from it are measured when they come near (scrolling, a jump).
    void measureEstimatedRowsLater();
    void measureSomeEstimatedRows();
    // The visible rectangle with a screen above and below it.
    platform::Rect nearVisibleRect() const;
    // The row that stays where it is on screen while rows are measured: the
    // first measured row shown, else the row at the top of the visible rectangle.
    std::uint64_t anchorRow(platform::Rect visible);
    // Measures the estimated rows that meet the rectangle, scrolling by as
    // far as the anchor row moved; false when the time ran out first.
    bool measureEstimatedRowsNear(platform::Rect rect, std::optional<std::chrono::steady_clock::time_point> until);
    // The same for the visible rectangle, and for what that scrolling brings into sight.
    void measureEstimatedRowsIn(platform::Rect rect);
    // Measures one estimated row; returns how far the rows below it moved.
    std::int64_t measureEstimatedRow(std::uint64_t row, double width);
    // Whether estimated rows can be measured now: records in step with the
    // delegate, all placed at the view's width, no batch or animation running.
    bool canMeasureEstimatedRows();
    // Every row's height becomes an estimate and the rows near the screen
    // are measured at once; the first row shown keeps its place on screen.
    void measureRowsAgain();
    // After heights changed outside a batch: every record learns its place anew.
    void rowsMovedOutsideABatch();

    // Where rows lie: from the offsets, whatever the records still hold.
    double topOfRow(std::uint64_t row) const;
    double bottomOfRow(std::uint64_t row) const;
    // How far this pass's height changes moved a row.
    std::int64_t passShiftAbove(std::uint64_t row) const;
    // Brings a record's rectangle to where its row lies now, keeping where it
    // lay before this pass in lastRowRect (once a pass).
    void placeRecord(RowData& record, std::uint64_t row, double top, std::int64_t shiftAbove) const;
    RowData& placedRecord(std::uint64_t row);
    // Every record, in one walk (nothing when they are in place already).
    void placeAllRecords() const;
    // rowsInRect without the rows at its ends that only touch the rectangle.
    RowRange rowsMeetingRect(platform::Rect rect);
    // Applies the queued changes (the outermost batch end and reloadData), in
    // the phases below.
    void animateLayoutSubviews();
    // What the queued reloads, removals and insertions did to the records.
    struct RecordChanges {
        std::vector<RowData*> leaving, fresh;   // records whose cells go, records that get new ones
        // Removed records live until their cells have been dealt with.
        std::vector<std::unique_ptr<RowData>> removed;
        std::vector<std::uint64_t> reloaded;   // rows, ascending
        bool allMeasured = false;   // every record was measured before the changes
        // Records before firstChanged keep their place and rectangle.
        std::uint64_t firstChanged = 0;
    };
    // The cells of one pass and where they go.
    struct CellMoves {
        std::vector<std::shared_ptr<RowCell>> fadingOut, fadingIn;
        // Each with the cell it had when placed.
        std::vector<std::pair<RowData*, RowCell*>> moving;
    };
    RecordChanges applyQueuedRowChanges();
    // Every row is walked when the pass renumbers rows or changes the width.
    void measureChangedRows(const RecordChanges& changes, bool walkAll);
    // `remaining`: the records whose cells were on the surface before the changes.
    CellMoves placeCells(const RecordChanges& changes, std::vector<RowData*> remaining);
    void animateCellMoves(const CellMoves& moves);
    void applyCellMoves(const CellMoves& moves);
    void layoutSubviewsAnimationDidStop();
    void keepFieldEditorAboveRowCells();
    void enqueueReusableCell(const std::shared_ptr<RowCell>& cell);

    platform::EdgeInsets padding_;
    std::uint64_t updating_ = 0;
    std::vector<std::unique_ptr<RowData>> rowDatas_;
    // The cells of the records that have them.
    RowCellTable cells_;
    std::uint64_t firstInvalidRowData_ = 0;
    // The whole parts of the measured heights, one per record: where each
    // row starts without walking the rows above it.
    RowOffsets offsets_;
    // The width every record was last measured at.
    double measuredWidth_ = -1;
    // The fonts changed since the last walk over every row: no height is known.
    bool heightsOutdated_ = false;
    // The heights measured so far, for the estimates.
    double measuredHeightSum_ = 0;
    std::uint64_t measuredRowCount_ = 0;
    // No record before this one is estimated; kRowNotFound when none is.
    std::uint64_t firstEstimatedRow_ = kRowNotFound;
    bool estimatedRowsMeasuringQueued_ = false;
    // Each application of a batch is a pass; a record learns its place once
    // a pass. The pass's height changes (row, change of its whole part), in
    // row order, give where the rows below lay before it.
    std::uint32_t placingPass_ = 0;
    std::vector<std::pair<std::uint64_t, std::int64_t>> passStepChanges_;
    mutable std::uint32_t allPlacedInPass_ = 0;
    RowIndexes rowsToInsert_, rowsToReload_, rowsToRemove_;
    bool animateReloadRows_ = true;
    std::unordered_map<const RowCell*, std::shared_ptr<RowCell>> animatingCells_;
    std::vector<std::shared_ptr<RowCell>> reusableCells_;
    RowIndexes selectedRows_, selectedRowsCover_;
    std::uint64_t editedRow_ = kRowNotFound;
    std::uint64_t droppedRow_ = kRowNotFound;
    bool droppedAbove_ = false;
    std::int64_t dropLevel_ = 0;
    // The touch sequence: positions are zero between touches.
    platform::Point startTouchPosition_, lastTouchPosition_, touchesEndedLocation_;
    std::uint64_t swipedRow_ = kRowNotFound, draggedRow_ = kRowNotFound;
    std::int64_t dragStartLevel_ = 0;
    std::shared_ptr<DragIndicatorView> dragIndicatorView_;
    std::shared_ptr<platform::Timer> autoscrollTimer_;
    double autoscrollDistance_ = 0;
    std::shared_ptr<platform::Label> placeHolderLabel_;
    TaskViewDelegate* taskDelegate_ = nullptr;
};

}  // namespace outline_view
