#include "outline_view/row_offsets.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace outline_view {
namespace {

TEST(RowOffsetsTest, SumsAndStepsFollowEveryChangedStep) {
    std::mt19937 random(3);
    for (std::size_t count : {0u, 1u, 2u, 7u, 64u, 1000u}) {
        std::vector<std::int32_t> steps(count);
        for (auto& step : steps) step = std::uniform_int_distribution<int>(0, 60)(random);
        RowOffsets offsets;
        offsets.assign(steps);
        for (int round = 0; round < 200 && count > 0; ++round) {
            const auto row = std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
            steps[row] = std::uniform_int_distribution<int>(0, 60)(random);
            offsets.setStep(row, steps[row]);
            const auto at = std::uniform_int_distribution<std::size_t>(0, count)(random);
            ASSERT_EQ(offsets.sumBefore(at), std::accumulate(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at),
                                                            std::int64_t{0}))
                << count << " rows, before " << at;
        }
        EXPECT_EQ(offsets.sumBefore(count), std::accumulate(steps.begin(), steps.end(), std::int64_t{0}));
        // Each step reads back from the sums as it was set.
        for (std::size_t row = 0; row < count; ++row) ASSERT_EQ(offsets.step(row), steps[row]) << count << " rows, row " << row;
    }
    EXPECT_EQ(RowOffsets::stepOf(20.5), 20);
    EXPECT_EQ(RowOffsets::stepOf(21), 21);
}

}  // namespace
}  // namespace outline_view
