#include "outline_view/row_data.hpp"

#include <gtest/gtest.h>

namespace outline_view {
namespace {

using platform::Rect;

TEST(RowDataTest, RectanglesReadBackAsSetForRowsFarDownALongDocument) {
    // Tops past 2^24, where a float would no longer hold whole numbers; heights of text lines in 64ths.
    const Rect cases[] = {
        {0, 5, 320, 21},
        {0, 16777217, 320, 28.5},
        {0, 21000005, 1024.5, 17.578125},
        {0, 2000000001, 768, 364.5},
    };
    for (const Rect& rect : cases) {
        RowData record;
        record.setRowRect(rect);
        record.setLastRowRect({0, rect.origin.y + 1, rect.size.width - 1, rect.size.height + 1});
        EXPECT_EQ(record.rowRect(), rect);
        EXPECT_EQ(record.lastRowRect(), Rect(0, rect.origin.y + 1, rect.size.width - 1, rect.size.height + 1));
        EXPECT_TRUE(record.hasWidth(rect.size.width));
        EXPECT_FALSE(record.isStale());

        record.setRowTop(rect.origin.y + 7);
        EXPECT_EQ(record.rowRect(), Rect(0, rect.origin.y + 7, rect.size.width, rect.size.height));
        record.invalidateCachedRowRect();
        EXPECT_TRUE(record.isStale());
        EXPECT_FALSE(record.hasWidth(rect.size.width));
        EXPECT_EQ(record.lastRowRect().origin.y, rect.origin.y + 1) << "invalidating keeps where the row lay";
    }
}

TEST(RowDataTest, ANewRecordHasNoRowUntilItIsGivenOne) {
    RowData record;
    EXPECT_EQ(record.row(), kRowNotFound);
    EXPECT_TRUE(record.isStale());
    EXPECT_FALSE(record.isEstimated());
    for (std::uint64_t row : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{100000}, std::uint64_t{2147483646}}) {
        record.setRow(row);
        EXPECT_EQ(record.row(), row);
    }
}

}  // namespace
}  // namespace outline_view
