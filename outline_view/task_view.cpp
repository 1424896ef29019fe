#include "outline_view/task_view.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "model/section.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace outline_view {
namespace {

using platform::Rect;

constexpr double kFirstRowTop = 5;
constexpr double kSpaceBelowRows = 30;
// A walk over every row measures the rows in sight and within this many
// screens of them; rows out of sight keep estimated heights until they come
// near the screen, so opening a long document costs what its first screens cost.
constexpr double kNearScreens = 1;
// Besides those, a walk measures at most this many rows whose heights it does
// not know (new, at another width or with other fonts), so that a document
// of up to that many rows has its exact heights at once.
constexpr std::uint64_t kRowsMeasuredInAWalk = 1000;
// One later turn measures for about this long, so keys typed meanwhile wait
// for no more than that.
constexpr auto kMeasuringSlice = std::chrono::milliseconds(4);
// A layout pass measures what scrolling to keep its rows brings into sight, a few times at most.
constexpr int kMeasuringRoundsInALayout = 3;
// The estimate before any row was measured: one line of the row font.
constexpr double kFirstEstimatedHeight = 24;
constexpr double kPlaceholderFontSize = 20;
constexpr double kPlaceholderInkShade = 0.3;

// Per platform context, as the process-wide value of a single process.
struct InitialContentOffset {
    float value = 0;
};

InitialContentOffset& initialContentOffsetSlot() {
    auto& context = platform::context();
    if (auto* slot = context.extension<InitialContentOffset>()) return *slot;
    return context.setExtension(std::make_unique<InitialContentOffset>());
}

bool isPad() { return platform::Application::shared().device().idiom == platform::Idiom::Pad; }

platform::Color paperPair() {
    shell::Theme& theme = shell::theme();
    return shell::dm_colorWithColorLight(theme.paperColor(), theme.darkPaperColor());
}

double bottom(const Rect& rect) { return rect.origin.y + rect.size.height; }

// Where a row numbered as before a batch lies after it (removals numbered as
// before, insertions as after); kRowNotFound when it was removed.
std::uint64_t rowAfterBatch(std::uint64_t row, const RowIndexes& removals, const RowIndexes& insertions) {
    if (row == kRowNotFound || removals.contains(row)) return kRowNotFound;
    std::uint64_t at = row - static_cast<std::uint64_t>(std::distance(removals.begin(), removals.lower_bound(row)));
    for (std::uint64_t inserted : insertions) {
        if (inserted > at) break;
        ++at;
    }
    return at;
}

RowIndexes rowsAfterBatch(const RowIndexes& rows, const RowIndexes& removals, const RowIndexes& insertions) {
    RowIndexes shifted;
    for (std::uint64_t row : rows)
        if (std::uint64_t at = rowAfterBatch(row, removals, insertions); at != kRowNotFound)
            shifted.emplace_hint(shifted.end(), at);
    return shifted;
}

}  // namespace

TaskView::TaskView() {
    rowDatas_ = RowData::rowDatasWithCapacity(numberOfRows());
    alwaysBounceVertical = true;
    scrollsToTop = true;
    setAutoresizesSubviews(true);
    canCancelContentTouches = true;
    delaysContentTouches = true;
    setBackgroundColor(paperPair());
}

TaskView::~TaskView() {
    if (platform::hasContext()) cancelPendingDragStart();
    stopAutoscroll();
}

platform::Color TaskView::selectionColor() {
    shell::Theme& theme = shell::theme();
    if (platform::UserDefaults::standard().boolean(shell::TintColorDefaultsKey))
        return shell::dm_colorWithColorLight(theme.inkColor(), theme.darkInkColor());
    return shell::dm_colorWithColorLight(theme.editorColor(), theme.darkEditorColor());
}

float TaskView::initialContentOffset() { return initialContentOffsetSlot().value; }

std::u16string TaskView::placeholderText() const { return placeHolderLabel_ ? placeHolderLabel_->text() : u""; }

void TaskView::setPlaceholderText(const std::u16string& text) {
    if (text.empty()) {
        if (placeHolderLabel_) placeHolderLabel_->removeFromSuperview();
        return;
    }
    if (!placeHolderLabel_) {
        shell::Theme& theme = shell::theme();
        placeHolderLabel_ = std::make_shared<platform::Label>();
        placeHolderLabel_->setTextColor(shell::dm_colorWithColorLight(
            theme.inkColorByPercent(kPlaceholderInkShade), theme.darkInkColorByPercent(kPlaceholderInkShade)));
        placeHolderLabel_->setFont(platform::Font::boldSystem(kPlaceholderFontSize));
        placeHolderLabel_->setBackgroundColor(platform::Color::clear());
    }
    placeHolderLabel_->setText(text);
    placeHolderLabel_->sizeToFit();
    // The bounds' middle is the middle of the visible area.
    placeHolderLabel_->setCenter({bounds().midX(), bounds().midY()});
    if (placeHolderLabel_->superview() != this) addSubview(placeHolderLabel_);
}

void TaskView::setPadding(platform::EdgeInsets padding) {
    padding_ = padding;
    setNeedsLayout();
}

std::uint64_t TaskView::numberOfRows() { return taskDelegate_ ? taskDelegate_->numberOfRowsInDocumentView(*this) : 0; }

model::Section* TaskView::sectionForRow(std::uint64_t row) {
    return taskDelegate_ ? taskDelegate_->sectionForRow(*this, row) : nullptr;
}

std::uint64_t TaskView::rowForSection(const model::Section* section) {
    return taskDelegate_ ? taskDelegate_->rowForSection(*this, section) : kRowNotFound;
}

