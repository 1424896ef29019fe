#include "platform/services/reachability/connection_probe_reachability.hpp"

#include <chrono>

#include <curl/curl.h>

#include "platform/foundation/run_loop.hpp"

namespace platform {

std::unique_ptr<Reachability> Reachability::forHost(std::string address, double interval) {
    return std::make_unique<ConnectionProbeReachability>(std::move(address), interval);
}

ConnectionProbeReachability::ConnectionProbeReachability(std::string address, double interval)
    : url_(probeUrl(address)), interval_(interval) {}

ConnectionProbeReachability::~ConnectionProbeReachability() {
    stop();
}

std::string ConnectionProbeReachability::probeUrl(const std::string& address) {
    if (address.find("://") != std::string::npos) return address;
    return "https://" + address;
}

bool ConnectionProbeReachability::probe(const std::string& url, long timeout) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);   // TCP only: no TLS handshake on plain http, no request
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const bool reached = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return reached;
}

void ConnectionProbeReachability::start() {
    if (worker_.joinable()) return;
    stopping_ = false;
    alive_ = std::make_shared<bool>(true);
    RunLoop* loop = &RunLoop::main();
    worker_ = std::thread([this, loop, alive = std::weak_ptr<bool>(alive_)] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            const bool reached = probe(url_, 10);
            loop->postFromAnyThread([this, alive, reached] {
                if (alive.lock()) report(reached);
            });
            lock.lock();
            wake_.wait_for(lock, std::chrono::duration<double>(interval_), [this] { return stopping_; });
        }
    });
}

void ConnectionProbeReachability::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    alive_.reset();
}

}  // namespace platform
