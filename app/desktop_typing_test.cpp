// What a user types into a row reaches the file, however the program ends or
// is left: the window manager's close, another window taking the focus, a
// crash a few seconds after the typing, the end signal of a desktop session.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/local_dropbox.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/session_manager_stand_in.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using testing::LocalDropboxAccount;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// A document of the user's that sorts first in the folder list, its rows one line each.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";
constexpr const char* Typed = "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n";

// Where Errands is: in Documents, or in the home folder, from where the
// document browser opens it as a single document.
enum class Where { Documents, Home };

// Opens Errands and types at the end of its last row; the row stays in editing. The file's path.
std::string typeIntoTheLastRow(ProgramOnDesktop& program, const std::vector<std::string>& arguments = {},
                               Where where = Where::Documents) {
    std::string file = program.documents() + "/Errands.txt";
    if (where == Where::Documents) {
        program.putDocument("Errands.txt", Errands);
    } else {
        file = program.session().environment().at("HOME") + "/Errands.txt";
        std::ofstream(file) << Errands;
    }
    program.start(arguments);
    const screen::Spot folder = where == Where::Documents ? screen::DocumentsRow : screen::browserRow(1);
    for (const screen::Spot& spot : {folder, screen::browserRow(0)}) {
        program.window().click(spot.x, spot.y);
        program.window().waitUntilStill();
    }
    program.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    program.window().waitUntilStill();
    program.window().type(" and eggs");
    return file;
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void clickEach(DesktopWindow& window, const std::vector<screen::Spot>& spots) {
    for (const screen::Spot& spot : spots) {
        window.click(spot.x, spot.y);
        window.waitUntilStill();
    }
}

// The file dialog that asks where a copy goes, answered with the place it offers: the home folder.
void acceptSaveDialog(ProgramOnDesktop& program) {
    auto dialog = DesktopWindow::find(program.session(), program.process().pid(), "Save As", 10);
    ASSERT_TRUE(dialog) << "no file dialog asked where the copy goes";
    dialog->waitUntilStill();
    dialog->key("Return");
}

// The files named "Errands*.txt" in a folder other than `except`, with their bytes: the copies the program saved there.
std::vector<std::string> copiesIn(const std::string& folder, const std::string& except = {}) {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Errands", 0) == 0 && entry.path().extension() == ".txt" && name != except)
            copies.push_back(platform::fileContents(entry.path().string()));
    }
    return copies;
}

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
// with one window for everything (below system 13), for a document of
// Documents and for a single document.
TEST(DesktopTyping, ClosingTheWindowWritesTheRowBeingTypedIn) {
    const std::vector<std::string> scenes, oneWindow{"--system-version", "12.4"};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Where where;
    } cases[] = {{"a window per scene", scenes, Where::Documents},
                 {"one window below system 13", oneWindow, Where::Documents},
                 {"a single document, a window per scene", scenes, Where::Home},
                 {"a single document, one window below system 13", oneWindow, Where::Home}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        const std::string file = typeIntoTheLastRow(program, c.arguments, c.where);
        program.window().close();
        EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
        EXPECT_EQ(platform::fileContents(file), Typed);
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

// A log out through the desktop's session manager: asked to save its data
// for the session's end, the program has written the row by the time it
// answers that it is done, and the session's end then ends it.
TEST(DesktopTyping, TheSessionManagersLogOutWritesTheRowBeingTypedInAndEndsTheProgram) {
    platform::desktop::SessionManagerStandIn manager;
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start({}, {{"SESSION_MANAGER", manager.address()}});
    ASSERT_TRUE(manager.waitForClient()) << program.process().output();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    program.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    program.window().waitUntilStill();
    program.window().type(" and eggs");
    ASSERT_TRUE(manager.saveForShutdown()) << program.process().output();
    EXPECT_EQ(program.document("Errands.txt"), Typed);
    manager.die();
    EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
    EXPECT_EQ(program.document("Errands.txt"), Typed);
}

// What leaves the program right after the typing, with no save asked for in
// between: a copy saved in the home folder, where the file dialog offers it.
TEST(DesktopTyping, WhatIsHandedOutHoldsTheRowBeingTypedIn) {
    struct Route {
        const char* name;
        std::vector<screen::Spot> clicks;
    } routes[] = {
        {"Export To Cloud Storage", {screen::DocumentTitle, screen::titleMenuRow(1)}},
        {"Open In..., Save As...", {screen::DocumentTitle, screen::titleMenuRow(2), screen::ShareSheetSaveAs}},
        {"Share, Send a Copy, Save As...",
         {screen::ActionsButton, screen::ActionsShare, screen::ShareSendACopy, screen::ShareSheetSaveAs}},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        ProgramOnDesktop program;
        typeIntoTheLastRow(program);
        clickEach(program.window(), route.clicks);
        acceptSaveDialog(program);
        const std::string home = program.session().environment().at("HOME");
        EXPECT_TRUE(eventually([&] { return copiesIn(home) == std::vector<std::string>{Typed}; }, 10))
            << (copiesIn(home).empty() ? "no copy" : copiesIn(home).front());
    }
}

// The file dialog lists a folder as its path is typed. Under /proc are files
// whose read never ends; the dialog must not read them to draw their icons,
// or the whole program stops answering there.
TEST(DesktopTyping, TheSaveDialogStillAnswersAfterAPathUnderProcIsTyped) {
    ProgramOnDesktop program;
    typeIntoTheLastRow(program);
    clickEach(program.window(), {screen::DocumentTitle, screen::titleMenuRow(1)});
    auto dialog = DesktopWindow::find(program.session(), program.process().pid(), "Save As", 10);
    ASSERT_TRUE(dialog) << "no file dialog asked where the copy goes";
    dialog->waitUntilStill();
    dialog->key("ctrl+a");
    dialog->type("/proc/");
    pause(3);
    const std::string home = program.session().environment().at("HOME");
    dialog->key("ctrl+a");
    dialog->type(home + "/Errands copy.txt");
    dialog->key("Return");
    EXPECT_TRUE(eventually([&] { return copiesIn(home) == std::vector<std::string>{Typed}; }, 10))
        << "the program stopped answering in the dialog";
}

// A single document picked in the document browser saves itself some
// seconds after a change; one exported before that is written first.
TEST(DesktopTyping, ASingleDocumentIsWrittenBeforeItIsExported) {
    ProgramOnDesktop program;
    const std::string file = typeIntoTheLastRow(program, {}, Where::Home);
    clickEach(program.window(), {screen::single::DocumentTitle, screen::single::titleMenuRow(0)});
    acceptSaveDialog(program);
    const std::string home = program.session().environment().at("HOME");
    EXPECT_TRUE(eventually([&] { return copiesIn(home, "Errands.txt") == std::vector<std::string>{Typed}; }, 10))
        << (copiesIn(home, "Errands.txt").empty() ? "no copy" : copiesIn(home, "Errands.txt").front());
    EXPECT_EQ(platform::fileContents(file), Typed);
}

// A line of the file at `path` is `line`.
bool holdsLine(const std::filesystem::path& path, const std::string& line) {
    return ("\n" + platform::fileContents(path.string())).find("\n" + line + "\n") != std::string::npos;
}

// Some document in `folder` has the line.
bool someDocumentHoldsLine(const std::filesystem::path& folder, const std::string& line) {
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.path().extension() == ".txt" && holdsLine(entry.path(), line)) return true;
    return false;
}

