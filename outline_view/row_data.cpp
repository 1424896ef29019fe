#include "outline_view/row_data.hpp"

namespace outline_view {

std::vector<std::unique_ptr<RowData>> RowData::rowDatasWithCapacity(std::size_t count) {
    std::vector<std::unique_ptr<RowData>> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records.push_back(std::make_unique<RowData>());
    return records;
}

}  // namespace outline_view
