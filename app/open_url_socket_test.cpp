// The socket through which one `rellumo --open-url` reaches the program
// running on its container: where it lives, what it carries, and whom it serves.

#include "app/open_url_socket.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Runs the URL handover in one process over real sockets. The fixture points XDG_RUNTIME_DIR at a
// folder of its own, which decides where the socket lies; a test then asks for the path, starts a
// listener there and sends to it. The listener's callback appends to `received` on the main run
// loop, which is the test's own thread, so a successful send is not yet visible there: the test
// must turn the loop through receivedCount before it compares. The callback holds the fixture's
// address, so listeners are locals of the tests and go before it.
class OpenURLSocketTest : public platform::TestContext {
protected:
    // A send blocks the test's thread until the answer comes, so the listener has to make progress
    // while the main loop stands still.
    OpenURLSocketTest() : TestContext(platform::DispatchMode::Threads) {
        runtime = containerRoot() + "/run";
        fs::create_directory(runtime);
        // create_directory leaves the mode to the umask: with 022 it would be 0755, open to
        // others, and openURLSocketPath would fail.
        fs::permissions(runtime, fs::perms::owner_all);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied, since the pointer from getenv may not outlive the setenv below. It stays empty
        // when the variable was not set, so that the destructor can tell "unset" from "set to an
        // empty string".
        if (old) previous = old;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~OpenURLSocketTest() override {
        if (previous) setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    // A failure is recorded without ending the test; the caller then goes on with an empty path.
    std::string socketFor(const std::string& container) {
        auto path = openURLSocketPath(container);
        EXPECT_TRUE(path) << (path ? "" : platform::utf8(path.error().localizedDescription));
        return path ? *path : std::string();
    }
    // Null when the start failed. EXPECT does not stop the test, so callers assert the pointer
    // before they rely on it.
    std::unique_ptr<OpenURLListener> listen(const std::string& path) {
        auto listener = OpenURLListener::start(path, [this](std::string url) { received.push_back(std::move(url)); });
        EXPECT_TRUE(listener) << (listener ? "" : platform::utf8(listener.error().localizedDescription));
        return listener ? std::move(*listener) : nullptr;
    }
    // Satisfied by n or more, so tests that care about extra URLs also compare the contents or the
    // exact size.
    bool receivedCount(std::size_t n) {
        return loop().runUntil([&] { return received.size() >= n; }, 10);
    }

    std::string runtime;
    std::optional<std::string> previous;
    std::vector<std::string> received;
};

TEST_F(OpenURLSocketTest, EachContainerHasItsSocketInTheUsersPrivateRuntimeFolder) {
    const std::string a = socketFor(containerRoot() + "/a"), b = socketFor(containerRoot() + "/b");
    // Two spellings of one container must give one socket, or a sender that writes the path
    // differently would miss the running program.
    EXPECT_EQ(a, socketFor(containerRoot() + "/a/../a"));
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), fs::path(runtime) / "rellumo");
    EXPECT_EQ(fs::status(fs::path(runtime) / "rellumo").permissions(), fs::perms::owner_all);

    // A runtime folder others may enter is not used.
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The outer folder is now 0750 while "rellumo" inside it is still 0700: a private inner folder
    // does not make up for an open outer one.
    EXPECT_FALSE(openURLSocketPath(containerRoot() + "/a"));
    fs::permissions(runtime, fs::perms::owner_all);
    // The reverse case, 0700 outside and 0701 inside; the search bit alone is enough to be turned
    // down.
    fs::permissions(fs::path(runtime) / "rellumo", fs::perms::owner_all | fs::perms::others_exec);
    EXPECT_FALSE(openURLSocketPath(containerRoot() + "/a"));
}

TEST_F(OpenURLSocketTest, AURLSentReachesTheRunningProgramsMainLoop) {
    const std::string path = socketFor(containerRoot());
    std::string problem;
    EXPECT_FALSE(sendURLToRunningProgram(path, "rellumo://new", &problem)) << "nobody listens yet";
    EXPECT_NE(problem.find("no program listens"), std::string::npos);

    auto listener = listen(path);
    ASSERT_TRUE(listener);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(sendURLToRunningProgram(path, "rellumo://open/Work/todo?append=Buy%20milk", &problem)) << problem;
    EXPECT_TRUE(sendURLToRunningProgram(path, "file:///home/me/Notes.txt"));
    ASSERT_TRUE(receivedCount(2));
    EXPECT_EQ(received, (std::vector<std::string>{"rellumo://open/Work/todo?append=Buy%20milk",
                                                  "file:///home/me/Notes.txt"}));

    // A second program on the same container does not take the socket over.
    EXPECT_FALSE(OpenURLListener::start(path, [](std::string) {}));
    // The failed start above must have left the first listener's socket in place. This is the
    // third URL taken.
    EXPECT_TRUE(sendURLToRunningProgram(path, "rellumo://new"));

    // Too long, or empty: refused.
    EXPECT_FALSE(sendURLToRunningProgram(path, "rellumo://create?body=" + std::string(70 * 1024, 'x'), &problem));
    EXPECT_FALSE(sendURLToRunningProgram(path, ""));
    // Two URLs from before and one after the second start make three. The overlong and the empty
    // one were answered without being queued, so the size stays at 3.
    ASSERT_TRUE(receivedCount(3));
    EXPECT_EQ(received.size(), 3u);

    listener.reset();
    EXPECT_FALSE(fs::exists(path));
}