std::shared_ptr<RowCell> TaskView::cellForRow(std::uint64_t row) const {
    if (row >= rowDatas_.size()) return nullptr;
    return cells_.cellOf(*rowDatas_[row]);
}

std::shared_ptr<RowCell> TaskView::dequeueReusableCell() {
    if (reusableCells_.empty()) return newRowCell();
    auto cell = std::move(reusableCells_.back());
    reusableCells_.pop_back();
    return cell;
}

void TaskView::enqueueReusableCell(const std::shared_ptr<RowCell>& cell) { reusableCells_.push_back(cell); }

Rect TaskView::rectForStartOfRows() const { return Rect(0, 0, bounds().size.width, 0); }

Rect TaskView::rowsVisibleRect() const {
    return Rect(contentOffset().x, contentOffset().y, frame().size.width, frame().size.height);
}

Rect TaskView::rectForRow(std::uint64_t row) {
    assert(row < rowDatas_.size() && "rectForRow: no such row");
    if (row >= rowDatas_.size()) return Rect::zero();
    if (firstInvalidRowData_ != kRowNotFound && row >= firstInvalidRowData_) validateRowDatasToRow(row);
    return placedRecord(row).rowRect();
}

std::optional<double> TaskView::measuredHeightOfRow(std::uint64_t row, double width) const {
    if (row >= rowDatas_.size() || offsets_.size() != rowDatas_.size() || measuredWidth_ != width) return std::nullopt;
    if (firstInvalidRowData_ != kRowNotFound && row >= firstInvalidRowData_) return std::nullopt;
    const RowData& record = *rowDatas_[row];
    if (record.isStale() || record.isEstimated() || !record.hasWidth(width)) return std::nullopt;
    return record.rowRect().size.height;
}

const std::vector<std::unique_ptr<RowData>>& TaskView::rowDatas() const {
    placeAllRecords();
    return rowDatas_;
}

double TaskView::topOfRow(std::uint64_t row) const {
    // Records out of step with the delegate's rows are read as they are.
    if (offsets_.size() != rowDatas_.size()) return rowDatas_[row]->rowRect().origin.y;
    return kFirstRowTop + static_cast<double>(offsets_.sumBefore(row));
}

double TaskView::bottomOfRow(std::uint64_t row) const {
    return topOfRow(row) + rowDatas_[row]->rowRect().size.height;
}

std::int64_t TaskView::passShiftAbove(std::uint64_t row) const {
    std::int64_t shift = 0;
    for (const auto& [changed, delta] : passStepChanges_) {
        if (changed >= row) break;
        shift += delta;
    }
    return shift;
}

void TaskView::placeRecord(RowData& record, std::uint64_t row, double top, std::int64_t shiftAbove) const {
    record.setRow(row);
    if (record.placedInPass_ == placingPass_) return;
    record.placedInPass_ = placingPass_;
    if (record.isStale()) return;   // measured, and so placed, when its turn comes
    Rect last = record.rowRect();
    last.origin.y = top - static_cast<double>(shiftAbove);
    record.setLastRowRect(last);
    record.setRowTop(top);
}

RowData& TaskView::placedRecord(std::uint64_t row) {
    RowData& record = *rowDatas_[row];
    if (record.placedInPass_ != placingPass_ && offsets_.size() == rowDatas_.size())
        placeRecord(record, row, topOfRow(row), passShiftAbove(row));
    return record;
}

void TaskView::placeAllRecords() const {
    if (allPlacedInPass_ == placingPass_ || offsets_.size() != rowDatas_.size()) return;
    allPlacedInPass_ = placingPass_;
    double top = kFirstRowTop;
    std::int64_t shift = 0;
    auto change = passStepChanges_.begin();
    for (std::uint64_t row = 0; row < rowDatas_.size(); ++row) {
        placeRecord(*rowDatas_[row], row, top, shift);
        top += static_cast<double>(offsets_.step(row));
        // A changed height moves the rows below it.
        for (; change != passStepChanges_.end() && change->first == row; ++change) shift += change->second;
    }
}

std::uint64_t TaskView::rowAtPoint(platform::Point point) const {
    if (point.y < 0) return kRowNotFound;
    std::size_t lo = 0, hi = rowDatas_.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (bottomOfRow(mid) >= point.y)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < rowDatas_.size() ? lo : kRowNotFound;
}

RowRange TaskView::rowsInRect(Rect rect) {
    if (rowDatas_.empty()) return {};
    if (firstInvalidRowData_ != kRowNotFound) validateRowDatasToRow(rowDatas_.size() - 1);
    const double rowsTop = topOfRow(0);
    const double rowsBottom = bottomOfRow(rowDatas_.size() - 1);
    double top = rect.minY(), height = rect.height();
    if (top < rowsTop) {
        height -= rowsTop - top;
        top = rowsTop;
    }
    if (top + height > rowsBottom) height -= top + height - rowsBottom;
    // Entirely above the first row or below the last one.
    if (height < 0) return {};
    std::uint64_t first = rowAtPoint({0, top});
    if (first == kRowNotFound) return {};
    std::uint64_t last = rowAtPoint({0, top + height});
    if (last == kRowNotFound) last = rowDatas_.size() - 1;
    return {first, last - first};
}

RowRange TaskView::rowsMeetingRect(Rect rect) {
    RowRange range = rowsInRect(rect);
    if (range.empty()) return range;
    // A row that only touches the rectangle gets no cell: the layout pass
    // would take it away again at once.
    std::uint64_t first = range.location, last = range.last();
    while (first < last && !platform::intersects(placedRecord(first).rowRect(), rect)) ++first;
    while (last > first && !platform::intersects(placedRecord(last).rowRect(), rect)) --last;
    if (!platform::intersects(placedRecord(first).rowRect(), rect)) return {};
    return {first, last - first};
}

