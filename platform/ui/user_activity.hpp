#pragma once
// What the user was doing, kept by a scene session for the next connection.

#include <string>

#include "platform/foundation/value.hpp"

namespace platform {

struct UserActivity {
    std::string activityType;
    std::u16string title;
    Dict userInfo;
    bool eligibleForSearch = false, eligibleForPrediction = false;
    friend bool operator==(const UserActivity&, const UserActivity&) = default;
};

}  // namespace platform
