/*
 * Passes URLs between processes over a Unix stream socket, one per container, and keeps a file
 * lock on a container. A sender connects, writes the URL and a line break, and reads back "ok",
 * "refused" or "busy". On the receiving side one thread polls the listening socket, a wake pipe
 * and the connected senders, and posts accepted URLs to the main run loop. Shutdown goes through
 * the pipe: the destructor writes to it, joins the thread and closes the descriptors after that.
 */
#include "app/open_url_socket.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"

namespace app {
namespace {

// Tested after a piece of up to 4096 bytes is added without a line break, so the collected text
// can pass it by at most one piece.
constexpr std::size_t kLongestURL = 64 * 1024;
// The sender waits this long for each piece of the answer; the listener allows this long for the
// whole line.
constexpr int kPeerTimeoutMs = 5000;
// Senders served at once; one more is told the program is busy, and tries again.
constexpr std::size_t kMostPeers = 32;
constexpr auto kRetryPause = std::chrono::milliseconds(100);

platform::Error failure(const std::string& message) {
    return platform::Error{"rellumo", 1, platform::u16(message), {}};
}

// Reads errno, so it has to run before close or any other call that may change it.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// A folder of the user's own that others cannot enter, made when missing.
std::optional<std::string> privateFolderProblem(const std::string& folder) {
    // An existing folder is no failure here; it has to pass the same checks below as a new one.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return systemError("cannot make " + folder);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link put in the folder's place fails the next
    // check, even if it points to a good folder.
    if (lstat(folder.c_str(), &info) != 0) return systemError("cannot read " + folder);
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (info.st_uid != geteuid()) return folder + " belongs to another user";
    // The mask covers group and others: 0755 leaves 055 and is refused, 0700 leaves 0.
    if ((info.st_mode & 077) != 0) return folder + " is open to other users";
    return std::nullopt;
}

// FNV-1a of the container's canonical path, so that each container has its own socket.
std::string containerKey(const std::string& containerRoot) {
    // Sender and listener each work out the key, so different spellings of one folder must give
    // the same path. The weak form also accepts a path whose last parts do not exist yet.
    std::error_code ec;
    std::string path = std::filesystem::weakly_canonical(containerRoot, ec).string();
    if (ec || path.empty()) path = containerRoot;
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
    // 64 bits make 16 hexadecimal digits, plus the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // Equality is too long as well, because the closing zero needs a place: with Linux's 108
    // bytes, 107 characters fit.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Answers a connected descriptor that the caller must close, or -1.
int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a peer that hung up
        // into an error; otherwise SIGPIPE could end the program.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads up to the first line break (or the end), waiting at most the timeout for each piece.
std::optional<std::string> readLine(int fd, std::size_t limit) {
    std::string line;
    char buffer[4096];
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, kPeerTimeoutMs);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        // An end without a line break still counts as a line, possibly an empty one, unlike a
        // timeout or an error.
        if (n == 0) return line;
        line.append(buffer, static_cast<std::size_t>(n));
        if (const std::size_t end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
        if (line.size() > limit) return std::nullopt;
    }
}

bool peerIsThisUser(int fd) {
    // The kernel recorded these credentials when the connection was made; they are not something
    // the peer sends.
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

platform::Result<std::string> openURLSocketPath(const std::string& containerRoot) {
    std::string folder;
    // A relative value is treated like an unset one. An absolute one that fails the check is an
    // error, with no fall back to /tmp.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        if (auto problem = privateFolderProblem(runtime)) return failure(*problem);
        folder = std::string(runtime) + "/rellumo";
    } else {
        folder = "/tmp/rellumo-" + std::to_string(geteuid());
    }
    if (auto problem = privateFolderProblem(folder)) return failure(*problem);
    const std::string path = folder + "/" + containerKey(containerRoot) + ".socket";
    sockaddr_un address;
    // Tried here so that a path no socket can have is reported before anyone sends or listens.
    if (!fillAddress(path, address)) return failure("the socket path " + path + " is too long");
    return path;
}

namespace {

// Busy and NoAnswer are worth another try; Refused ends the sending at once.
enum class Delivery { Taken, Refused, Busy, NoAnswer };

Delivery sendOnce(const std::string& socketPath, const std::string& url, std::string& problem) {
    const int fd = connectTo(socketPath);
    if (fd < 0) {
        problem = systemError("no program listens at " + socketPath);
        return Delivery::NoAnswer;
    }
    // A program with no place for this sender answers at once and hangs up, maybe before the
    // line is sent: its answer is read all the same.
    const bool sent = writeAll(fd, url + "\n");
    // Ends the sending direction alone, so the answer can still be read.
    shutdown(fd, SHUT_WR);
    std::optional<std::string> answer = readLine(fd, 64);
    // After a failed write just "busy" is believed; any other text becomes NoAnswer, which is
    // tried again.
    if (!sent && answer != "busy") answer.reset();
    close(fd);
    if (!answer) {
        problem = "the running program did not answer";
        return Delivery::NoAnswer;
    }
    if (*answer == "busy") {
        problem = "the running program was busy with other senders the whole time";
        return Delivery::Busy;
    }
    if (*answer != "ok") {
        problem = "the running program refused the URL";
        return Delivery::Refused;
    }
    return Delivery::Taken;
}

}  // namespace

bool sendURLToRunningProgram(const std::string& socketPath, const std::string& url, std::string* problem,
                             double patienceSeconds) {
    // Limits when a new attempt may begin, not how long a running one takes. With 0.25 seconds and
    // quick failures, attempts start at about 0, 100 and 200 ms; with 0 there is exactly one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(patienceSeconds);
    std::string why;
    while (true) {
        const Delivery delivery = sendOnce(socketPath, url, why);
        if (delivery == Delivery::Taken) return true;
        if (delivery == Delivery::Refused || std::chrono::steady_clock::now() + kRetryPause > deadline) break;
        std::this_thread::sleep_for(kRetryPause);
    }
    if (problem) *problem = std::move(why);
    return false;
}

// Three outcomes: a lock, a null pointer when the container is already locked, or an error. The
// lock belongs to this opening of the file, so a second call in the same process gets the null
// pointer too.
platform::Result<std::unique_ptr<ContainerLock>> ContainerLock::tryTake(const std::string& containerRoot) {
    const std::string path = containerRoot + "/.rellumo.lock";
    // Not inherited by what the program starts, which would keep the container locked after it ends.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return failure(systemError("cannot open the lock file " + path));
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return std::unique_ptr<ContainerLock>();
        errno = error;
        return failure(systemError("cannot lock " + path));
    }
    return std::unique_ptr<ContainerLock>(new ContainerLock(fd));
}

// Closing releases the lock. The file stays, since removing it could let two programs hold locks
// on different files of the same name.
ContainerLock::~ContainerLock() { close(fd_); }

// What the thread works on. The fields are set before it starts and left alone until it is joined,
// so they need no mutex.
struct OpenURLListener::Parts {
    std::string path;
    int listening = -1;
    // The thread polls the first end; the destructor writes to the second.
    int wake[2] = {-1, -1};
    std::function<void(std::string)> onURL;
    platform::RunLoop* loop = nullptr;   // the main loop, taken on the main thread
    std::thread thread;

