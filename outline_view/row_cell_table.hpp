#pragma once
// The cells of the outline view's rows, by layout record. Only the rows on
// screen or moving have cells, so the view keeps them here rather than a
// slot in every record. The table holds each cell and links it back to its
// record (RowCell::rowData); a record must leave the table before it goes.

#include <memory>
#include <unordered_map>

#include "outline_view/row_cell.hpp"
#include "outline_view/row_data.hpp"

namespace outline_view {

class RowCellTable {
public:
    RowCellTable() = default;
    ~RowCellTable() { clear(); }
    RowCellTable(const RowCellTable&) = delete;
    RowCellTable& operator=(const RowCellTable&) = delete;

    // nullptr for a record without one.
    const std::shared_ptr<RowCell>& cellOf(const RowData& record) const;
    // Unlinks the cell the record had and links the new one (nullptr: none)
    // back to it. A cell shows one record at a time: the record it showed
    // before loses it.
    void setCell(RowData& record, std::shared_ptr<RowCell> cell);
    // Unlinks every cell, for records that are going.
    void clear();

private:
    std::unordered_map<const RowData*, std::shared_ptr<RowCell>> cells_;
};

}  // namespace outline_view