std::vector<RowData*> TaskView::rowsWithCellsOnSurface() const {
    std::vector<RowData*> records;
    for (const auto& subview : subviews())
        if (RowCell* cell = rowCellOnSurface(*subview)) records.push_back(cell->rowData());
    return records;
}

std::vector<RowCell*> TaskView::rowCellsOnSurface() const {
    std::vector<RowCell*> cells;
    for (const auto& subview : subviews())
        if (RowCell* cell = rowCellOnSurface(*subview)) cells.push_back(cell);
    return cells;
}

RowCell* TaskView::rowCellOnSurface(platform::View& subview) const {
    auto* cell = dynamic_cast<RowCell*>(&subview);
    // The cell table links a cell back only to the record that has it.
    return cell && cell->rowData() && !animatingCells_.contains(cell) ? cell : nullptr;
}

void TaskView::updateContentSize() {
    platform::Size size = bounds().size;
    if (!rowDatas_.empty()) size.height = std::max(size.height, bottomOfRow(rowDatas_.size() - 1) + kSpaceBelowRows);
    if (!(size == contentSize)) contentSize = size;
}

double TaskView::measuredHeight(std::uint64_t row, double width) {
    std::shared_ptr<RowCell> cell = taskDelegate_ ? taskDelegate_->cellForRow(*this, row) : nullptr;
    if (!cell) return 0;
    double height = cell->sizeThatFits({width, std::numeric_limits<double>::max()}).height;
    // A cell of the pool goes back to it; one the view shows stays where it is.
    if (!cell->rowData() && !cell->superview()) enqueueReusableCell(cell);
    measuredHeightSum_ += height;
    ++measuredRowCount_;
    return height;
}

double TaskView::estimatedRowHeight() const {
    return measuredRowCount_ == 0 ? kFirstEstimatedHeight : measuredHeightSum_ / static_cast<double>(measuredRowCount_);
}

bool TaskView::canMeasureEstimatedRows() {
    const std::uint64_t count = rowDatas_.size();
    return !isUpdating() && animatingCells_.empty() && (firstInvalidRowData_ == kRowNotFound || firstInvalidRowData_ >= count) &&
           offsets_.size() == count && frame().size.width == measuredWidth_ && count == numberOfRows();
}

std::int64_t TaskView::measureEstimatedRow(std::uint64_t row, double width) {
    RowData& record = *rowDatas_[row];
    const Rect rect(0, topOfRow(row), width, measuredHeight(row, width));
    record.estimated_ = false;
    record.setRow(row);
    record.setRowRect(rect);
    record.setLastRowRect(rect);
    // The step is the height as the record keeps it, as every step is.
    const std::int64_t step = RowOffsets::stepOf(record.rowRect().size.height);
    const std::int64_t delta = step - offsets_.step(row);
    offsets_.setStep(row, step);
    return delta;
}

void TaskView::rowsMovedOutsideABatch() {
    ++placingPass_;
    passStepChanges_.clear();
    // The cells go with their rows, so the layout pass keeps those in sight.
    for (RowData* record : rowsWithCellsOnSurface())
        if (record->row() < rowDatas_.size() && rowDatas_[record->row()].get() == record)
            cells_.cellOf(*record)->setFrame(placedRecord(record->row()).rowRect());
    updateContentSize();
    setNeedsLayout();
}

std::uint64_t TaskView::anchorRow(Rect visible) {
    // The rows the user looks at are those with cells: the first measured one of them.
    std::uint64_t anchor = kRowNotFound;
    for (RowData* record : rowsWithCellsOnSurface()) {
        const std::uint64_t row = record->row();
        if (row >= rowDatas_.size() || rowDatas_[row].get() != record || record->estimated_) continue;
        if (!platform::intersects(placedRecord(row).rowRect(), visible)) continue;
        anchor = std::min(anchor, row);
    }
    return anchor != kRowNotFound ? anchor : rowAtPoint({0, std::max(visible.minY(), topOfRow(0))});
}

bool TaskView::measureEstimatedRowsNear(Rect rect, std::optional<std::chrono::steady_clock::time_point> until) {
    if (firstEstimatedRow_ == kRowNotFound || rowDatas_.empty() || !canMeasureEstimatedRows()) return true;
    const Rect visible = rowsVisibleRect();
    const std::uint64_t anchor = anchorRow(visible);
    const double anchorTop = anchor == kRowNotFound ? 0 : topOfRow(anchor);
    const std::uint64_t count = rowDatas_.size();
    bool moved = false, finished = true;
    std::uint64_t measured = 0;
    // Rows above the anchor first, from the nearest up, then the anchor and the rows below it, so
    // that the rows measured fill the rectangle wherever the measuring moves them.
    const RowRange range = rowsInRect(rect);
    if (!range.empty()) {
        const std::uint64_t from = anchor == kRowNotFound ? range.location : std::max(range.location, anchor);
        auto measure = [&](std::uint64_t row) {
            if (!rowDatas_[row]->estimated_) return true;
            if (until && measured > 0 && measured % 16 == 0 && std::chrono::steady_clock::now() >= *until) return false;
            if (measureEstimatedRow(row, measuredWidth_) != 0) moved = true;
            ++measured;
            return true;
        };
        for (std::uint64_t row = from; finished && row > range.location;) finished = measure(--row);
        // The rows above moved the rectangle's rows down by as much as the anchor.
        const double bottom = rect.maxY() + (anchor == kRowNotFound ? 0 : topOfRow(anchor) - anchorTop);
        for (std::uint64_t row = from; finished && row < count && topOfRow(row) < bottom; ++row) finished = measure(row);
    }
    while (firstEstimatedRow_ < count && !rowDatas_[firstEstimatedRow_]->estimated_) ++firstEstimatedRow_;
    if (firstEstimatedRow_ >= count) firstEstimatedRow_ = kRowNotFound;
    if (!moved) return finished;
    rowsMovedOutsideABatch();
    // The anchor keeps its place on the screen: the view scrolls by as far as it moved.
    if (anchor != kRowNotFound) {
        if (const double shift = topOfRow(anchor) - anchorTop; shift != 0) {
            Rect shifted = bounds();
            shifted.origin.y += shift;
            setBounds(shifted);
        }
    }
    if (editedRow_ != kRowNotFound) updatedFieldEditorForRow(editedRow_);
    return finished;
}

