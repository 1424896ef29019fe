#pragma once
// The sign-in's redirect target: an HTTP listener on 127.0.0.1 that hands
// every redirect it receives, as a full URL, to a handler on the main loop,
// and shows the browser a page saying that it can be closed.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class OAuthLoopback {
public:
    OAuthLoopback();
    ~OAuthLoopback();   // stops listening
    OAuthLoopback(const OAuthLoopback&) = delete;
    OAuthLoopback& operator=(const OAuthLoopback&) = delete;

    // Call on the main thread. port 0: an ephemeral one. False when it cannot listen.
    bool start(int port, std::function<void(const std::string& url)> onRedirect);
    void stop();
    bool isListening() const;
    std::string redirectUri() const;   // "http://127.0.0.1:PORT/"

private:
    struct Listener;
    std::unique_ptr<Listener> listener_;
};

}  // namespace platform
