#pragma once
// Where the outline view's rows start. Row 0 starts at a whole number and
// each next row at the end of the one before truncated to a whole number,
// so every start is whole and the start of row k is the first start plus
// the whole parts of the heights above it. Those whole parts are kept in a
// Fenwick tree: one changed height, and the start of any row, cost
// O(log n); a new set of rows costs O(n). The steps themselves are read
// back from the tree (a few words on average), not kept beside it. The sums
// are kept in 32 bits, as the rows' records keep their tops: a document's
// rows reach no further down than 2^31 points.

#include <cstdint>
#include <vector>

namespace outline_view {

class RowOffsets {
public:
    // The whole part of a row's height: what the row adds to the starts below it.
    static std::int64_t stepOf(double height);

    // One step per row.
    void assign(std::vector<std::int32_t> steps);
    std::uint64_t size() const { return tree_.size(); }
    std::int64_t step(std::uint64_t row) const;
    void setStep(std::uint64_t row, std::int64_t step);
    // The steps of the rows before `row` (row ≤ size).
    std::int64_t sumBefore(std::uint64_t row) const;

private:
    // tree_[i - 1] holds the sum of the steps in (i − lowbit(i), i].
    std::vector<std::int32_t> tree_;
};

}  // namespace outline_view