    // A sender being read: what it sent so far, and until when it may send its line.
    struct Peer {
        // A plain number that moving a Peer does not close: answer() closes it, or run() does when
        // it ends.
        int fd;
        std::string line;
        std::chrono::steady_clock::time_point deadline;
    };

    // Every place is taken: the sender may try again once one is free. What it sent is read
    // first, so that it gets the answer and not a reset connection.
    static void turnAway(int fd) {
        char buffer[4096];
        while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {}
        (void)send(fd, "busy\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT);
        close(fd);
    }

    // Answered once its line is whole (or the sender stopped sending): a refused peer gets its
    // answer too, instead of a reset connection.
    void answer(const Peer& peer, std::optional<std::string> line) const {
        // No line at all (too long, too late or a read error), an empty one, or one holding a zero
        // byte is refused.
        const bool taken = peerIsThisUser(peer.fd) && line && !line->empty() && line->find('\0') == std::string::npos;
        // The task holds its own copies, so it does not need the listener to be alive when the
        // main loop reaches it. "ok" therefore means queued, not handled.
        if (taken) loop->postFromAnyThread([onURL = onURL, url = *line] { onURL(url); });
        (void)send(peer.fd, taken ? "ok\n" : "refused\n", taken ? 3 : 8, MSG_NOSIGNAL | MSG_DONTWAIT);
        close(peer.fd);
    }

    // Reads what the peer has sent; true when it is done with (answered).
    bool read(Peer& peer) const {
        char buffer[4096];
        while (true) {
            const ssize_t n = recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            // Nothing more for now: the partial line stays in the peer until the next poll.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
            if (n <= 0) {
                // A sender may end its line by closing instead of a line break; a read error gives
                // no line.
                answer(peer, n == 0 ? std::optional<std::string>(peer.line) : std::nullopt);
                return true;
            }
            peer.line.append(buffer, static_cast<std::size_t>(n));
            if (const std::size_t end = peer.line.find('\n'); end != std::string::npos) {
                answer(peer, peer.line.substr(0, end));
                return true;
            }
            if (peer.line.size() > kLongestURL) {
                answer(peer, std::nullopt);
                return true;
            }
        }
    }

    void run() const {
        std::vector<Peer> peers;
        while (true) {
            // The order matters below: 0 is the listening socket, 1 the wake pipe, and peer i sits
            // at i + 2.
            std::vector<pollfd> ready{{listening, POLLIN, 0}, {wake[0], POLLIN, 0}};
            for (const Peer& peer : peers) ready.push_back({peer.fd, POLLIN, 0});
            // Without peers poll waits with no limit; otherwise until the nearest deadline: 3200
            // and 1800 ms left give 1800.
            int timeout = -1;
            const auto now = std::chrono::steady_clock::now();
            for (const Peer& peer : peers) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(peer.deadline - now).count();
                // Held at 0 or more, because a negative value would mean both "no peer seen yet"
                // here and an endless wait in poll.
                timeout = timeout < 0 ? static_cast<int>(std::max<long long>(left, 0))
                                      : std::min(timeout, static_cast<int>(std::max<long long>(left, 0)));
            }
            if (poll(ready.data(), ready.size(), timeout) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Stopping comes before reading, so lines still waiting are dropped.
            if (ready[1].revents) break;
            // Peers first, by the places they had in this poll; the new ones join after.
            std::vector<Peer> still;
            for (std::size_t i = 0; i < peers.size(); ++i) {
                Peer& peer = peers[i];
                if (ready[i + 2].revents && read(peer)) continue;
                // The deadline was fixed on accepting, so a sender that trickles bytes cannot
                // extend it.
                if (std::chrono::steady_clock::now() >= peer.deadline) {
                    answer(peer, std::nullopt);   // too slow: it holds nobody up
                    continue;
                }
                still.push_back(std::move(peer));
            }
            peers = std::move(still);
            if (ready[0].revents & POLLIN) {
                // Takes all waiting connections; the non-blocking listening socket ends the loop
                // when none is left.
                while (true) {
                    const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                    if (fd < 0) break;
                    if (peers.size() >= kMostPeers) {
                        turnAway(fd);
                        continue;
                    }
                    Peer peer{fd, {}, std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerTimeoutMs)};
                    // A line that is already there is answered now, without taking up a place.
                    if (!read(peer)) peers.push_back(std::move(peer));
                }
            }
        }
        for (const Peer& peer : peers) close(peer.fd);
    }
};

OpenURLListener::OpenURLListener(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

OpenURLListener::~OpenURLListener() {
    if (parts_->wake[1] >= 0) {
        const char stop = 1;
        (void)!write(parts_->wake[1], &stop, 1);
    }
    // Must precede the closing: the thread would otherwise poll descriptors that are closed or
    // already reused.
    if (parts_->thread.joinable()) parts_->thread.join();
    for (int fd : {parts_->listening, parts_->wake[0], parts_->wake[1]})
        if (fd >= 0) close(fd);
    // Closing a bound socket leaves its file behind, which would make the next bind fail with
    // EADDRINUSE.
    unlink(parts_->path.c_str());
}

platform::Result<std::unique_ptr<OpenURLListener>> OpenURLListener::start(const std::string& socketPath,
                                                                          std::function<void(std::string)> onURL) {
    sockaddr_un address;
    if (!fillAddress(socketPath, address)) return failure("the socket path " + socketPath + " is too long");
    auto parts = std::make_unique<Parts>();
    parts->path = socketPath;
    parts->onURL = std::move(onURL);
    parts->loop = &platform::RunLoop::main();
    parts->listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (parts->listening < 0) return failure(systemError("cannot make a socket"));

    // Only the user may connect, from the moment the socket exists.
    const mode_t previous = umask(0177);
    int bound = bind(parts->listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        // A file alone does not prove that a program listens, so a connection is tried. The
        // listener there sees an empty line and refuses it.
        if (const int other = connectTo(socketPath); other >= 0) {
            close(other);
            umask(previous);
            close(parts->listening);
            return failure("another program listens at " + socketPath);
        }
        // Left by a program that has ended.
        unlink(socketPath.c_str());
        bound = bind(parts->listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Saved for the message, as close below may change errno.
    const int bindError = errno;
    umask(previous);
    if (bound != 0) {
        close(parts->listening);
        errno = bindError;
        return failure(systemError("cannot listen at " + socketPath));
    }
    // The pipe is made last, so a failure in this chain leaves no pipe ends to close.
    if (fcntl(parts->listening, F_SETFL, O_NONBLOCK) != 0 || listen(parts->listening, 64) != 0 ||
        pipe2(parts->wake, O_CLOEXEC) != 0) {
        // Built before the cleanup, which may change errno.
        const std::string why = systemError("cannot listen at " + socketPath);
        close(parts->listening);
        unlink(socketPath.c_str());
        return failure(why);
    }
    // The pointer stays valid when parts moves into the listener: ownership changes, the object's
    // address does not.
    Parts* running = parts.get();
    parts->thread = std::thread([running] { running->run(); });
    return std::unique_ptr<OpenURLListener>(new OpenURLListener(std::move(parts)));
}

}  // namespace app
