#include "outline_view/row_cell_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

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

// Cells given to and taken from records at random, as scrolling and batches
// do, many more than the table first has room for: every record finds the
// cell it was last given, and every cell its record.
TEST(RowCellTableTest, EveryRecordKeepsTheCellLastGivenItThroughGrowingAndRemovals) {
    std::vector<RowData> records(600);
    std::vector<std::shared_ptr<RowCell>> pool;
    for (int i = 0; i < 300; ++i) pool.push_back(std::make_shared<RowCell>());
    std::map<const RowData*, RowCell*> expected;
    std::mt19937 random(7);
    RowCellTable cells;
    for (int round = 0; round < 20000; ++round) {
        RowData& record = records[std::uniform_int_distribution<std::size_t>(0, records.size() - 1)(random)];
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
            cells.setCell(record, nullptr);
            expected.erase(&record);
        } else {
            const auto& cell = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
            if (RowData* before = cell->rowData()) expected.erase(before);
            cells.setCell(record, cell);
            expected[&record] = cell.get();
        }
        if (round % 500 != 0) continue;
        for (const RowData& each : records) {
            const auto it = expected.find(&each);
            ASSERT_EQ(cells.cellOf(each).get(), it == expected.end() ? nullptr : it->second) << "round " << round;
        }
        for (const auto& cell : pool) {
            if (RowData* linked = cell->rowData()) {
                ASSERT_EQ(expected.at(linked), cell.get()) << "round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace outline_view
