#pragma once
// The outline view's layout record of one row: the row index it had when it
// was last measured, its rectangle in content coordinates, and the rectangle
// it had before (where a moving cell starts from). The cell showing the row,
// when it has one, is in the view's RowCellTable.

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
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
    std::uint64_t row() const { return row_ == kNoRow ? kRowNotFound : row_; }
    void setRow(std::uint64_t row) {
        assert(row < kNoRow && "a row index beyond what a record holds");
        row_ = static_cast<std::uint32_t>(row);
    }

    // Rows span the view from its left edge: a rectangle is kept as its top,
    // width and height. The zero rectangle means stale (new or
    // invalidated): it is measured again.
    platform::Rect rowRect() const { return rect_.rect(); }
    void setRowRect(const platform::Rect& rect) { rect_.set(rect); }
    void setRowTop(double top) { rect_.top = keptTop(top); }
    // Where the row lay before the view's latest pass (where a moving cell starts from).
    platform::Rect lastRowRect() const { return lastRect_.rect(); }
    void setLastRowRect(const platform::Rect& rect) { lastRect_.set(rect); }
    // Whether the rectangle was measured at this width (as the record keeps widths).
    bool hasWidth(double width) const { return rect_.width == static_cast<float>(width); }

    // Marks the rectangle stale; lastRowRect stays.
    void invalidateCachedRowRect() { rect_ = {}; }
    bool isStale() const { return rect_.top == 0 && rect_.width == 0 && rect_.height == 0; }
    // The height is a guess until the row is measured: rows out of sight are
    // measured a few at a time after a reload.
    bool isEstimated() const { return estimated_; }

private:
    friend class TaskView;
    static constexpr std::uint32_t kNoRow = (std::uint32_t{1} << 31) - 1;
    static std::int32_t keptTop(double top) {
        assert(top == std::trunc(top) && "row tops are whole numbers");
        assert(std::abs(top) <= std::numeric_limits<std::int32_t>::max() && "a row top beyond what a record holds");
        return static_cast<std::int32_t>(top);
    }

    // A row's rectangle as a record keeps it: its top, width and height.
    struct KeptRect {
        std::int32_t top = 0;
        float width = 0, height = 0;

        platform::Rect rect() const { return {0, static_cast<double>(top), width, height}; }
        void set(const platform::Rect& rect) {
            assert(rect.origin.x == 0 && "rows start at the view's left edge");
            top = keptTop(rect.origin.y);
            width = static_cast<float>(rect.size.width);
            height = static_cast<float>(rect.size.height);
        }
    };

    // A document has one record per row, so a record fits the allocator's
    // 32-byte slot. Tops are whole numbers (each row starts at the bottom
    // above it truncated) up to millions of points, past the whole numbers a
    // float holds. Widths are the view's and heights come from text layout
    // in 64ths of a point, which a float holds exactly; an estimated height
    // is kept to a float's precision, and the view takes every height as kept.
    KeptRect rect_, lastRect_;
    // The view's pass in which the rectangles were last brought to the row's
    // place (the view counts passes in 32 bits, some four billion of them).
    std::uint32_t placedInPass_ = 0;
    // Rows are counted in 31 bits, leaving the word's last bit to the
    // estimate: two billion rows would take far more memory than a machine has.
    std::uint32_t row_ : 31 = kNoRow;
    bool estimated_ : 1 = false;
};

// 32 bytes: the records of a 100,000-row document take 3.2 MB, and a
// pointer each in the view.
static_assert(sizeof(RowData) <= 32, "one record per row of a long document: it must stay in a 32-byte slot");

}  // namespace outline_view
