#include "platform/services/store_review/review_prompt_scheduler.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/store_review/store_review.hpp"

namespace platform {
namespace {

constexpr double kSecondsPerDay = 86400;

double days(double from, Date to) { return (to.secondsSince1970 - from) / kSecondsPerDay; }

// Times are kept as seconds since 1970, which every settings file keeps exactly.
std::optional<double> storedTime(const UserDefaults& defaults, std::string_view key) {
    if (!defaults.object(key)) return std::nullopt;
    return defaults.real(key);
}

// Starts are counted once per calendar day (UTC), so a busy day counts once.
std::int64_t dayNumber(Date date) { return static_cast<std::int64_t>(std::floor(date.secondsSince1970 / kSecondsPerDay)); }

}  // namespace

void ReviewPromptScheduler::start(bool previewMode) {
    UserDefaults& defaults = UserDefaults::standard();
    Date today = now();
    std::u16string version = Bundle::main().info("CFBundleVersion").value_or(u"");

    if (previewMode) {
        StoreReview::requestReview();
        return;
    }

    std::optional<double> firstLaunch = storedTime(defaults, kFirstLaunchKey);
    if (!firstLaunch) {
        firstLaunch = today.secondsSince1970;
        defaults.set(kFirstLaunchKey, today.secondsSince1970);
    }
    std::int64_t launchDays = defaults.integer(kLaunchDaysKey);
    if (!defaults.object(kLastLaunchDayKey) || defaults.integer(kLastLaunchDayKey) != dayNumber(today)) {
        defaults.set(kLastLaunchDayKey, dayNumber(today));
        defaults.set(kLaunchDaysKey, ++launchDays);
    }

    if (launchDays < kLaunchDaysBeforeAsking || days(*firstLaunch, today) < kDaysSinceFirstLaunch) return;
    if (defaults.string(kLastRequestVersionKey) == version) return;
    if (std::optional<double> last = storedTime(defaults, kLastRequestKey); last && days(*last, today) < kDaysBetweenRequests)
        return;

    defaults.set(kLastRequestKey, today.secondsSince1970);
    defaults.set(kLastRequestVersionKey, version);
    StoreReview::requestReview();
}

}  // namespace platform
