#pragma once
// The outline view's layout record of one row: the row index it had when it
// was last measured, its rectangle in content coordinates, and the rectangle
// it had before (where a moving cell starts from). The cell showing the row,
// when it has one, is in the view's RowCellTable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "outline_view/row_index.hpp"
#include "platform/geometry/geometry.hpp"

namespace outline_view {

class RowData {
public:
    RowData() = default;
    RowData(const RowData&) = delete;
    RowData& operator=(const RowData&) = delete;

    static std::vector<std::unique_ptr<RowData>> rowDatasWithCapacity(std::size_t count);

    // kRowNotFound in a new record.
    std::uint64_t row() const { return row_; }
    void setRow(std::uint64_t row) { row_ = row; }

    // Rows span the view from its left edge: a rectangle is kept as its top,
    // width and height. The zero rectangle means stale (new or
    // invalidated): it is measured again.
    platform::Rect rowRect() const { return {0, top_, width_, height_}; }
    void setRowRect(const platform::Rect& rect);
    void setRowTop(double top) { top_ = top; }
    // Where the row lay before the view's latest pass (where a moving cell starts from).
    platform::Rect lastRowRect() const { return {0, lastTop_, lastWidth_, lastHeight_}; }
    void setLastRowRect(const platform::Rect& rect);
    // Whether the rectangle was measured at this width.
    bool hasWidth(double width) const { return width_ == width; }

    // Marks the rectangle stale; lastRowRect stays.
    void invalidateCachedRowRect() { top_ = width_ = height_ = 0; }
    bool isStale() const { return top_ == 0 && width_ == 0 && height_ == 0; }
    // The height is a guess until the row is measured: rows out of sight are
    // measured a few at a time after a reload.
    bool isEstimated() const { return estimated_; }

private:
    friend class TaskView;
    // A document has one record per row: they take 64 bytes each.
    std::uint64_t row_ = kRowNotFound;
    double top_ = 0, width_ = 0, height_ = 0;
    double lastTop_ = 0, lastWidth_ = 0, lastHeight_ = 0;
    // The view's pass in which the rectangles were last brought to the row's
    // place (the view counts passes in 32 bits, some four billion of them).
    std::uint32_t placedInPass_ = 0;
    bool estimated_ = false;
};

}  // namespace outline_view