void TaskView::measureEstimatedRowsIn(Rect rect) {
    // Measuring can scroll the view to keep its rows: what then comes into sight is measured too.
    for (int round = 0; round < kMeasuringRoundsInALayout; ++round) {
        const double top = contentOffset().y;
        measureEstimatedRowsNear(rect, std::nullopt);
        if (contentOffset().y == top) return;
        rect.origin.y += contentOffset().y - top;
    }
}

Rect TaskView::nearVisibleRect() const {
    Rect near = rowsVisibleRect();
    const double screen = near.height();
    near.origin.y -= screen * kNearScreens;
    near.size.height += 2 * screen * kNearScreens;
    return near;
}

void TaskView::measureEstimatedRowsLater() {
    if (firstEstimatedRow_ == kRowNotFound || estimatedRowsMeasuringQueued_ || !platform::hasContext()) return;
    estimatedRowsMeasuringQueued_ = true;
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    platform::RunLoop::main().performAfter(0, {this, "measureSomeEstimatedRows"}, [weakSelf] {
        if (auto self = weakSelf.lock()) static_cast<TaskView&>(*self).measureSomeEstimatedRows();
    }, weakSelf);
}

void TaskView::measureSomeEstimatedRows() {
    estimatedRowsMeasuringQueued_ = false;
    // A batch, an animation or a walk still to come asks again when it ends; rows far from the
    // screen keep their estimates until they come near it.
    if (!measureEstimatedRowsNear(nearVisibleRect(), std::chrono::steady_clock::now() + kMeasuringSlice))
        measureEstimatedRowsLater();
}

void TaskView::measureRows(std::uint64_t toRow) {
    if (firstInvalidRowData_ == kRowNotFound || rowDatas_.empty()) return;
    // Records out of step with the delegate's rows wait for the batch that brings them in step.
    if (rowDatas_.size() != numberOfRows()) return;
    toRow = std::min<std::uint64_t>(toRow, rowDatas_.size() - 1);
    if (firstInvalidRowData_ > toRow) return;

    const double width = frame().size.width;
    const Rect near = nearVisibleRect();
    std::uint64_t measuringLeft = kRowsMeasuredInAWalk;
    const std::uint64_t from = firstInvalidRowData_;
    double y = from == 0 ? kFirstRowTop : std::trunc(bottom(placedRecord(from - 1).rowRect()));
    for (std::uint64_t row = from; row <= toRow; ++row) {
        RowData& record = *rowDatas_[row];
        const bool stale = record.isStale();
        double height = record.rowRect().size.height;
        // A row measured at another width, or with other fonts, takes its old height as its estimate.
        const bool unknown = stale || heightsOutdated_ || !record.hasWidth(width);
        const double estimate = stale ? estimatedRowHeight() : height;
        const bool isNear = y < near.maxY() && y + estimate >= near.minY();
        record.setRow(row);
        if (unknown || (record.estimated_ && isNear)) {
            if (isNear || measuringLeft > 0) {
                height = measuredHeight(row, width);
                record.estimated_ = false;
                if (!isNear) --measuringLeft;
            } else {
                height = estimate;
                record.estimated_ = true;
                firstEstimatedRow_ = std::min(firstEstimatedRow_, row);
            }
        }
        const Rect rect(0, y, width, height);
        record.setLastRowRect(stale ? rect : record.rowRect());
        record.setRowRect(rect);
        // The next row starts below the height as the record keeps it, which the steps are made of.
        y = std::trunc(y + record.rowRect().size.height);
    }
    firstInvalidRowData_ = toRow + 1;
    if (firstInvalidRowData_ == rowDatas_.size()) {
        measuredWidth_ = width;
        heightsOutdated_ = false;
    }
    std::vector<std::int32_t> steps;
    steps.reserve(rowDatas_.size());
    for (const auto& record : rowDatas_)
        steps.push_back(static_cast<std::int32_t>(RowOffsets::stepOf(record->rowRect().size.height)));
    offsets_.assign(std::move(steps));
    // The walk placed every record; the pass's own height changes are in it.
    passStepChanges_.clear();
    for (auto& record : rowDatas_) record->placedInPass_ = placingPass_;
    allPlacedInPass_ = placingPass_;
    measureEstimatedRowsLater();
}

