// Saving never loses text: a child process saves one version of a document
// after another through the controller and is killed while a save is being
// written; the file then holds one whole version, never a mix or nothing.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "document/testing/document_test_support.hpp"

namespace document {
namespace {

using testing::DocumentTest;

constexpr int kLines = 5000;

// Every line names the version, so any mix of two versions shows.
std::u16string version(int number) {
    const std::string tag = std::to_string(number);
    std::string text;
    for (int line = 0; line < kLines; ++line) text += "- item " + std::to_string(line) + " of version " + tag + "\n";
    return platform::u16(text);
}

// The version the text is, or -1.
int versionOf(const std::string& bytes) {
    const std::string marker = "of version ";
    const std::size_t at = bytes.find(marker);
    if (at == std::string::npos) return -1;
    const int number = std::atoi(bytes.c_str() + at + marker.size());
    return platform::utf8(version(number)) == bytes ? number : -1;
}

std::vector<std::filesystem::path> temporaryFiles(const std::string& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
    return found;
}

TEST_F(DocumentTest, AKillWhileSavingLeavesTheOldTextOrTheNewOneOnDisk) {
    writeText("Big.txt", version(0));
    auto controller = open("Big.txt");
    const std::string folder = pathController->localRoot();
    for (int round = 0; round < 8; ++round) {
        // Each child starts from the text this controller last read, so it saves its own versions
        // instead of merging in what the child before it left on disk.
        writeText("Big.txt", version(0));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int number = 1;; ++number) controller->tree()->setTextContent(version(round * 1000 + number));
        }
        // Kill the child the moment a save is under way: its new text is being written beside the file.
        bool caught = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!caught && std::chrono::steady_clock::now() < deadline) {
            caught = !temporaryFiles(folder).empty();
            if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(50 + 37 * round));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(caught) << "round " << round << ": no save was seen";
        const int found = versionOf(readBytes("Big.txt"));
        EXPECT_GE(found, 0) << "round " << round << ": the file holds no whole version";
        for (const auto& leftover : temporaryFiles(folder)) std::filesystem::remove(leftover);
    }
}

}  // namespace
}  // namespace document
