#include "platform/services/store_review/store_review.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"

namespace platform {
namespace {

struct StoreReviewRequests {
    int count = 0;
};

StoreReviewRequests& requests() {
    PlatformContext& c = context();
    if (auto* existing = c.extension<StoreReviewRequests>()) return *existing;
    return c.setExtension(std::make_unique<StoreReviewRequests>());
}

}  // namespace

void StoreReview::requestReview() {
    ++requests().count;
    systemLog(u"A review was requested; this system has no store to rate in");
}

int StoreReview::requestCount() { return requests().count; }

}  // namespace platform
