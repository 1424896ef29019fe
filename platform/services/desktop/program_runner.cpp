/*
 * Finds programs on $PATH and runs them with their output captured. The asynchronous run wraps the
 * blocking one: a detached thread spawns the program, drains its two output pipes, reaps it, then
 * posts the result to the main loop, where the callback runs. Failures to start are reported
 * through the result's exit status of -1, not by an error of their own.
 */
#include "platform/services/desktop/program_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/run_loop.hpp"

extern char** environ;

namespace platform {

ProgramRunner::~ProgramRunner() = default;

std::optional<std::string> PosixProgramRunner::find(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    const char* path = std::getenv("PATH");
    // Without $PATH the usual system folders are searched; a $PATH that is set but empty finds
    // nothing.
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        auto colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) continue;   // the current folder is never searched
        std::string candidate = std::string(folder) + "/" + std::string(name);
        struct stat info {};
        // Folders can carry the execute permission too, hence the check for a regular file. stat
        // follows symbolic links, so a linked program counts.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

ProgramResult PosixProgramRunner::runAndWait(const std::vector<std::string>& arguments) {
    ProgramResult result;
    if (arguments.empty()) return result;
    int out[2], err[2];
    // Close-on-exec keeps programs spawned meanwhile by other threads from inheriting these ends,
    // which would hold back the end of output. The dup2 actions below give this child copies
    // without the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in `arguments`, which must stay unchanged until the spawn
    // returns.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The write ends are closed next, before any reading: while this process held them, the pipes
    // would not report their end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned == 0) {
        // Both pipes are watched together, because a child blocked on a full error pipe would not
        // finish its output, and the other way round.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.output, &result.errorOutput};
        int open = 2;
        while (open > 0) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                // Reading goes on after a sink is full, with the bytes dropped, so that the child
                // doesn't block on a full pipe. The size is checked before appending, so a sink
                // can reach 65535 + 4096 bytes.
                ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    // Keeps what a message needs, not an endless stream.
                    if (sinks[i]->size() < 65536) sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // poll skips negative descriptors; the real one is still in out[0] or err[0]
                    // and is closed at the end.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal has no exit status and keeps the -1.
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return result;
}

void PosixProgramRunner::run(std::vector<std::string> arguments, std::function<void(ProgramResult)> done) {
    RunLoop* loop = &RunLoop::main();
    detachThread([loop, arguments = std::move(arguments), done = std::move(done)]() mutable {
        // Shared, so that the posted closure, whose captures are const, can still move the result
        // out.
        auto result = std::make_shared<ProgramResult>(runAndWait(arguments));
        loop->postFromAnyThread([result, done = std::move(done)] {
            if (done) done(std::move(*result));
        });
    });
}

}  // namespace platform
