#include "outline_view/row_offsets.hpp"

#include <cassert>
#include <cmath>

namespace outline_view {

namespace {

std::uint64_t lowbit(std::uint64_t i) { return i & (~i + 1); }

}  // namespace

std::int64_t RowOffsets::stepOf(double height) { return static_cast<std::int64_t>(std::trunc(height)); }

void RowOffsets::assign(std::vector<std::int64_t> steps) {
    steps_ = std::move(steps);
    tree_ = steps_;
    // Each node passes its sum on to its parent once: linear.
    for (std::uint64_t i = 1; i <= tree_.size(); ++i)
        if (std::uint64_t parent = i + lowbit(i); parent <= tree_.size()) tree_[parent - 1] += tree_[i - 1];
}

void RowOffsets::setStep(std::uint64_t row, std::int64_t step) {
    assert(row < steps_.size());
    const std::int64_t delta = step - steps_[row];
    if (delta == 0) return;
    steps_[row] = step;
    for (std::uint64_t i = row + 1; i <= tree_.size(); i += lowbit(i)) tree_[i - 1] += delta;
}

std::int64_t RowOffsets::sumBefore(std::uint64_t row) const {
    assert(row <= steps_.size());
    std::int64_t sum = 0;
    for (std::uint64_t i = row; i > 0; i -= lowbit(i)) sum += tree_[i - 1];
    return sum;
}

}  // namespace outline_view
