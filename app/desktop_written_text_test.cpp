// What is written is what the user typed: rows typed and commands chosen
// through the window reach the file with the bytes the user typed, and a
// file that is not text says so and keeps its bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Ends editing as a user does: a click on the empty outline below the rows.
void clickBelowTheRows(ProgramOnDesktop& program) {
    // Below an alert centred over the window too, whose buttons take clicks.
    const auto below = screen::outlineRow(20);
    program.window().click(below.x, below.y);
    program.window().waitUntilStill();
}

// The bytes of the one document of Documents whose name ends in `extension`.
std::string onlyDocumentEndingIn(const ProgramOnDesktop& program, const std::string& extension) {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(program.documents())) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(extension)) continue;
        EXPECT_TRUE(found.empty()) << "a second new document: " << name;
        found = name;
    }
    return found.empty() ? "<no new document>" : program.document(found);
}

TEST(DesktopWrittenText, AColonTypedAtTheEndOfTheFirstRowOfANewDocumentIsItsProjectsColon) {
    ProgramOnDesktop program;
    program.start();
    program.openDocumentsFolder();
    program.window().click(screen::CreateDocumentButton.x, screen::CreateDocumentButton.y);
    program.window().waitUntilStill();
    // The new document's first row, a project, is edited.
    program.window().type("Food:");
    program.window().waitUntilStill();
    clickBelowTheRows(program);
    EXPECT_EQ(onlyDocumentEndingIn(program, ".nodewick"), "Food:\n");
}

TEST(DesktopWrittenText, ATaskEndingInAColonMadeAProjectAndArchivedKeepsOneColon) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", "- Errands:\n\t- Post the letter @done\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    // Editing the row and ending it with Ctrl K leaves the row selected and the keys with the outline.
    const auto first = screen::outlineRow(0, 460);
    program.window().doubleClick(first.x, first.y);
    program.window().waitUntilStill();
    program.window().key("ctrl+k");
    program.window().waitUntilStill();
    program.window().key("ctrl+shift+p");   // Change to Project
    program.window().waitUntilStill();
    EXPECT_EQ(program.document("Errands.txt"), "Errands:\n\t- Post the letter @done\n");
    program.window().key("ctrl+shift+a");   // Archive @done Items
    program.window().waitUntilStill();
    EXPECT_EQ(program.document("Errands.txt"), "Errands:\nArchive:\n\t- Post the letter @done @project(Errands)\n");
}

// Whether text (dark pixels) is drawn in the area.
bool showsText(const platform::desktop::Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

// Opened from the document browser, then again from the folder list, a file
// that no encoding reads as text is not shown as an outline: the window says
// why, and nothing typed afterwards reaches the file.
TEST(DesktopWrittenText, AFileThatIsNotTextSaysWhyOnEveryOpenAndKeepsItsBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff" "a", 33)},
        {"invalid UTF-8", "\x81\x8D\x8F\x90\x9D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.putDocument("Attachment.txt", c.bytes);   // sorts first
        program.start();
        program.openDocumentsFolder();
        auto& window = program.window();
        for (int open = 0; open < 2; ++open) {
            SCOPED_TRACE(open == 0 ? "from the document browser" : "from the folder list");
            if (open == 0) {
                program.openDocumentRow(0);
            } else {
                const auto row = screen::folderRow(0);
                window.click(row.x, row.y);
                window.waitUntilStill();
            }
            const platform::desktop::Screenshot shot = window.screenshot();
            EXPECT_TRUE(showsText(shot, screen::AlertMessage)) << "a message says why";
            EXPECT_FALSE(showsText(shot, screen::OutlineRows)) << "no outline is shown";
            // What a user might type next, and Add Item.
            window.type("xyz");
            window.key("Return ctrl+n");
            window.type("abc");
            clickBelowTheRows(program);
            EXPECT_EQ(program.document("Attachment.txt"), c.bytes);
        }
    }
}

}  // namespace
}  // namespace app
