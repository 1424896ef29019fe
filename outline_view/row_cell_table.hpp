#pragma once
// The cells of the outline view's rows, by layout record. Only the rows on
// screen or moving have cells, so the view keeps them here rather than a
// slot in every record. The table holds each cell and links it back to its
// record (RowCell::rowData); a record must leave the table before it goes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "outline_view/row_cell.hpp"
#include "outline_view/row_data.hpp"

namespace outline_view {

class RowCellTable {
public:
    RowCellTable();
    ~RowCellTable() { clear(); }
    RowCellTable(const RowCellTable&) = delete;
    RowCellTable& operator=(const RowCellTable&) = delete;

    // nullptr for a record without one (a free slot's cell).
    const std::shared_ptr<RowCell>& cellOf(const RowData& record) const { return slots_[slotOf(&record)].cell; }
    // Unlinks the cell the record had and links the new one (nullptr: none)
    // back to it. A cell shows one record at a time: the record it showed
    // before loses it.
    void setCell(RowData& record, std::shared_ptr<RowCell> cell);
    // Unlinks every cell, for records that are going.
    void clear();

private:
    struct Entry {
        const RowData* record = nullptr;   // nullptr: a free slot
        std::shared_ptr<RowCell> cell;
    };
    // Every layout pass and scrolled screen looks cells up and gives rows
    // new ones: the slots are open addressed (linear probing, at most half
    // full), so a lookup takes a step or two and nothing is allocated once
    // the table has grown to a screen's cells.
    std::size_t homeSlot(const RowData* record) const {
        // Records are allocated in 32-byte blocks, so the low bits say nothing;
        // Fibonacci hashing spreads the others over the slots.
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record) >> 5);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    // The record's slot, else the free slot where it would go.
    std::size_t slotOf(const RowData* record) const {
        std::size_t slot = homeSlot(record);
        while (slots_[slot].record && slots_[slot].record != record) slot = (slot + 1) & (slots_.size() - 1);
        return slot;
    }
    void insert(RowData& record, std::shared_ptr<RowCell> cell);
    void erase(std::size_t slot);

    std::vector<Entry> slots_;
    std::size_t count_ = 0;
};

}  // namespace outline_view
