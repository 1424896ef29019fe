// `rellumo --open-url` against the program itself: a URL given to a second
// start reaches the running program (its window's scene) and the second start
// ends at once; a file from outside is imported into Documents; with no
// program running, the start with the URL handles it itself.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/open_url_socket.hpp"
#include "platform/testing/temporary_files.hpp"

extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

class ProgramOpenURLTest : public ::testing::Test {
protected:
    ProgramOpenURLTest() {
        container = platform::makeTemporaryFolder("rellumo-open-url");
        runtime = platform::makeTemporaryFolder("rellumo-runtime");
        outside = platform::makeTemporaryFolder("rellumo-outside");
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) previousRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~ProgramOpenURLTest() override {
        for (pid_t pid : started) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (previousRuntime) setenv("XDG_RUNTIME_DIR", previousRuntime->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        for (const std::string& folder : {container, runtime, outside}) fs::remove_all(folder, ignored);
    }

    // Starts the program with the arguments after the container; its pid. The
    // desktop's own system version runs each window as a scene.
    pid_t start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {RELLUMO_PROGRAM, "--container", container});
        if (!systemVersion.empty()) arguments.insert(arguments.begin() + 3, {"--system-version", systemVersion});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, RELLUMO_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
        started.push_back(pid);
        return pid;
    }
    // Runs the program to its end; its exit code, -1 when it had to be stopped.
    int run(std::vector<std::string> arguments, double seconds = 20) {
        const pid_t pid = start(std::move(arguments));
        started.pop_back();
        int status = 0;
        const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path documents(const std::string& name) const { return fs::path(container) / "Documents" / name; }

    std::string container, runtime, outside, systemVersion;
    std::optional<std::string> previousRuntime;
    std::vector<pid_t> started;
};

TEST_F(ProgramOpenURLTest, ASecondStartHandsItsURLToTheRunningProgramAndEnds) {
    start({});
    auto socket = openURLSocketPath(container);
    ASSERT_TRUE(socket);
    ASSERT_TRUE(waitFor([&] { return fs::exists(*socket); })) << "the program does not listen";

    EXPECT_EQ(run({"--open-url", "rellumo://new/Notes?body=from%20another%20program"}, 10), 0);
    ASSERT_TRUE(waitFor([&] { return platform::fileContents(documents("Notes.txt")) == "from another program"; }));

    // A file from outside Documents is imported; the original stays where it was.
    { std::ofstream(fs::path(outside) / "Trip.txt") << "- pack\n"; }
    EXPECT_EQ(run({"--open-url", (fs::path(outside) / "Trip.txt").string()}, 10), 0);
    ASSERT_TRUE(waitFor([&] { return platform::fileContents(documents("Trip.txt")) == "- pack\n"; }));
    EXPECT_TRUE(waitFor([&] { return !fs::exists(documents("Inbox/Trip.txt")); }));
    EXPECT_EQ(platform::fileContents(fs::path(outside) / "Trip.txt"), "- pack\n");
}

// A process that holds a connection to the socket, saying nothing, makes no second program
// start on the container: the next start still hands its request over, and a start with
// nothing to hand over ends.
TEST_F(ProgramOpenURLTest, OneProgramRunsOnAContainerWhateverHoldsItsSocket) {
    start({});
    auto socket = openURLSocketPath(container);
    ASSERT_TRUE(socket);
    ASSERT_TRUE(waitFor([&] { return fs::exists(*socket); })) << "the program does not listen";
    const int held = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket->c_str());
    ASSERT_EQ(connect(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    EXPECT_EQ(run({"--open-url", "rellumo://new/Held?body=still%20taken"}, 10), 0);
    EXPECT_TRUE(waitFor([&] { return platform::fileContents(documents("Held.txt")) == "still taken"; }));
    EXPECT_EQ(run({}, 10), 1) << "a second program started on the container";
    // The desktop entry's actions: a user activity of the running program.
    EXPECT_EQ(run({"--activity", "new-folder"}, 10), 0);
    EXPECT_TRUE(waitFor([&] { return fs::is_directory(documents("Untitled Folder")); }));
    close(held);
}

TEST_F(ProgramOpenURLTest, WithNoProgramRunningTheStartHandlesItsURLItself) {
    systemVersion = "12.4";   // one window, the application delegate's
    start({"--open-url", "rellumo://create?body=first"});
    ASSERT_TRUE(waitFor([&] {
        if (!fs::exists(documents(""))) return false;
        for (const auto& entry : fs::directory_iterator(documents("")))
            if (entry.path().filename().string().starts_with("Untitled-")) return platform::fileContents(entry.path()) == "first";
        return false;
    }));
    // And it listens for the next one.
    EXPECT_EQ(run({"--open-url", "rellumo://new/Second"}, 10), 0);
    EXPECT_TRUE(waitFor([&] { return fs::exists(documents("Second.txt")); }));
}

}  // namespace
}  // namespace app
