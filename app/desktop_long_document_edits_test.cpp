// The first ends of editing in a long document just opened, whose lines
// were indexed with its parse: each commits what was typed, the file holds
// it, and each undo takes back exactly one row's typing.

#include <gtest/gtest.h>

#include <string>

#include "app/testing/main_thread_time.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::eventually;
using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// 100,000 lines, about 4 MB: read and parsed away from the main thread.
// Every line differs, so that each commit learns that its patch's context
// occurs nowhere else in the document.
std::string outlineOfLines(int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        const std::string n = std::to_string(line);
        if (line % 10 == 0)
            text += "Project " + n + ":\n";
        else
            text += "\t- task " + n + " to do before the week ends\n";
    }
    return text;
}

// Rows 1 to 8 of the open document each typed at their end, then left
// with Escape, which ends the editing and commits the typing.
void endsOfEditing(ProgramOnDesktop& program, std::string& typed) {
    for (int row = 1; row <= 8; ++row) {
        program.window().doubleClick(screen::outlineRowEnd(row).x, screen::outlineRowEnd(row).y);
        program.window().waitUntilStill();
        program.window().type(" now");
        program.window().key("Escape");
        program.window().waitUntilStill();
        const std::string line = "\t- task " + std::to_string(row) + " to do before the week ends";
        typed.insert(typed.find(line) + line.size(), " now");
    }
}

bool showsRows(const Screenshot& shot) { return screen::rowShowsText(shot, 0) && screen::rowShowsText(shot, 3); }

// A program showing the document, its main thread quiet after the opening.
void openAlone(ProgramOnDesktop& program, const std::string& text) {
    program.putDocument("A document.txt", text);
    program.start();
    program.openDocumentsFolder();
    program.window().click(screen::browserRow(0).x, screen::browserRow(0).y);
    ASSERT_TRUE(program.window().waitForScreen(showsRows, 60)) << program.process().output();
    ASSERT_TRUE(testing::waitUntilMainThreadQuiet(program.process().pid()));
}

TEST(DesktopLongDocumentEdits, FirstEndsOfEditingOfALongDocumentJustOpenedCommitWhatWasTyped) {
    ProgramOnDesktop program;
    const std::string text = outlineOfLines(100'000);
    ASSERT_NO_FATAL_FAILURE(openAlone(program, text));
    std::string typed = text;
    endsOfEditing(program, typed);
    ASSERT_TRUE(eventually([&] { return program.document("A document.txt") == typed; }, 20))
        << "the typing is not written:\n" << program.document("A document.txt").substr(0, 300);

    // Two undos take back the last two rows' typing and nothing else.
    program.window().key("ctrl+z");
    program.window().waitUntilStill();
    program.window().key("ctrl+z");
    std::string undone = typed;
    for (int row : {8, 7}) {
        const std::string line = "\t- task " + std::to_string(row) + " to do before the week ends now";
        undone.erase(undone.find(line) + line.size() - 4, 4);
    }
    EXPECT_TRUE(eventually([&] { return program.document("A document.txt") == undone; }, 20))
        << "the undos are not written";
    program.window().close();
    EXPECT_EQ(program.waitForExit(60), 0) << program.process().output();
    EXPECT_TRUE(program.document("A document.txt") == undone);
}

}  // namespace
}  // namespace app
