#pragma once
// Decides when to ask for a review: after the app has been started on enough
// different days over a long enough time, and at most once per app version
// and once a year. Preview mode asks on every start, to see the prompt while
// developing. What it counts lives in the user defaults.

#include <string_view>

namespace platform {

class ReviewPromptScheduler {
public:
    static constexpr int kLaunchDaysBeforeAsking = 5;
    static constexpr double kDaysSinceFirstLaunch = 14;
    static constexpr double kDaysBetweenRequests = 365;

    static constexpr std::string_view kFirstLaunchKey = "ReviewPromptFirstLaunchDate";
    static constexpr std::string_view kLaunchDaysKey = "ReviewPromptLaunchDays";
    static constexpr std::string_view kLastLaunchDayKey = "ReviewPromptLastLaunchDay";
    static constexpr std::string_view kLastRequestKey = "ReviewPromptLastRequestDate";
    static constexpr std::string_view kLastRequestVersionKey = "ReviewPromptLastRequestVersion";

    // Counts this start and asks for a review when it is time.
    static void start(bool previewMode);
};

}  // namespace platform
