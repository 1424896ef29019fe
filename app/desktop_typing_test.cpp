// What a user types into a row reaches the file, however the program ends or
// is left: the window manager's close, another window taking the focus, a
// crash a few seconds after the typing, the end signal of a desktop session.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// A document of the user's that sorts first in the folder list, its rows one line each.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";
constexpr const char* Typed = "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n";

// Opens Errands and types at the end of its last row; the row stays in editing.
void typeIntoTheLastRow(ProgramOnDesktop& program, const std::vector<std::string>& arguments = {}) {
    program.putDocument("Errands.txt", Errands);
    program.start(arguments);
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    program.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    program.window().waitUntilStill();
    program.window().type(" and eggs");
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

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

// The window manager's close of the last window, with a window per scene and
// with one window for everything (below system 13).
TEST(DesktopTyping, ClosingTheWindowWritesTheRowBeingTypedIn) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--system-version", "12.4"}}) {
        SCOPED_TRACE(arguments.empty() ? "a window per scene" : "one window below system 13");
        ProgramOnDesktop program;
        typeIntoTheLastRow(program, arguments);
        program.window().close();
        EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
        EXPECT_EQ(program.document("Errands.txt"), Typed);
    }
}

// Another program's window takes the focus: the row is written at once,
// before the pause after the last keystroke would write it.
TEST(DesktopTyping, AnotherWindowTakingTheFocusWritesTheRowBeingTypedIn) {
    ProgramOnDesktop program;
    typeIntoTheLastRow(program);
    const auto typed = std::chrono::steady_clock::now();
    // A plain X client of the session; it names no process, so it is found by its title.
    auto other = program.session().start({"xmessage", "-title", "elsewhere", "-geometry", "+1100+100", "elsewhere"});
    std::string id;
    ASSERT_TRUE(eventually([&] {
        std::string printed;
        program.session().runStatus({"xdotool", "search", "--onlyvisible", "--name", "^elsewhere$"}, &printed);
        id = printed.substr(0, printed.find('\n'));
        return !id.empty();
    })) << other->output();
    DesktopWindow(program.session(), id).activate();
    const double written = eventually([&] { return program.document("Errands.txt") == Typed; }, 5)
                               ? std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count()
                               : -1;
    EXPECT_GE(written, 0) << program.document("Errands.txt");
    EXPECT_LT(written, 1.8) << "written only by the pause after the typing";
}

// A crash (SIGKILL) a few seconds after the last keystroke, the row still in editing.
TEST(DesktopTyping, ACrashAFewSecondsAfterTypingKeepsTheTyping) {
    ProgramOnDesktop program;
    typeIntoTheLastRow(program);
    pause(3.5);
    program.kill();
    EXPECT_EQ(program.document("Errands.txt"), Typed);
}

// How the end of a desktop session, a terminal's ^C or a kill reaches the program.
TEST(DesktopTyping, AnEndSignalWritesTheRowBeingTypedInAndEndsTheProgram) {
    for (int number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number == SIGTERM ? "SIGTERM" : "SIGHUP");
        ProgramOnDesktop program;
        typeIntoTheLastRow(program);
        program.process().signal(number);
        EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
        EXPECT_EQ(program.document("Errands.txt"), Typed);
    }
}

}  // namespace
}  // namespace app
