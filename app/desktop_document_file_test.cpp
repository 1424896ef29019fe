// The open document's file as a user meets it: saved onto itself from the
// share sheet, kept in an 8-bit Windows encoding, deleted by another program,
// and moved to a conflicted copy that the next start shows again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

const std::string Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

void clickAt(DesktopWindow& window, const screen::Spot& spot) {
    window.click(spot.x, spot.y);
    window.waitUntilStill();
}

// Ends editing as a user does: a click on the empty outline below the rows.
void clickBelowTheRows(ProgramOnDesktop& program) {
    const auto below = screen::outlineRow(20);
    program.window().click(below.x, below.y);
    program.window().waitUntilStill();
}

void openErrands(ProgramOnDesktop& program, const std::string& bytes) {
    program.putDocument("Errands.txt", bytes);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
}

// The title's "Open In...", the share sheet's "Save As...", and `target` typed into the file dialog;
// the dialog's question whether to replace the file there is answered yes.
void saveAsFromTheShareSheet(ProgramOnDesktop& program, const std::string& target) {
    clickAt(program.window(), screen::DocumentTitle);
    clickAt(program.window(), screen::titleMenuRow(2));
    clickAt(program.window(), screen::ShareSheetSaveAs);
    auto dialog = DesktopWindow::find(program.session(), program.process().pid(), "Save As", 10);
    ASSERT_TRUE(dialog) << "no file dialog asked where the copy goes";
    dialog->waitUntilStill();
    dialog->key("ctrl+a");
    dialog->type(target);
    dialog->key("Return");
    dialog->waitUntilStill();
    dialog->key("alt+y");
    program.window().waitUntilStill();
}

TEST(DesktopDocumentFile, SavingTheDocumentOntoItselfFromTheShareSheetKeepsIt) {
    struct Case {
        const char* name;
        bool throughALink;
    } cases[] = {{"its own path", false}, {"its path through a link to Documents", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        openErrands(program, Errands);
        const std::string home = program.session().environment().at("HOME");
        std::string folder = program.documents();
        if (c.throughALink) {
            folder = home + "/Linked Documents";
            std::filesystem::create_directory_symlink(program.documents(), folder);
        }
        saveAsFromTheShareSheet(program, folder + "/Errands.txt");
        EXPECT_TRUE(eventually([&] { return !DesktopWindow::find(program.session(), program.process().pid(), "Save As", 0); }, 5));
        EXPECT_EQ(program.document("Errands.txt"), Errands);
        program.window().close();
        EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
        EXPECT_EQ(program.document("Errands.txt"), Errands);
    }
}

// "Preis 5€ – “gut”" in Windows-1252: shown with its characters, typed into and
// written back in that encoding; a character it has no byte for makes the file
// UTF-8 with the same characters, and the window says so.
TEST(DesktopDocumentFile, AWindows1252DocumentKeepsItsCharactersAndItsEncoding) {
    const std::string windows = "Preis 5\x80 \x96 \x93gut\x94\n";
    ProgramOnDesktop program;
    // A Croatian keyboard has a key of its own for the "ć" typed below (one no layout has is easily lost).
    program.session().run({"setxkbmap", "-layout", "hr"});
    openErrands(program, windows);
    auto& window = program.window();
    window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    window.waitUntilStill();
    window.type(" ok");
    window.waitUntilStill();
    clickBelowTheRows(program);
    EXPECT_EQ(program.document("Errands.txt"), "Preis 5\x80 \x96 \x93gut\x94 ok\n");

    window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    window.waitUntilStill();
    window.type(" \u0107");
    window.waitUntilStill();
    clickBelowTheRows(program);
    EXPECT_EQ(program.document("Errands.txt"), "Preis 5\u20AC \u2013 \u201Cgut\u201D ok \u0107\n");
    window.click(screen::AlertFirstButton.x, screen::AlertFirstButton.y);
    window.close();
    EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
    EXPECT_EQ(program.document("Errands.txt"), "Preis 5\u20AC \u2013 \u201Cgut\u201D ok \u0107\n");
}

// Deleted by another program with nothing unsaved, the document leaves its
// pane; the keys that follow write no file.
TEST(DesktopDocumentFile, ADocumentDeletedOutsideClosesAndIsNotWrittenAgain) {
    ProgramOnDesktop program;
    openErrands(program, Errands);
    auto& window = program.window();
    const auto row = screen::outlineRow(1);
    window.click(row.x, row.y);
    window.waitUntilStill();
    ASSERT_EQ(window.title(), "Errands \u2014 Rellumo");
    std::filesystem::remove(program.documents() + "/Errands.txt");
    EXPECT_TRUE(eventually([&] { return window.title() != "Errands \u2014 Rellumo"; }, 10)) << window.title();
    window.key("Down");
    window.key("Down");
    window.type("x");
    window.waitUntilStill();
    EXPECT_FALSE(std::filesystem::exists(program.documents() + "/Errands.txt"));
    window.close();
    EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
    EXPECT_FALSE(std::filesystem::exists(program.documents() + "/Errands.txt"));
}

// The file changed on disk in the line being typed in: the window goes on
// with a conflicted copy, and the next start shows that copy again.
TEST(DesktopDocumentFile, AConflictedCopyThatTookOverTheWindowIsShownAtTheNextStart) {
    ProgramOnDesktop program;
    openErrands(program, Errands);
    auto& window = program.window();
    window.doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    window.waitUntilStill();
    window.type(" and eggs");
    program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n\t- Buy oat milk\n");
    clickBelowTheRows(program);
    ASSERT_TRUE(eventually([&] { return window.title().find("conflicted copy") != std::string::npos; }, 10))
        << window.title();
    const std::string shown = window.title();
    window.close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();

    program.start();
    EXPECT_TRUE(eventually([&] { return program.window().title() == shown; })) << program.window().title();
}

}  // namespace
}  // namespace app