void TaskView::measureReloadedRows(const std::vector<std::uint64_t>& rows) {
    const double width = frame().size.width;
    // In row order: a row's top takes in the new heights of the rows above it.
    for (std::uint64_t row : rows) {
        RowData& record = *rowDatas_[row];
        record.setRow(row);
        const Rect rect(0, topOfRow(row), width, measuredHeight(row, width));
        // Measured from stale: no earlier place to move from.
        record.setRowRect(rect);
        record.setLastRowRect(rect);
        record.estimated_ = false;
        record.placedInPass_ = placingPass_;
        const std::int64_t step = RowOffsets::stepOf(record.rowRect().size.height);
        if (const std::int64_t delta = step - offsets_.step(row); delta != 0) {
            offsets_.setStep(row, step);
            passStepChanges_.emplace_back(row, delta);
        }
    }
}

void TaskView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (placeHolderLabel_ && placeHolderLabel_->superview() == this) setPlaceholderText(placeHolderLabel_->text());

    // Rows scrolled into sight are measured before they get cells.
    measureEstimatedRowsIn(rowsVisibleRect());
    const Rect visible = rowsVisibleRect();
    for (RowCell* shown : rowCellsOnSurface()) {
        if (platform::intersects(shown->frame(), visible)) continue;
        RowData& record = *shown->rowData();
        std::shared_ptr<RowCell> cell = cells_.cellOf(record);
        enqueueReusableCell(cell);
        cell->removeFromSuperview();
        cells_.setCell(record, nullptr);
    }
    if (RowRange range = rowsMeetingRect(visible); !range.empty()) {
        const std::uint64_t rowCount = numberOfRows();
        for (std::uint64_t row = range.location; row <= range.last(); ++row) {
            RowData& record = placedRecord(row);
            if (const std::shared_ptr<RowCell>& shown = cells_.cellOf(record)) {
                shown->setFrame(record.rowRect());
                continue;
            }
            if (row >= rowCount || !taskDelegate_) continue;   // records ahead of the delegate's rows
            std::shared_ptr<RowCell> cell = taskDelegate_->cellForRow(*this, row);
            if (!cell) continue;
            cell->setFrame(record.rowRect());
            cells_.setCell(record, cell);
            insertSubview(cell, 0);
        }
    }
    keepFieldEditorAboveRowCells();
    // Rows that came near the screen are measured in a later turn.
    measureEstimatedRowsLater();
    if (isPad()) {
        // Every row measured and placed again, without animation (width changes).
        beginUpdates();
        endUpdatesAnimated(false);
    }
    updateContentSize();
}

void TaskView::keepFieldEditorAboveRowCells() {
    platform::View* editor = sharedFieldEditor();
    if (!editor || editor->superview() != this) return;
    const auto& views = subviews();
    std::size_t at = 0;
    while (at < views.size() && views[at].get() != editor) ++at;
    for (std::size_t above = at + 1; above < views.size(); ++above) {
        if (!dynamic_cast<RowCell*>(views[above].get())) continue;
        exchangeSubviews(at, above);
        at = above;
    }
}

void TaskView::endUpdatesAnimated(bool animated) {
    assert(updating_ > 0 && "endUpdates without beginUpdates");
    if (updating_ == 0) return;
    animateReloadRows_ = animated;
    if (--updating_ == 0) {
        animateLayoutSubviews();
        animateReloadRows_ = true;
    }
}

void TaskView::insertRows(const RowIndexes& rows, bool animated) {
    beginUpdates();
    animateReloadRows_ = animated;
    rowsToInsert_.insert(rows.begin(), rows.end());
    endUpdates();
}

void TaskView::removeRows(const RowIndexes& rows, bool animated) {
    beginUpdates();
    animateReloadRows_ = animated;
    rowsToRemove_.insert(rows.begin(), rows.end());
    for (std::uint64_t row : rows) {
        rowsToReload_.erase(row);
        selectedRows_.erase(row);
        selectedRowsCover_.erase(row);
    }
    endUpdates();
}

void TaskView::reloadRows(const RowIndexes& rows, bool animated) {
    beginUpdates();
    animateReloadRows_ = animated;
    rowsToReload_.insert(rows.begin(), rows.end());
    endUpdates();
}

void TaskView::changeRows(const RowIndexes& inserted, const RowIndexes& reloaded, const RowIndexes& removed,
                          bool animated) {
    if (rowsToInsert_.empty() && rowsToRemove_.empty()) {
        // Nothing queued renumbers the rows: they are the rows as the batch opened.
        insertRows(inserted, animated);
        reloadRows(reloaded, animated);
        removeRows(removed, animated);
        return;
    }
    // The row as the batch opened that a row after the queued changes is, or none for a row
    // they insert: the rows as they were, less those queued for removal, with the insertions.
    auto rowAsOpened = [&](std::uint64_t row) -> std::optional<std::uint64_t> {
        if (rowsToInsert_.contains(row)) return std::nullopt;
        const auto insertedBefore = std::distance(rowsToInsert_.begin(), rowsToInsert_.lower_bound(row));
        std::uint64_t opened = row - static_cast<std::uint64_t>(insertedBefore);
        for (std::uint64_t gone : rowsToRemove_) {
            if (gone > opened) break;
            ++opened;
        }
        return opened;
    };
    RowIndexes reloadedAsOpened, removedAsOpened;
    for (std::uint64_t row : reloaded)
        if (std::optional<std::uint64_t> opened = rowAsOpened(row)) reloadedAsOpened.insert(*opened);
    for (std::uint64_t row : removed)
        if (std::optional<std::uint64_t> opened = rowAsOpened(row)) removedAsOpened.insert(*opened);
    // The queued insertions move with this change's removals (an inserted row removed again
    // is no insertion), then make room for its insertions.
    std::vector<std::uint64_t> afterRemovals;
    auto nextRemoved = removed.begin();
    std::uint64_t removedBefore = 0;
    for (std::uint64_t row : rowsToInsert_) {
        for (; nextRemoved != removed.end() && *nextRemoved < row; ++nextRemoved) ++removedBefore;
        if (nextRemoved != removed.end() && *nextRemoved == row) continue;
        afterRemovals.push_back(row - removedBefore);
    }
    RowIndexes composed(inserted);
    auto nextInserted = inserted.begin();
    std::uint64_t shift = 0;
    for (std::uint64_t row : afterRemovals) {
        while (nextInserted != inserted.end() && *nextInserted <= row + shift) {
            ++shift;
            ++nextInserted;
        }
        composed.insert(row + shift);
    }
    beginUpdates();
    rowsToInsert_ = std::move(composed);
    endUpdates();
    reloadRows(reloadedAsOpened, animated);
    removeRows(removedAsOpened, animated);
}

