#pragma once
// A monitor for tests: the test says whether the host is reachable.

#include "platform/services/reachability/reachability.hpp"

namespace platform {

class FakeReachability final : public Reachability {
public:
    explicit FakeReachability(bool reachable = true) : initial_(reachable) {}

    // Takes the initial answer, as a real monitor's first finding.
    void start() override {
        started_ = true;
        report(initial_);
    }
    void stop() override { started_ = false; }
    bool isStarted() const { return started_; }

    // Posts kReachabilityChangedNotification when the answer changes.
    void setReachable(bool reachable) { report(reachable); }

private:
    bool initial_;
    bool started_ = false;
};

}  // namespace platform
