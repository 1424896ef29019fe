#pragma once
// The real monitor: a worker thread opens a TCP connection to the host (no
// request is sent) at start and then at a fixed interval.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/reachability/reachability.hpp"

namespace platform {

class ConnectionProbeReachability final : public Reachability {
public:
    ConnectionProbeReachability(std::string address, double interval);
    ~ConnectionProbeReachability() override;

    void start() override;
    void stop() override;

    // The URL libcurl connects to: a bare host name means HTTPS on port 443.
    static std::string probeUrl(const std::string& address);
    // Blocks for at most `timeout` seconds.
    static bool probe(const std::string& url, long timeout);

private:
    std::string url_;
    double interval_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // Findings posted to the main loop are dropped once the monitor stops.
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
