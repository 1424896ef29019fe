#include "outline_view/row_data.hpp"

#include <cassert>
#include <cmath>
#include <limits>

namespace outline_view {

std::vector<std::unique_ptr<RowData>> RowData::rowDatasWithCapacity(std::size_t count) {
    std::vector<std::unique_ptr<RowData>> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(std::make_unique<RowData>());
    return records;
}

void RowData::setRow(std::uint64_t row) {
    assert(row < kNoRow && "a row index beyond what a record holds");
    row_ = static_cast<std::uint32_t>(row);
}

void RowData::setRowRect(const platform::Rect& rect) {
    assert(rect.origin.x == 0 && "rows start at the view's left edge");
    top_ = keptTop(rect.origin.y);
    width_ = static_cast<float>(rect.size.width);
    height_ = static_cast<float>(rect.size.height);
}

void RowData::setLastRowRect(const platform::Rect& rect) {
    assert(rect.origin.x == 0 && "rows start at the view's left edge");
    lastTop_ = keptTop(rect.origin.y);
    lastWidth_ = static_cast<float>(rect.size.width);
    lastHeight_ = static_cast<float>(rect.size.height);
}

std::int32_t RowData::keptTop(double top) {
    assert(top == std::trunc(top) && "row tops are whole numbers");
    assert(std::abs(top) <= std::numeric_limits<std::int32_t>::max() && "a row top beyond what a record holds");
    return static_cast<std::int32_t>(top);
}

}  // namespace outline_view
