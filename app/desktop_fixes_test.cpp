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
using platform::desktop::waitFor;

// Sorts first in the document browser; its rows: 0 the project, 1 and 2 its tasks.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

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