// A process that connects and sends nothing, or sends slowly, holds no other sender up; a
// sender that finds nobody listening yet waits for the program that is still starting.
TEST_F(OpenURLSocketTest, ASilentPeerHoldsNobodyUpAndAStartingProgramIsWaitedFor) {
    const std::string path = socketFor(containerRoot());
    bool taken = false;
    std::string problem;
    // Started before anything listens, so the first attempts fail and only the 10 s of patience
    // can make this succeed.
    std::thread sender([&] { taken = sendURLToRunningProgram(path, "rellumo://new", &problem, 10); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::unique_ptr<OpenURLListener> listener = listen(path);
    // Joined before the assertion: a failing ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the process. The join also makes `taken` and `problem` ready to
    // read here.
    sender.join();
    ASSERT_TRUE(listener);
    EXPECT_TRUE(taken) << problem;

    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        (void)!write(fd, "rellumo://", 10);   // and nothing more
        silent.push_back(fd);
    }
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(sendURLToRunningProgram(path, "rellumo://search/x", &problem)) << problem;
    // A silent peer may keep its place for 5 s, so an answer within 2 s shows that the sender did
    // not wait behind the three.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    ASSERT_TRUE(receivedCount(2));
    EXPECT_EQ(received, (std::vector<std::string>{"rellumo://new", "rellumo://search/x"}));
    for (int fd : silent) close(fd);
}

// Every place held by a silent peer: a sender is told the program is busy, not refused, and one
// with patience waits until a place is free.
TEST_F(OpenURLSocketTest, ASenderFindingEveryPlaceTakenWaitsForOneOrSaysItWasBusy) {
    const std::string path = socketFor(containerRoot());
    std::unique_ptr<OpenURLListener> listener = listen(path);
    ASSERT_TRUE(listener);
    std::vector<int> silent;
    // As many peers as are served at once. They stay open to the end of the test, so a place comes
    // free only when the program gives up on one.
    for (int i = 0; i < 32; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    // connect returns once the connection is queued, perhaps before the listener has accepted it;
    // the pause lets all 32 take their places.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string problem;
    EXPECT_FALSE(sendURLToRunningProgram(path, "rellumo://new", &problem));
    EXPECT_NE(problem.find("busy"), std::string::npos) << problem;

    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(sendURLToRunningProgram(path, "rellumo://search/x", &problem, 15)) << problem;
    // The peers' 5 s began up to about 0.3 s before `before`, so a place should come free after
    // roughly 4.7 s: above the 3 s checked here and well within the 15 s of patience.
    EXPECT_GT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3)) << "a silent peer's place was freed early";
    ASSERT_TRUE(receivedCount(1));
    EXPECT_EQ(received, std::vector<std::string>{"rellumo://search/x"});
    for (int fd : silent) close(fd);
}

TEST_F(OpenURLSocketTest, OneProgramHoldsAContainerAtATime) {
    auto first = ContainerLock::tryTake(containerRoot());
    ASSERT_TRUE(first && *first);
    // flock belongs to the open file, not to the process, so a second attempt conflicts even
    // within this one program. The result holds a value, a null pointer, which is distinct from an
    // error.
    auto second = ContainerLock::tryTake(containerRoot());
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << "taken while another holds it";
    auto other = ContainerLock::tryTake(containerRoot() + "/run");
    EXPECT_TRUE(other && *other) << "another container has its own";
    first->reset();
    auto again = ContainerLock::tryTake(containerRoot());
    EXPECT_TRUE(again && *again);
    // Here the result itself is an error: the lock file cannot be made in a folder that does not
    // exist.
    EXPECT_FALSE(ContainerLock::tryTake(containerRoot() + "/no such folder"));
}

TEST_F(OpenURLSocketTest, ASocketLeftByAnEndedProgramIsReplaced) {
    const std::string path = socketFor(containerRoot());
    // A socket file nobody listens on.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // bind creates the socket file and close does not remove it, so the path exists while
    // connecting to it fails.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    auto listener = listen(path);
    ASSERT_TRUE(listener);
    EXPECT_TRUE(sendURLToRunningProgram(path, "rellumo://new"));
    EXPECT_TRUE(receivedCount(1));
}

TEST_F(OpenURLSocketTest, AnotherUserIsRefusedEvenWhereTheSocketWouldLetThemIn) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string path = socketFor(containerRoot());
    auto listener = listen(path);
    ASSERT_TRUE(listener);
    // Opened up on purpose, so that only the peer check stands in the way.
    const fs::perms container = fs::status(containerRoot()).permissions();
    // Opened only after the path was worked out and the listener started, because
    // openURLSocketPath refuses folders like these. The other user needs search permission on the
    // folders and write permission on the socket.
    fs::permissions(containerRoot(), fs::perms::all);
    fs::permissions(runtime, fs::perms::all);
    fs::permissions(fs::path(runtime) / "rellumo", fs::perms::all);
    fs::permissions(path, fs::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is no longer root's, setgid would fail.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        std::string problem;
        const bool taken = sendURLToRunningProgram(path, "rellumo://new", &problem);
        // _exit skips destructors, so the child does not remove the parent's socket. Code 1 alone
        // means refused; 0 is taken, 2 another failure such as no connection, 3 that the ids could
        // not be changed.
        _exit(taken ? 0 : problem.find("refused") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the program refuses another user's URL";
    // Lets a URL queued by mistake arrive before `received` is checked.
    runUntilIdle();
    EXPECT_TRUE(received.empty());
    fs::permissions(runtime, fs::perms::owner_all);
    fs::permissions(containerRoot(), container);
}

}  // namespace
}  // namespace app