void TaskView::animateLayoutSubviews() {
    std::vector<RowData*> onSurface = rowsWithCellsOnSurface();
    ++placingPass_;
    passStepChanges_.clear();
    // Removals and insertions renumber the rows, a new width changes every
    // height: every row is walked. The records first learn where their rows
    // lie before the changes, which is where their cells start from.
    const bool walksAll = !rowsToInsert_.empty() || !rowsToRemove_.empty() || frame().size.width != measuredWidth_ ||
                          firstInvalidRowData_ < rowDatas_.size();
    if (walksAll) placeAllRecords();
    RecordChanges changes = applyQueuedRowChanges();
    measureChangedRows(changes, walksAll);
    CellMoves moves = placeCells(changes, std::move(onSurface));
    assert(std::none_of(changes.removed.begin(), changes.removed.end(),
                        [&](const std::unique_ptr<RowData>& record) { return cells_.cellOf(*record) != nullptr; }) &&
           "a removed record's cell was dealt with");
    if (animateReloadRows_)
        animateCellMoves(moves);
    else
        applyCellMoves(moves);
    updateContentSize();
    updatedFieldEditorForRow(editedRow_);
    measureEstimatedRowsLater();
}

TaskView::RecordChanges TaskView::applyQueuedRowChanges() {
    RecordChanges changes;
    std::vector<RowData*>& leaving = changes.leaving;
    std::vector<RowData*>& fresh = changes.fresh;
    std::vector<std::unique_ptr<RowData>>& removed = changes.removed;

    const std::uint64_t oldCount = rowDatas_.size();
    changes.allMeasured = firstInvalidRowData_ != kRowNotFound && firstInvalidRowData_ >= oldCount;
    changes.firstChanged = changes.allMeasured ? oldCount : firstInvalidRowData_;
    auto changed = [&](std::uint64_t row) { changes.firstChanged = std::min(changes.firstChanged, row); };

    // A removed row needs no reload.
    for (std::uint64_t row : rowsToRemove_) rowsToReload_.erase(row);
    for (std::uint64_t row : rowsToReload_) {
        if (row >= oldCount) break;
        RowData* record = rowDatas_[row].get();
        record->invalidateCachedRowRect();
        leaving.push_back(record);
        fresh.push_back(record);
        changes.reloaded.push_back(row);
        changed(row);
    }
    rowsToReload_.clear();

    const bool reshaped = !rowsToInsert_.empty() || (!rowsToRemove_.empty() && *rowsToRemove_.begin() < oldCount);
    if (reshaped) {
        // One pass over the records for all removals and insertions.
        const std::size_t removals = static_cast<std::size_t>(
            std::distance(rowsToRemove_.begin(), rowsToRemove_.lower_bound(oldCount)));
        const std::size_t total = oldCount - removals + rowsToInsert_.size();
        std::vector<std::unique_ptr<RowData>> records;
        records.reserve(total);
        auto nextRemoval = rowsToRemove_.begin();
        auto nextInsertion = rowsToInsert_.begin();
        std::uint64_t old = 0;
        auto skipRemoved = [&] {
            while (old < oldCount && nextRemoval != rowsToRemove_.end() && *nextRemoval == old) {
                leaving.push_back(rowDatas_[old].get());
                removed.push_back(std::move(rowDatas_[old]));
                changed(old);
                ++nextRemoval;
                ++old;
            }
        };
        for (std::size_t at = 0; at < total; ++at) {
            skipRemoved();
            // Insertion positions past the end append, in order.
            const bool insertHere =
                nextInsertion != rowsToInsert_.end() && (*nextInsertion == at || old >= oldCount);
            if (insertHere) {
                records.push_back(std::make_unique<RowData>());
                fresh.push_back(records.back().get());
                changed(at);
                ++nextInsertion;
            } else {
                if (rowDatas_[old]->isStale()) changed(at);
                records.push_back(std::move(rowDatas_[old++]));
            }
        }
        skipRemoved();
        rowDatas_ = std::move(records);
        // Records after the first change moved up or down.
        if (firstEstimatedRow_ != kRowNotFound) firstEstimatedRow_ = std::min(firstEstimatedRow_, changes.firstChanged);
        // The selection and the edit marker stay on their items.
        selectedRows_ = rowsAfterBatch(selectedRows_, rowsToRemove_, rowsToInsert_);
        selectedRowsCover_ = rowsAfterBatch(selectedRowsCover_, rowsToRemove_, rowsToInsert_);
        editedRow_ = rowAfterBatch(editedRow_, rowsToRemove_, rowsToInsert_);
    }
    rowsToRemove_.clear();
    rowsToInsert_.clear();
    return changes;
}

