#pragma once
// How `rellumo --open-url URL` hands a URL to the program that already runs on
// the same container: a local (Unix) socket in the user's runtime folder
// ($XDG_RUNTIME_DIR/rellumo, else /tmp/rellumo-UID), named after the container.
// The folder must be the user's own with no access for others, the socket has
// mode 0600, and the running program serves only peers of its own user id.
//
// The sender writes the URL and a line break; the program answers "ok" once
// the URL is queued for its main loop, else "refused". It serves 32 senders
// at once, each given 5 s to send its line, so that a process that connects
// and says nothing holds nobody up for long; a sender beyond those is
// answered "busy" and tries again. A line "activity NAME" asks for
// one of the program's user activities instead of a URL.
//
// One program per container: it holds a lock on a file in the container
// (flock) for as long as it runs. A start that cannot take the lock hands its
// URL to the program that holds it, waiting a while for that one to listen,
// and never runs beside it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"

namespace app {

// The lock of a container's one program; released when it goes (or the program ends).
class ContainerLock {
public:
    // The lock when this program may run on the container; null when another program
    // holds it; an error when the lock file cannot be made or opened.
    static platform::Result<std::unique_ptr<ContainerLock>> tryTake(const std::string& containerRoot);
    ~ContainerLock();
    ContainerLock(const ContainerLock&) = delete;
    ContainerLock& operator=(const ContainerLock&) = delete;

private:
    explicit ContainerLock(int fd) : fd_(fd) {}
    int fd_;
};

// The line that asks the running program for a user activity, and its name back out of a line.
inline constexpr std::string_view ActivityRequestPrefix = "activity ";
inline std::string activityRequest(std::string_view name) { return std::string(ActivityRequestPrefix) + std::string(name); }


// The socket of the container; fails when the runtime folder cannot be made
// or is not safe (not the user's own, or open to others).
platform::Result<std::string> openURLSocketPath(const std::string& containerRoot);

// True when a running program took the URL. False, with the reason, when
// none listens there or it refused. With patience, a program that does not
// listen yet (still starting), does not answer or is busy with other senders
// is asked again until that many seconds have passed; a refusal is final.
bool sendURLToRunningProgram(const std::string& socketPath, const std::string& url, std::string* problem = nullptr,
                             double patienceSeconds = 0);

class OpenURLListener {
public:
    // Listens at the path, replacing a socket left by a program that has
    // ended; fails when another program listens there. Each line received (a URL,
    // or an activity request) is handed to `onURL` on the main run loop.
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
