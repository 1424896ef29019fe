#include "outline_view/row_cell_table.hpp"

#include <gtest/gtest.h>

namespace outline_view {
namespace {

TEST(RowCellTableTest, ACellShowsOneRecordAtATimeAndLinksBackToIt) {
    RowCellTable cells;
    RowData first, second;
    auto cell = std::make_shared<RowCell>();
    auto other = std::make_shared<RowCell>();
    EXPECT_EQ(cells.cellOf(first), nullptr);

    cells.setCell(first, cell);
    EXPECT_EQ(cells.cellOf(first), cell);
    EXPECT_EQ(cell->rowData(), &first);

    // Given to another record, the cell leaves the first one.
    cells.setCell(second, cell);
    EXPECT_EQ(cells.cellOf(first), nullptr);
    EXPECT_EQ(cells.cellOf(second), cell);
    EXPECT_EQ(cell->rowData(), &second);

    // Another cell for the record: the one it had is no longer linked to it.
    cells.setCell(second, other);
    EXPECT_EQ(cells.cellOf(second), other);
    EXPECT_EQ(cell->rowData(), nullptr);
    EXPECT_EQ(other->rowData(), &second);

    cells.setCell(second, nullptr);
    EXPECT_EQ(cells.cellOf(second), nullptr);
    EXPECT_EQ(other->rowData(), nullptr);
}

TEST(RowCellTableTest, CellsOutlivingTheTableOrAClearingOfItAreUnlinked) {
    RowData first, second;
    auto cell = std::make_shared<RowCell>();
    auto other = std::make_shared<RowCell>();
    {
        RowCellTable cells;
        cells.setCell(first, cell);
        cells.setCell(second, other);
        cells.clear();
        EXPECT_EQ(cell->rowData(), nullptr);
        EXPECT_EQ(other->rowData(), nullptr);
        EXPECT_EQ(cells.cellOf(first), nullptr);
        EXPECT_EQ(cell.use_count(), 1) << "the table let go of the cell";

        cells.setCell(first, cell);
    }
    EXPECT_EQ(cell->rowData(), nullptr);
    EXPECT_EQ(cell.use_count(), 1);
}

}  // namespace
}  // namespace outline_view
