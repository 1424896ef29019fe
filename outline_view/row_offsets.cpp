#include "outline_view/row_offsets.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>

namespace outline_view {

namespace {

std::uint64_t lowbit(std::uint64_t i) { return i & (~i + 1); }

}  // namespace

std::int64_t RowOffsets::stepOf(double height) { return static_cast<std::int64_t>(std::trunc(height)); }

void RowOffsets::assign(std::vector<std::int32_t> steps) {
    tree_ = std::move(steps);
    // Each node passes its sum on to its parent once: linear.
    for (std::uint64_t i = 1; i <= tree_.size(); ++i)
        if (std::uint64_t parent = i + lowbit(i); parent <= tree_.size()) {
            assert(static_cast<std::int64_t>(tree_[parent - 1]) + tree_[i - 1] <= INT32_MAX);
            tree_[parent - 1] += tree_[i - 1];
        }
}

std::int64_t RowOffsets::step(std::uint64_t row) const {
    assert(row < tree_.size());
    // The node's sum less the sums of the nodes it covers below it.
    const std::uint64_t i = row + 1;
    std::int64_t step = tree_[i - 1];
    for (std::uint64_t below = i - 1, stop = i - lowbit(i); below > stop; below -= lowbit(below)) step -= tree_[below - 1];
    return step;
}

void RowOffsets::setStep(std::uint64_t row, std::int64_t step) {
    assert(row < tree_.size());
    const std::int64_t delta = step - this->step(row);
    if (delta == 0) return;
    for (std::uint64_t i = row + 1; i <= tree_.size(); i += lowbit(i)) tree_[i - 1] = static_cast<std::int32_t>(tree_[i - 1] + delta);
}

std::int64_t RowOffsets::sumBefore(std::uint64_t row) const {
    assert(row <= tree_.size());
    std::int64_t sum = 0;
    for (std::uint64_t i = row; i > 0; i -= lowbit(i)) sum += tree_[i - 1];
    return sum;
}

}  // namespace outline_view
