#include "outline_view/row_data.hpp"

#include <cassert>

namespace outline_view {

std::vector<std::unique_ptr<RowData>> RowData::rowDatasWithCapacity(std::size_t count) {
    std::vector<std::unique_ptr<RowData>> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(std::make_unique<RowData>());
    return records;
}

void RowData::setRowRect(const platform::Rect& rect) {
    assert(rect.origin.x == 0 && "rows start at the view's left edge");
    top_ = rect.origin.y;
    width_ = rect.size.width;
    height_ = rect.size.height;
}

void RowData::setLastRowRect(const platform::Rect& rect) {
    assert(rect.origin.x == 0 && "rows start at the view's left edge");
    lastTop_ = rect.origin.y;
    lastWidth_ = rect.size.width;
    lastHeight_ = rect.size.height;
}

}  // namespace outline_view
