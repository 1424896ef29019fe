// Faults a user met: an undo in a row being edited ended its editing.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Sorts first in the document browser; its rows: 0 the project, 1 and 2 its tasks.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

// Waits until `holds` is true of what `read` gives, and returns that.
std::string waitFor(const std::function<std::string()>& read, const std::function<bool(const std::string&)>& holds,
                    double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string now = read();
    while (!holds(now) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        now = read();
    }
    return now;
}

TEST(DesktopFixes, TypingAfterAnUndoInARowBeingEditedLandsInThatRow) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    program.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    program.window().waitUntilStill();
    program.window().type(" and eggs");
    program.window().key("ctrl+z");
    program.window().type(" and bread");
    program.window().key("Escape");
    const std::string expected = "Errands:\n\t- Post the letter\n\t- Buy milk and bread\n";
    EXPECT_EQ(waitFor([&] { return program.document("Errands.txt"); }, [&](const std::string& bytes) { return bytes == expected; }),
              expected);
}

}  // namespace
}  // namespace app
