#include "platform/services/dropbox/oauth_loopback.hpp"

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "platform/foundation/run_loop.hpp"

namespace platform {

struct OAuthLoopback::Listener {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Cleared when the listener goes, so that a redirect posted just before is dropped.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

OAuthLoopback::OAuthLoopback() = default;

OAuthLoopback::~OAuthLoopback() {
    stop();
}

bool OAuthLoopback::start(int port, std::function<void(const std::string&)> onRedirect) {
    stop();
    auto listener = std::make_unique<Listener>();
    RunLoop* loop = &RunLoop::main();
    Listener* raw = listener.get();
    raw->server.Get("/", [raw, loop, onRedirect, alive = raw->alive](const httplib::Request& req, httplib::Response& res) {
        const std::string url = "http://127.0.0.1:" + std::to_string(raw->port) + req.target;
        loop->postFromAnyThread([onRedirect, url, alive] {
            if (*alive) onRedirect(url);
        });
        res.set_content(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Dropbox</title></head>"
            "<body><p>You can close this window and return to the app.</p></body></html>",
            "text/html; charset=utf-8");
    });
    if (port == 0) {
        raw->port = raw->server.bind_to_any_port("127.0.0.1");
        if (raw->port < 0) return false;
    } else {
        if (!raw->server.bind_to_port("127.0.0.1", port)) return false;
        raw->port = port;
    }
    raw->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    while (!raw->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    listener_ = std::move(listener);
    return true;
}

void OAuthLoopback::stop() {
    if (!listener_) return;
    *listener_->alive = false;
    listener_->server.stop();
    listener_->thread.join();
    listener_.reset();
}

bool OAuthLoopback::isListening() const {
    return listener_ != nullptr;
}

std::string OAuthLoopback::redirectUri() const {
    return listener_ ? "http://127.0.0.1:" + std::to_string(listener_->port) + "/" : std::string();
}

}  // namespace platform
