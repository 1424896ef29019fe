#pragma once
// Whether a host can be reached, as the system's reachability monitor told
// it: isReachable() answers the last finding, and every change is posted on
// the main loop as kReachabilityChangedNotification with the monitor as its
// object. A monitor starts out not reachable until its first finding.

#include <memory>
#include <string>

namespace platform {

inline constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";

class Reachability {
public:
    // A monitor that probes `address` (a host name, or a base URL such as "https://api.dropboxapi.com"
    // or "http://127.0.0.1:8080") by opening a connection, at start and then every `interval` seconds.
    static std::unique_ptr<Reachability> forHost(std::string address, double interval = 30);

    virtual ~Reachability();
    virtual void start() = 0;
    virtual void stop() = 0;
    bool isReachable() const { return reachable_; }

protected:
    // Main thread: records the finding and posts the notification when it changed.
    void report(bool reachable);

private:
    bool reachable_ = false;
};

}  // namespace platform
