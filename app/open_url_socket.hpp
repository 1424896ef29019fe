#pragma once
// How `rellumo --open-url URL` hands a URL to the program that already runs on
// the same container: a local (Unix) socket in the user's runtime folder
// ($XDG_RUNTIME_DIR/rellumo, else /tmp/rellumo-UID), named after the container.
// The folder must be the user's own with no access for others, the socket has
// mode 0600, and the running program serves only peers of its own user id.
//
// The sender writes the URL and a line break; the program answers "ok" once
// the URL is queued for its main loop, else "refused".

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/error.hpp"

namespace app {

// The socket of the container; fails when the runtime folder cannot be made
// or is not safe (not the user's own, or open to others).
platform::Result<std::string> openURLSocketPath(const std::string& containerRoot);

// True when a running program took the URL. False, with the reason, when
// none listens there or it refused.
bool sendURLToRunningProgram(const std::string& socketPath, const std::string& url, std::string* problem = nullptr);

class OpenURLListener {
public:
    // Listens at the path, replacing a socket left by a program that has
    // ended; fails when another program listens there. Each URL received is
    // handed to `onURL` on the main run loop.
    static platform::Result<std::unique_ptr<OpenURLListener>> start(const std::string& socketPath,
                                                                    std::function<void(std::string url)> onURL);
    ~OpenURLListener();   // stops listening and removes the socket
    OpenURLListener(const OpenURLListener&) = delete;
    OpenURLListener& operator=(const OpenURLListener&) = delete;

    struct Parts;

private:
    explicit OpenURLListener(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace app
