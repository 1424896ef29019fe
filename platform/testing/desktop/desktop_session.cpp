#include "platform/testing/desktop/desktop_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/testing/temporary_files.hpp"

extern char** environ;

namespace platform::desktop {
namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment() {
    Environment result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos) result[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return result;
}

// A child process: `command` with `environment`, its standard output and error
// into `outputPath` (or into `pipeWrite` as descriptor `pipeAs`, when given).
pid_t spawn(const std::vector<std::string>& command, const Environment& environment, const std::string& outputPath,
            int pipeWrite = -1, int pipeAs = 1) {
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (pipeWrite >= 0) posix_spawn_file_actions_adddup2(&actions, pipeWrite, pipeAs);
    // A group of its own, so that ending it ends what it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(failed));
    return pid;
}

// Reads one line from `fd` (closed afterwards), waiting up to `seconds`.
std::string readLine(int fd, double seconds) {
    std::string line;
    fcntl(fd, F_SETFL, O_NONBLOCK);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n') break;
            line += c;
        } else if (n == 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::close(fd);
    return line;
}

// A service of the session started with a pipe as descriptor 3, which it
// answers with one line (the display number, the bus address).
std::pair<pid_t, std::string> startAnswering(const std::vector<std::string>& command, const Environment& environment,
                                             const std::string& outputPath) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for " + command[0]);
    const pid_t pid = spawn(command, environment, outputPath, fds[1], 3);
    ::close(fds[1]);
    std::string answer = readLine(fds[0], 15);
    if (answer.empty()) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error(command[0] + " did not start: " + fileContents(outputPath));
    }
    return {pid, answer};
}

}  // namespace

bool eventually(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string waitFor(const std::function<std::string()>& read, const std::function<bool(const std::string&)>& holds,
                    double seconds) {
    std::string now = read();
    eventually([&] { return holds(now = read()); }, seconds);
    return now;
}

Process::~Process() {
    if (!running()) return;
    signal(SIGTERM);
    if (waitForExit(3) == -1 && running()) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        waitForExit(3);
    }
}

bool Process::running() {
    if (reaped_) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

int Process::waitForExit(double seconds) {
    eventually([&] { return !running(); }, seconds);
    return reaped_ ? status_ : -1;
}

void Process::signal(int number) {
    if (running()) ::kill(pid_, number);
}

std::string Process::output() const { return fileContents(outputPath_); }

DesktopSession::DesktopSession(int width, int height) {
    folder_ = makeTemporaryFolder("rellumo-desktop");
    const std::string runtime = folder_ + "/runtime";
    const std::string home = folder_ + "/home";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(home);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    environment_ = currentEnvironment();
    environment_.erase("WAYLAND_DISPLAY");
    environment_.erase("SESSION_MANAGER");
    environment_["XDG_RUNTIME_DIR"] = runtime;
    environment_["HOME"] = home;
    environment_["XDG_DATA_HOME"] = home + "/.local/share";
    environment_["XDG_CONFIG_HOME"] = home + "/.config";
    environment_["QT_QPA_PLATFORM"] = "xcb";

    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    auto [server, display] = startAnswering({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
                                            environment_, folder_ + "/xvfb.log");
    services_.push_back(std::make_unique<Process>(server, folder_ + "/xvfb.log"));
    environment_["DISPLAY"] = ":" + display;

    auto [bus, address] = startAnswering({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, environment_,
                                         folder_ + "/dbus.log");
    services_.push_back(std::make_unique<Process>(bus, folder_ + "/dbus.log"));
    environment_["DBUS_SESSION_BUS_ADDRESS"] = address;

    // A loaded machine may have the first try of the window manager miss the new display.
    std::string refusal;
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto manager = start({"openbox"});
        if (eventually([&] { return runStatus({"wmctrl", "-m"}) == 0 || !manager->running(); }, 15) &&
            manager->running()) {
            services_.push_back(std::move(manager));
            return;
        }
        refusal = manager->output();
    }
    throw std::runtime_error("the window manager did not start: " + refusal);
}

DesktopSession::~DesktopSession() {
    // The window manager and the bus first, the display last.
    while (!services_.empty()) services_.pop_back();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::unique_ptr<Process> DesktopSession::start(const std::vector<std::string>& command, const Environment& extra) {
    Environment environment = environment_;
    for (const auto& [name, value] : extra) environment[name] = value;
    const std::string output = folder_ + "/output-" + std::to_string(++outputs_) + ".log";
    return std::make_unique<Process>(spawn(command, environment, output), output);
}

int DesktopSession::runStatus(const std::vector<std::string>& command, std::string* printed) const {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for " + command[0]);
    // No tool of the session may hang a test: each has 20 s.
    std::vector<std::string> bounded = {"timeout", "20"};
    bounded.insert(bounded.end(), command.begin(), command.end());
    const pid_t pid = spawn(bounded, environment_, "/dev/null", fds[1], 1);
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (printed) *printed = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DesktopSession::run(const std::vector<std::string>& command) const {
    std::string printed;
    const int status = runStatus(command, &printed);
    if (status != 0) {
        std::string line;
        for (const auto& word : command) line += word + " ";
        throw std::runtime_error(line + "failed with status " + std::to_string(status));
    }
    return printed;
}

}  // namespace platform::desktop
