#pragma once
// What the outline view needs of a row cell: a view that measures itself
// (sizeThatFits) and knows the layout record it shows. The view's
// RowCellTable holds the cell for its record and keeps this link back, which
// does not own the record.

#include <string>

#include "platform/ui/view.hpp"

namespace outline_view {

class RowData;

class RowCell : public platform::View {
public:
    RowCell() = default;

    // The record of the row this cell shows; nullptr while pooled or held by the delegate.
    RowData* rowData() const { return rowData_; }

    std::string className() const override { return "RowCell"; }

private:
    friend class RowCellTable;
    RowData* rowData_ = nullptr;
};

}  // namespace outline_view
