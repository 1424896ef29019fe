#pragma once
// Asks the system to let the user rate the app. The system decides whether
// anything is shown; on the desktop there is no store to rate in, so a
// request is counted (for tests) and logged, and nothing appears.

namespace platform {

class StoreReview {
public:
    static void requestReview();
    // The requests made in this platform context.
    static int requestCount();
};

}  // namespace platform
