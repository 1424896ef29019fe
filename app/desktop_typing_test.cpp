// What a user types into a row reaches the file, however the program ends:
// the window manager's close, the last window closing, a crash.

#include <gtest/gtest.h>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// A document of the user's that sorts first in the folder list, its rows one line each.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

TEST(DesktopTyping, ClosingTheOnlyWindowEndsTheProgram) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    EXPECT_EQ(program.window().title(), "Errands \u2014 Rellumo");
    program.window().close();
    EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
    EXPECT_EQ(program.document("Errands.txt"), Errands);
}

}  // namespace
}  // namespace app
