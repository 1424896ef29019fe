#include "outline_view/row_data.hpp"

#include <cassert>

#include "outline_view/row_cell.hpp"
#include "outline_view/row_index.hpp"

namespace outline_view {

RowData::~RowData() {
    // A cell may outlive its record (removed cells live until the turn ends).
    if (cell_ && cell_->rowData_ == this) cell_->rowData_ = nullptr;
}

std::vector<std::unique_ptr<RowData>> RowData::rowDatasWithCapacity(std::size_t count) {
    std::vector<std::unique_ptr<RowData>> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(std::make_unique<RowData>());
    return records;
}

void RowData::setRowRect(const platform::Rect& rect) {
    assert(rect.origin.x == 0 && "rows start at the view's left edge");
    top_ = rect.origin.y;
    width_ = rect.size.width;
    height_ = rect.size.height;
}

void RowData::setLastRowRect(const platform::Rect& rect) {
    assert(rect.origin.x == 0 && "rows start at the view's left edge");
    lastTop_ = rect.origin.y;
    lastWidth_ = rect.size.width;
    lastHeight_ = rect.size.height;
}

void RowData::setCell(std::shared_ptr<RowCell> cell) {
    if (cell_ == cell) return;
    if (cell_ && cell_->rowData_ == this) cell_->rowData_ = nullptr;
    cell_ = std::move(cell);
    if (cell_) {
        // A cell belongs to one record at a time.
        if (cell_->rowData_ && cell_->rowData_ != this) cell_->rowData_->cell_.reset();
        cell_->rowData_ = this;
    }
}

}  // namespace outline_view