void TaskView::measureChangedRows(const RecordChanges& changes, bool walkAll) {
    const std::uint64_t count = rowDatas_.size();
    const bool sameWidth = frame().size.width == measuredWidth_;
    if (!walkAll && changes.allMeasured && count == numberOfRows() && offsets_.size() == count) {
        // Only the reloaded rows are measured; the rows below move by the
        // change of their heights without being walked.
        measureReloadedRows(changes.reloaded);
        return;
    }
    // A new width measures every row again.
    const std::uint64_t firstChanged = sameWidth ? changes.firstChanged : 0;
    firstInvalidRowData_ = std::min<std::uint64_t>(firstChanged, count);
    if (count > 0) measureRows(count - 1);
}

TaskView::CellMoves TaskView::placeCells(const RecordChanges& changes, std::vector<RowData*> remaining) {
    const Rect visible = rowsVisibleRect();
    const std::uint64_t rowCount = numberOfRows();
    auto leaveRemaining = [&](RowData* record) {
        if (auto it = std::find(remaining.begin(), remaining.end(), record); it != remaining.end()) remaining.erase(it);
    };

    CellMoves moves;
    std::vector<std::shared_ptr<RowCell>>& fadingOut = moves.fadingOut;
    std::vector<std::shared_ptr<RowCell>>& fadingIn = moves.fadingIn;
    auto& moving = moves.moving;
    // Without animation a reloaded row's cell stays where it is: it goes back to the pool, from which the
    // delegate takes it again for its row, so that only the row's drawing changes on screen.
    std::vector<std::shared_ptr<RowCell>> refilled;
    // The reloaded records come first among the fresh ones.
    std::set<const RowData*> reloaded;
    if (!animateReloadRows_)
        reloaded.insert(changes.fresh.begin(), changes.fresh.begin() + static_cast<std::ptrdiff_t>(changes.reloaded.size()));
    for (RowData* record : changes.leaving) {
        std::shared_ptr<RowCell> cell = cells_.cellOf(*record);
        if (!cell) continue;
        cells_.setCell(*record, nullptr);
        leaveRemaining(record);
        if (reloaded.contains(record) && !animatingCells_.contains(cell.get())) {
            refilled.push_back(std::move(cell));
            continue;
        }
        fadingOut.push_back(cell);
        sendSubviewToBack(cell.get());
    }
    // The pool hands out its last cell first: each row gets its own cell back.
    for (auto it = refilled.rbegin(); it != refilled.rend(); ++it) enqueueReusableCell(*it);
    for (RowData* record : changes.fresh) {
        if (record->row() >= rowCount || !platform::intersects(record->rowRect(), visible) || !taskDelegate_) continue;
        std::shared_ptr<RowCell> cell = taskDelegate_->cellForRow(*this, record->row());
        if (!cell) continue;
        cells_.setCell(*record, cell);
        cell->setFrame(record->rowRect());
        if (cell->superview() == this && std::find(refilled.begin(), refilled.end(), cell) != refilled.end()) continue;
        cell->setAlpha(0);
        fadingIn.push_back(cell);
        insertSubview(cell, 0);
    }
    // Those no row took again wait in the pool, off the surface.
    for (const auto& cell : refilled)
        if (!cell->rowData() && cell->superview() == this) cell->removeFromSuperview();
    auto isFadingIn = [&](const std::shared_ptr<RowCell>& cell) {
        return cell && std::find(fadingIn.begin(), fadingIn.end(), cell) != fadingIn.end();
    };
    if (RowRange range = rowsMeetingRect(visible); !range.empty()) {
        for (std::uint64_t row = range.location; row <= range.last(); ++row) {
            RowData* record = &placedRecord(row);
            leaveRemaining(record);
            std::shared_ptr<RowCell> cell = cells_.cellOf(*record);
            if (isFadingIn(cell)) continue;
            if (!cell) {
                if (row >= rowCount || !taskDelegate_) continue;
                cell = taskDelegate_->cellForRow(*this, row);
                if (!cell) continue;
                cells_.setCell(*record, cell);
                insertSubview(cell, 0);
            }
            cell->setFrame(record->lastRowRect());
            moving.emplace_back(record, cell.get());
        }
    }
    // Cells still on screen whose rows went out of sight.
    for (RowData* record : remaining) {
        if (record->row() < rowDatas_.size() && rowDatas_[record->row()].get() == record) placedRecord(record->row());
        moving.emplace_back(record, cells_.cellOf(*record).get());
    }
    return moves;
}

void TaskView::animateCellMoves(const CellMoves& moves) {
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    platform::animation::begin("layoutSubviews");
    platform::animation::setDelegate({}, [weakSelf](std::string_view, bool, void*) {
        if (auto self = weakSelf.lock()) static_cast<TaskView&>(*self).layoutSubviewsAnimationDidStop();
    });
    for (const auto& cell : moves.fadingOut) {
        animatingCells_[cell.get()] = cell;
        cell->setAlpha(0);
    }
    for (const auto& cell : moves.fadingIn) {
        animatingCells_[cell.get()] = cell;
        cell->setAlpha(1);
    }
    for (const auto& [record, cell] : moves.moving) {
        if (record->rowRect() == record->lastRowRect() || !cell) continue;
        cell->setFrame(record->rowRect());
        animatingCells_[cell] = cells_.cellOf(*record);
    }
    platform::animation::commit();
}

void TaskView::applyCellMoves(const CellMoves& moves) {
    for (const auto& cell : moves.fadingOut) {
        enqueueReusableCell(cell);
        cell->removeFromSuperview();
    }
    for (const auto& cell : moves.fadingIn) cell->setAlpha(1);
    for (const auto& [record, cell] : moves.moving)
        if (cell && record->rowRect() != record->lastRowRect()) cell->setFrame(record->rowRect());
}