// Another program rewrites the file while a row is typed in: it deletes the
// edited line, changes it, or changes another line. However the typing ends
// (the window closed, or the pause after the typing and then a crash), both
// sides stay: each line is in the file or in a copy beside it, and a change
// that does not meet the typing is merged into the file.
TEST(DesktopTyping, AFileRewrittenByAnotherProgramWhileARowIsTypedInKeepsTheTyping) {
    struct Case {
        const char* name;
        std::string rewritten;
        std::string theirs;   // a line only the other program's text has
        std::string merged;   // the file when the two changes merge, or empty
    } cases[] = {
        {"the edited line deleted", "Errands:\n\t- Post the letter\n", "", ""},
        {"the edited line changed", "Errands:\n\t- Post the letter\n\t- Buy oat milk\n", "\t- Buy oat milk", ""},
        {"another line changed", "Errands:\n\t- Post the parcel\n\t- Buy milk\n", "\t- Post the parcel",
         "Errands:\n\t- Post the parcel\n\t- Buy milk and eggs\n"},
    };
    enum class End { Close, PauseThenCrash };
    for (const Case& c : cases) {
        for (End end : {End::Close, End::PauseThenCrash}) {
            SCOPED_TRACE(std::string(c.name) + (end == End::Close ? ", the window closed" : ", a pause, then a crash"));
            ProgramOnDesktop program;
            const std::string file = typeIntoTheLastRow(program);
            // Atomically, as an editor saves.
            const std::string other = program.documents() + "/.Errands.other";
            std::ofstream(other) << c.rewritten;
            std::filesystem::rename(other, file);
            if (end == End::Close) {
                program.window().close();
                EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
            } else {
                pause(3.5);
                program.kill();
            }
            const std::string typed = "\t- Buy milk and eggs";
            EXPECT_TRUE(someDocumentHoldsLine(program.documents(), typed)) << platform::fileContents(file);
            if (!c.theirs.empty()) {
                EXPECT_TRUE(someDocumentHoldsLine(program.documents(), c.theirs)) << platform::fileContents(file);
            }
            if (!c.merged.empty()) {
                EXPECT_EQ(platform::fileContents(file), c.merged);
            }
        }
    }
}

