#include "outline_view/row_cell_table.hpp"

#include <cstdint>
#include <utility>

namespace outline_view {

namespace {

// Room for a few screens of cells before the table first grows.
constexpr std::size_t kFirstSlotCount = 64;

}  // namespace

RowCellTable::RowCellTable() : slots_(kFirstSlotCount) {}

std::size_t RowCellTable::homeSlot(const RowData* record) const {
    // Records are allocated in 32-byte blocks, so the low bits say nothing;
    // Fibonacci hashing spreads the others over the slots.
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record) >> 5);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

std::size_t RowCellTable::slotOf(const RowData* record) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = homeSlot(record);
    while (slots_[slot].record && slots_[slot].record != record) slot = (slot + 1) & mask;
    return slot;
}

const std::shared_ptr<RowCell>& RowCellTable::cellOf(const RowData& record) const {
    // A free slot's cell is nullptr.
    return slots_[slotOf(&record)].cell;
}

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
