// The title menu of a document opened after another one: its Rename edits
// that document's title, whichever way the first one left the title.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
namespace fs = std::filesystem;

void click(const DesktopWindow& window, screen::Spot spot) {
    window.click(spot.x, spot.y);
    window.waitUntilStill();
}

// The open document renamed through its title menu: "Rename", `typed` at the end of the name, Return.
void renameFromTheTitle(const DesktopWindow& window, const std::string& typed) {
    click(window, screen::DocumentTitle);
    click(window, screen::titleMenuRow(0));   // "Rename"
    window.key("End");
    window.type(typed);
    window.key("Return");
    window.waitUntilStill();
}

// How the first document's title was left before the second document is opened from the folder list.
TEST(DesktopTitleMenu, RenameActsForTheSecondDocumentOpened) {
    struct Case {
        const char* name;
        const char* firstTyped;   // nullptr: the first document's title menu was never used
    } cases[] = {{"untouched", nullptr}, {"renamed", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n");
        program.putDocument("Garden.txt", "Garden:\n\t- Water the roses\n");
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);   // "Errands"
        DesktopWindow& window = program.window();
        if (c.firstTyped) {
            renameFromTheTitle(window, c.firstTyped);
            ASSERT_TRUE(eventually([&] { return fs::exists(program.documents() + "/Errandsx.txt"); }));
        }
        click(window, screen::folderRow(1));   // "Garden"
        ASSERT_TRUE(eventually([&] { return window.title().starts_with("Garden"); })) << window.title();
        renameFromTheTitle(window, "s");
        EXPECT_TRUE(eventually([&] { return fs::exists(program.documents() + "/Gardens.txt"); }));
        EXPECT_EQ(program.document("Gardens.txt"), "Garden:\n\t- Water the roses\n");
    }
}

// The last document reopens at the start; the next one opened from the folder list renames too.
TEST(DesktopTitleMenu, RenameActsForADocumentOpenedAfterTheReopenedOne) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n");
    program.putDocument("Garden.txt", "Garden:\n\t- Water the roses\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Errands"
    program.window().waitUntilStill();
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();
    program.start();
    DesktopWindow& window = program.window();
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Errands"); })) << window.title();
    window.waitUntilStill();
    click(window, screen::folderRow(1));   // "Garden"
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Garden"); })) << window.title();
    renameFromTheTitle(window, "s");
    EXPECT_TRUE(eventually([&] { return fs::exists(program.documents() + "/Gardens.txt"); }));
}

// Return in an unchanged title starts typing in the document's first row. A user quicker than the
// screen opens the next document and presses Return in its title before its rows show: the
// editor comes up in that document's first row, and what is typed there is written to its file.
TEST(DesktopTitleMenu, ReturnInTheTitleOfADocumentJustOpenedTypesInItsFirstRow) {
    ProgramOnDesktop program;
    program.putDocument("A.txt", "- a\n");
    program.putDocument("B.txt", "- b\n");
    program.putDocument("C.txt", "- c\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "A"
    DesktopWindow& window = program.window();
    for (int row = 0; row < 3; ++row) {
        const std::string name(1, static_cast<char>('A' + row));
        SCOPED_TRACE(name);
        // No waiting between the steps: they reach the program together.
        for (screen::Spot spot : {screen::folderRow(row), screen::DocumentTitle, screen::titleMenuRow(0)})
            window.click(spot.x, spot.y);
        window.key("Return");
        window.waitUntilStill();
        ASSERT_TRUE(program.process().running()) << program.process().output();
        ASSERT_TRUE(eventually([&] { return window.title().starts_with(name); })) << window.title();
        // Still typing here when the next document is clicked.
        window.type("z");
        window.waitUntilStill();
    }
    window.key("Escape");
    window.waitUntilStill();
    for (const char* name : {"a", "b", "c"}) {
        const std::string file = std::string(1, static_cast<char>(name[0] - 'a' + 'A')) + ".txt";
        EXPECT_TRUE(eventually([&] { return program.document(file) == "- " + std::string(name) + "z\n"; }))
            << file << ": " << program.document(file);
    }
}

}  // namespace
}  // namespace app
