#include "app/open_url_socket.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"

namespace app {
namespace {

constexpr std::size_t kLongestURL = 64 * 1024;
constexpr int kPeerTimeoutMs = 5000;

platform::Error failure(const std::string& message) {
    return platform::Error{"rellumo", 1, platform::u16(message), {}};
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// A folder of the user's own that others cannot enter, made when missing.
std::optional<std::string> privateFolderProblem(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return systemError("cannot make " + folder);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return systemError("cannot read " + folder);
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (info.st_uid != geteuid()) return folder + " belongs to another user";
    if ((info.st_mode & 077) != 0) return folder + " is open to other users";
    return std::nullopt;
}

// FNV-1a of the container's canonical path, so that each container has its own socket.
std::string containerKey(const std::string& containerRoot) {
    std::error_code ec;
    std::string path = std::filesystem::weakly_canonical(containerRoot, ec).string();
    if (ec || path.empty()) path = containerRoot;
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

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
        if (n == 0) return line;
        line.append(buffer, static_cast<std::size_t>(n));
        if (const std::size_t end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
        if (line.size() > limit) return std::nullopt;
    }
}

bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

platform::Result<std::string> openURLSocketPath(const std::string& containerRoot) {
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        if (auto problem = privateFolderProblem(runtime)) return failure(*problem);
        folder = std::string(runtime) + "/rellumo";
    } else {
        folder = "/tmp/rellumo-" + std::to_string(geteuid());
    }
    if (auto problem = privateFolderProblem(folder)) return failure(*problem);
    const std::string path = folder + "/" + containerKey(containerRoot) + ".socket";
    sockaddr_un address;
    if (!fillAddress(path, address)) return failure("the socket path " + path + " is too long");
    return path;
}

bool sendURLToRunningProgram(const std::string& socketPath, const std::string& url, std::string* problem) {
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    const int fd = connectTo(socketPath);
    if (fd < 0) return fail(systemError("no program listens at " + socketPath));
    bool sent = writeAll(fd, url + "\n");
    shutdown(fd, SHUT_WR);
    std::optional<std::string> answer = sent ? readLine(fd, 64) : std::nullopt;
    close(fd);
    if (!answer) return fail("the running program did not answer");
    if (*answer != "ok") return fail("the running program refused the URL");
    return true;
}

struct OpenURLListener::Parts {
    std::string path;
    int listening = -1;
    int wake[2] = {-1, -1};
    std::function<void(std::string)> onURL;
    platform::RunLoop* loop = nullptr;   // the main loop, taken on the main thread
    std::thread thread;

    void serve(int fd) const {
        // Read first, so that even a refused peer gets its answer instead of a reset connection.
        std::optional<std::string> url = readLine(fd, kLongestURL);
        const bool taken = peerIsThisUser(fd) && url && !url->empty() && url->find('\0') == std::string::npos;
        if (taken) {
            loop->postFromAnyThread([onURL = onURL, url = *url] { onURL(url); });
        }
        writeAll(fd, taken ? "ok\n" : "refused\n");
    }

    void run() const {
        while (true) {
            pollfd ready[2] = {{listening, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(ready, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (ready[1].revents) return;
            if (!(ready[0].revents & POLLIN)) continue;
            const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            serve(fd);
            close(fd);
        }
    }
};

OpenURLListener::OpenURLListener(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

OpenURLListener::~OpenURLListener() {
    if (parts_->wake[1] >= 0) {
        const char stop = 1;
        (void)!write(parts_->wake[1], &stop, 1);
    }
    if (parts_->thread.joinable()) parts_->thread.join();
    for (int fd : {parts_->listening, parts_->wake[0], parts_->wake[1]})
        if (fd >= 0) close(fd);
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
    const int bindError = errno;
    umask(previous);
    if (bound != 0) {
        close(parts->listening);
        errno = bindError;
        return failure(systemError("cannot listen at " + socketPath));
    }
    if (listen(parts->listening, 8) != 0 || pipe2(parts->wake, O_CLOEXEC) != 0) {
        const std::string why = systemError("cannot listen at " + socketPath);
        close(parts->listening);
        unlink(socketPath.c_str());
        return failure(why);
    }
    Parts* running = parts.get();
    parts->thread = std::thread([running] { running->run(); });
    return std::unique_ptr<OpenURLListener>(new OpenURLListener(std::move(parts)));
}

}  // namespace app
