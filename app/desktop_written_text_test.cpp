// What is written is what the user typed: rows typed and commands chosen
// through the window reach the file with the bytes the user typed.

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
    const auto below = screen::outlineRow(12);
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

}  // namespace
}  // namespace app