void TaskView::layoutSubviewsAnimationDidStop() {
    const Rect visible = rowsVisibleRect();
    const std::vector<std::shared_ptr<platform::View>> views = subviews();
    for (const auto& view : views) {
        auto cell = std::dynamic_pointer_cast<RowCell>(view);
        if (!cell) continue;
        // A pass that ran while the cell moved left it out: it goes to where its row lies now.
        if (RowData* record = cell->rowData();
            record && record->row() < rowDatas_.size() && rowDatas_[record->row()].get() == record) {
            const Rect rect = placedRecord(record->row()).rowRect();
            if (!record->isStale() && cell->frame() != rect) cell->setFrame(rect);
        }
        // Faded out, out of sight, or left behind by a reload while it moved.
        if (!cell->rowData() || cell->alpha() == 0 || !platform::intersects(cell->frame(), visible)) {
            enqueueReusableCell(cell);
            cell->removeFromSuperview();
            cell->setAlpha(1);
            if (RowData* record = cell->rowData()) cells_.setCell(*record, nullptr);
        }
    }
    animatingCells_.clear();
    measureEstimatedRowsLater();
}

void TaskView::reloadData() {
    firstInvalidRowData_ = 0;
    for (RowData* record : rowsWithCellsOnSurface()) cells_.cellOf(*record)->removeFromSuperview();
    // The records go, and their cells' links to them with them.
    cells_.clear();
    rowDatas_ = RowData::rowDatasWithCapacity(numberOfRows());
    firstEstimatedRow_ = kRowNotFound;
    // Every row is new: changes queued for the old ones no longer apply.
    rowsToInsert_.clear();
    rowsToReload_.clear();
    rowsToRemove_.clear();
    selectedRows_.clear();
    selectedRowsCover_.clear();
    animateReloadRows_ = false;
    animateLayoutSubviews();
    layoutSubviews();
    animateReloadRows_ = true;
    auto& initialOffset = initialContentOffsetSlot();
    if (initialOffset.value == 0) initialOffset.value = static_cast<float>(contentOffset().y);
}

void TaskView::setSelectedRows(RowIndexes rows) {
    RowIndexes redraw = std::move(selectedRows_);
    redraw.insert(selectedRowsCover_.begin(), selectedRowsCover_.end());
    selectedRowsCover_.clear();
    selectedRows_ = std::move(rows);

    if (editedRow_ == kRowNotFound) {
        const std::uint64_t rowCount = numberOfRows();
        // The end of the last run walked: a selected row inside it has its
        // own run inside it too.
        std::uint64_t walkedTo = 0;
        for (std::uint64_t selected : selectedRows_) {
            if (selected >= rowCount) break;
            if (selected < walkedTo) continue;
            model::Section* section = sectionForRow(selected);
            if (!section) continue;
            const std::int64_t level = section->level();
            std::uint64_t row = selected + 1;
            for (; row < rowCount; ++row) {
                model::Section* below = sectionForRow(row);
                if (!below || below->level() <= level) break;
                selectedRowsCover_.emplace_hint(selectedRowsCover_.end(), row);
            }
            walkedTo = row;
        }
    }

    redraw.insert(selectedRows_.begin(), selectedRows_.end());
    redraw.insert(selectedRowsCover_.begin(), selectedRowsCover_.end());
    if (!selectedRows_.contains(editedRow_)) commitAndRemoveFieldEditor();
    reloadRows(redraw, false);
}

std::vector<model::Section*> TaskView::selectedSections() {
    std::vector<model::Section*> sections;
    sections.reserve(selectedRows_.size());
    for (std::uint64_t row : selectedRows_)
        if (model::Section* section = sectionForRow(row)) sections.push_back(section);
    return sections;
}

void TaskView::setEditedRow(std::uint64_t row) {
    RowIndexes redraw;
    if (editedRow_ != kRowNotFound) redraw.insert(editedRow_);
    if (row != kRowNotFound) redraw.insert(row);
    editedRow_ = row;
    if (row != kRowNotFound) setSelectedRows({row});
    reloadRows(redraw, false);
}

model::Section* TaskView::editedSection() { return editedRow_ == kRowNotFound ? nullptr : sectionForRow(editedRow_); }

void TaskView::setEditedSection(const model::Section* section) { setEditedRow(rowForSection(section)); }

void TaskView::refreshFromDefaults() {
    setBackgroundColor(paperPair());
    if (taskDelegate_) taskDelegate_->updateIconBadgeNumberCount();
    measureRowsAgain();
    setNeedsDisplay();
}

void TaskView::measureRowsAgain() {
    const std::uint64_t count = rowDatas_.size();
    if (count == 0) return;
    const bool inStep = offsets_.size() == count && count == numberOfRows();
    const Rect visible = rowsVisibleRect();
    const std::uint64_t anchor = inStep ? anchorRow(visible) : kRowNotFound;
    const double anchorOnScreen = anchor == kRowNotFound ? 0 : topOfRow(anchor) - visible.minY();
    // Every height is a guess now: a walk measures the rows near the screen.
    heightsOutdated_ = true;
    measuredWidth_ = -1;
    measuredHeightSum_ = 0;
    measuredRowCount_ = 0;
    beginUpdates();
    endUpdatesAnimated(false);
    if (anchor == kRowNotFound || anchor >= rowDatas_.size() || offsets_.size() != rowDatas_.size()) return;
    const double lowest = std::max(0.0, contentSize.height - bounds().size.height);
    const double top = std::clamp(topOfRow(anchor) - anchorOnScreen, 0.0, lowest);
    setContentOffset({contentOffset().x, top});
}

}  // namespace outline_view