// Two programs on one Dropbox account, each on a desktop of its own: one
// deletes a row while the other is typing in it, and the typist's sync
// brings the deletion while the row is still being typed in. The typing
// stays, beside the file if not in it, on the typist's disk and on the server.
TEST(DesktopTyping, ASyncThatDeletedTheRowBeingTypedInKeepsTheTyping) {
    ProgramOnDesktop typist, other;
    LocalDropboxAccount account(typist.session().folder(), {{"Errands.txt", Errands}});
    for (ProgramOnDesktop* program : {&typist, &other}) {
        account.startAndLink(*program);
        ASSERT_TRUE(eventually([&] { return program->document("Errands.txt") == Errands; }, 30))
            << program->process().output();
        clickEach(program->window(), {screen::SettingsDone, screen::DocumentsRow, screen::browserRow(0)});
    }
    // The other program deletes the last row, and the server has it so.
    clickEach(other.window(), {screen::outlineRow(2), screen::ActionsButton, screen::ActionsDelete});
    const std::string deleted = "Errands:\n\t- Post the letter\n";
    ASSERT_TRUE(eventually([&] { return platform::fileContents((account.linked() / "Errands.txt").string()) == deleted; }, 30))
        << platform::fileContents((account.linked() / "Errands.txt").string());

    // The typist, who has not synced since, types into that row and syncs before the row is done.
    typist.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    typist.window().waitUntilStill();
    typist.window().type(" and eggs");
    clickEach(typist.window(), {screen::DocumentTitle, screen::TitleMenuSyncAllNow});
    pause(4);
    // A click on the first row ends the typing.
    clickEach(typist.window(), {screen::outlineRow(0)});
    const std::string line = "\t- Buy milk and eggs";
    EXPECT_TRUE(eventually([&] { return someDocumentHoldsLine(typist.documents(), line); }, 20))
        << "not on the typist's disk";
    EXPECT_TRUE(eventually([&] { return someDocumentHoldsLine(account.linked(), line); }, 30)) << "not on the server";
}

}  // namespace
}  // namespace app
