#include "outline_view/row_cell_table.hpp"

#include <utility>

namespace outline_view {

namespace {

// Room for a few screens of cells before the table first grows.
constexpr std::size_t kFirstSlotCount = 64;

}  // namespace

RowCellTable::RowCellTable() : slots_(kFirstSlotCount) {}

void RowCellTable::setCell(RowData& record, std::shared_ptr<RowCell> cell) {
    if (const std::size_t held = slotOf(&record); slots_[held].record) {
        if (slots_[held].cell == cell) return;
        if (slots_[held].cell->rowData_ == &record) slots_[held].cell->rowData_ = nullptr;
        erase(held);
    }
    if (!cell) return;
    if (RowData* before = cell->rowData_; before && before != &record) erase(slotOf(before));
    cell->rowData_ = &record;
    insert(record, std::move(cell));
}

void RowCellTable::clear() {
    for (Entry& entry : slots_) {
        if (entry.record && entry.cell->rowData_ == entry.record) entry.cell->rowData_ = nullptr;
        entry = {};
    }
    count_ = 0;
}

void RowCellTable::insert(RowData& record, std::shared_ptr<RowCell> cell) {
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Entry> entries = std::exchange(slots_, std::vector<Entry>(2 * slots_.size()));
        for (Entry& entry : entries)
            if (entry.record) slots_[slotOf(entry.record)] = std::move(entry);
    }
    slots_[slotOf(&record)] = {&record, std::move(cell)};
    ++count_;
}

void RowCellTable::erase(std::size_t slot) {
    if (!slots_[slot].record) return;
    const std::size_t mask = slots_.size() - 1;
    slots_[slot] = {};
    --count_;
    // The entries after the freed slot up to the next free one that would
    // be looked for at or before it move into it, so that no lookup stops
    // short of them.
    for (std::size_t next = (slot + 1) & mask; slots_[next].record; next = (next + 1) & mask) {
        const std::size_t home = homeSlot(slots_[next].record);
        const bool homeAfterFreed = slot < next ? (slot < home && home <= next) : (slot < home || home <= next);
        if (homeAfterFreed) continue;
        slots_[slot] = std::move(slots_[next]);
        slots_[next] = {};
        slot = next;
    }
}

}  // namespace outline_view
