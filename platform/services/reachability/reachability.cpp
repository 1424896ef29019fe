#include "platform/services/reachability/reachability.hpp"

#include "platform/foundation/notification_center.hpp"

namespace platform {

Reachability::~Reachability() = default;

void Reachability::report(bool reachable) {
    if (reachable == reachable_) return;
    reachable_ = reachable;
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this);
}

}  // namespace platform
