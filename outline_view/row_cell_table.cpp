#include "outline_view/row_cell_table.hpp"

namespace outline_view {

const std::shared_ptr<RowCell>& RowCellTable::cellOf(const RowData& record) const {
    static const std::shared_ptr<RowCell> none;
    const auto it = cells_.find(&record);
    return it == cells_.end() ? none : it->second;
}

void RowCellTable::setCell(RowData& record, std::shared_ptr<RowCell> cell) {
    const auto held = cells_.find(&record);
    if (held != cells_.end()) {
        if (held->second == cell) return;
        if (held->second->rowData_ == &record) held->second->rowData_ = nullptr;
        cells_.erase(held);
    }
    if (!cell) return;
    if (cell->rowData_ && cell->rowData_ != &record) cells_.erase(cell->rowData_);
    cell->rowData_ = &record;
    cells_.emplace(&record, std::move(cell));
}

void RowCellTable::clear() {
    for (const auto& [record, cell] : cells_)
        if (cell->rowData_ == record) cell->rowData_ = nullptr;
    cells_.clear();
}

}  // namespace outline_view
