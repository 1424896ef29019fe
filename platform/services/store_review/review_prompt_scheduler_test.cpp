#include "platform/services/store_review/review_prompt_scheduler.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.hpp"
#include "platform/services/store_review/store_review.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

constexpr double kDay = 86400;

class ReviewPromptSchedulerTest : public TestContext {
protected:
    // One start per day for `count` days, from the current time on.
    void startDaily(int count) {
        for (int i = 0; i < count; ++i) {
            ReviewPromptScheduler::start(false);
            advanceBy(kDay);
        }
    }
};

TEST_F(ReviewPromptSchedulerTest, AsksOnlyAfterEnoughDaysOfUseAndThenOncePerVersionAndYear) {
    // Many starts on one day count as one day of use.
    for (int i = 0; i < 10; ++i) ReviewPromptScheduler::start(false);
    EXPECT_EQ(1, UserDefaults::standard().integer(ReviewPromptScheduler::kLaunchDaysKey));
    advanceBy(kDay);

    // Five days of use, but not yet two weeks since the first start.
    startDaily(ReviewPromptScheduler::kLaunchDaysBeforeAsking);
    EXPECT_EQ(0, StoreReview::requestCount());

    advanceBy(ReviewPromptScheduler::kDaysSinceFirstLaunch * kDay);
    ReviewPromptScheduler::start(false);
    EXPECT_EQ(1, StoreReview::requestCount());

    // Not again for this version, nor for a new one within the year.
    startDaily(30);
    EXPECT_EQ(1, StoreReview::requestCount());
    UserDefaults::standard().set(ReviewPromptScheduler::kLastRequestVersionKey, u"0.9");
    startDaily(30);
    EXPECT_EQ(1, StoreReview::requestCount());
    advanceBy(ReviewPromptScheduler::kDaysBetweenRequests * kDay);
    ReviewPromptScheduler::start(false);
    EXPECT_EQ(2, StoreReview::requestCount()) << "a year later, for a version not yet asked about";
}

TEST_F(ReviewPromptSchedulerTest, PreviewModeAsksOnEveryStartAndCountsNothing) {
    ReviewPromptScheduler::start(true);
    ReviewPromptScheduler::start(true);
    EXPECT_EQ(2, StoreReview::requestCount());
    EXPECT_FALSE(UserDefaults::standard().object(ReviewPromptScheduler::kFirstLaunchKey));
}

}  // namespace
}  // namespace platform
