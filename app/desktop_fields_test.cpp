// The text fields with the desktop's keys and clicks: the search field takes
// the clipboard and selection keys and offers its text's menu on a right
// click, never handing them to the document behind it; Escape ends a search
// in the folder list and in a document, and gives up a rename of a title; a
// title left as it was renames nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::desktop::Screenshot;
using platform::desktop::waitFor;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Sorts first in the folder list; its rows: 0 the project, 1 the done task, 2 the open one.
constexpr const char* Errands = "Errands:\n\t- Post the letter @done\n\t- Buy milk\n";

// The folder pane's tool bar: its search button, left of "New Folder".
constexpr screen::Spot FolderSearchButton{123, 733};

class DesktopFields : public ::testing::Test {
protected:
    void openErrands() {
        program.putDocument("Errands.txt", Errands);
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);
    }

    platform::desktop::DesktopWindow& window() { return program.window(); }

    void click(screen::Spot spot, int button = 1) {
        window().click(spot.x, spot.y, button);
        window().waitUntilStill();
    }

    // The outline filtered to the open task and its project: the done task's row is gone.
    bool showsOnlyTheOpenTask() {
        return window().waitForScreen([](const Screenshot& shot) {
            return screen::rowShowsText(shot, 1) && !screen::rowShowsText(shot, 2);
        });
    }
    bool showsEveryRow() {
        return window().waitForScreen([](const Screenshot& shot) { return screen::rowShowsText(shot, 2); });
    }

    // What the clipboard holds, as a paste at the end of the open task's row writes it into the file.
    std::string pastedIntoTheOpenTask() {
        window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
        window().waitUntilStill();
        window().type(" ");
        window().key("ctrl+v");
        window().key("Escape");
        return waitFor([&] { return program.document("Errands.txt"); },
                       [&](const std::string& bytes) { return bytes.find("Buy milk ") != std::string::npos; });
    }

    // Renames the open document through its title menu: the title is edited with its text
    // selected, `typed` replaces it, and `ending` ends the editing.
    void retitle(const std::string& typed, const std::string& ending) {
        click(screen::DocumentTitle);
        click(screen::titleMenuRow(0));   // "Rename"
        if (!typed.empty()) window().type(typed);
        window().key(ending);
        window().waitUntilStill();
    }

    ProgramOnDesktop program;
};

TEST_F(DesktopFields, TheSearchFieldTakesTheClipboardAndSelectionKeysAndTheDocumentNone) {
    openErrands();
    click(screen::outlineRow(2));   // a selected row, which a paste meant for the document would follow
    window().key("ctrl+f");
    window().waitUntilStill();
    window().type("@done");
    window().key("ctrl+a");
    window().type("not @done");   // replaces the selected "@done"
    window().key("ctrl+a ctrl+x");
    window().key("ctrl+v Return");
    EXPECT_TRUE(showsOnlyTheOpenTask()) << "Ctrl+V pasted the cut query into the field";

    click(screen::SearchField);
    window().key("ctrl+e");   // End Search: the outline has the keys again
    ASSERT_TRUE(showsEveryRow());
    window().key("ctrl+f");
    window().waitUntilStill();
    window().key("shift+Insert Return");
    EXPECT_TRUE(showsOnlyTheOpenTask()) << "Shift+Insert pasted it too";
    EXPECT_EQ(program.document("Errands.txt"), Errands) << "no key reached the document";

    click(screen::SearchField);
    window().key("ctrl+a ctrl+c ctrl+e");
    ASSERT_TRUE(showsEveryRow());
    EXPECT_EQ(pastedIntoTheOpenTask(), "Errands:\n\t- Post the letter @done\n\t- Buy milk not @done\n")
        << "Ctrl+C put the field's text on the clipboard";
}

TEST_F(DesktopFields, ARightClickInTheSearchFieldOffersItsTextsMenuWhoseEntriesAct) {
    openErrands();
    window().key("ctrl+f");
    window().waitUntilStill();
    window().type("not @done");
    window().key("ctrl+a");
    const screen::Spot onField = screen::SearchField;
    click(onField, 3);
    ASSERT_TRUE(platform::desktop::eventually([&] {
        const screen::Area entries = screen::contextMenuEntries(onField);
        return window().screenshotAsShown().contains(entries.x, entries.y, entries.width, entries.height, 0x000000, 120);
    })) << "no menu";
    click(screen::contextMenuEntry(onField, 0));   // "Cut"
    click(onField, 3);
    click(screen::contextMenuEntry(onField, 0));   // "Paste", the only standard entry of an empty field
    window().key("Return");
    EXPECT_TRUE(showsOnlyTheOpenTask()) << "the cut query pasted back through the menu";
    click(screen::SearchField);
    window().key("ctrl+e");
    ASSERT_TRUE(showsEveryRow());
    EXPECT_EQ(pastedIntoTheOpenTask(), "Errands:\n\t- Post the letter @done\n\t- Buy milk not @done\n")
        << "the menu's Cut put the text on the clipboard";
}

TEST_F(DesktopFields, EscapeEndsTheSearchOfTheFolderListAndOfTheDocument) {
    openErrands();
    window().waitUntilStill();
    const Screenshot before = window().screenshot();
    ASSERT_TRUE(screen::folderRowShowsText(before, 1)) << "Hello under Errands";
    click(FolderSearchButton);
    window().type("Err");
    ASSERT_TRUE(window().waitForScreen([](const Screenshot& shot) {
        return screen::folderRowShowsText(shot, 0) && !screen::folderRowShowsText(shot, 1);
    })) << "the list filtered";
    window().key("Escape");
    EXPECT_TRUE(window().waitForScreen([&](const Screenshot& shot) { return shot == before; }))
        << "the search bar closed and the whole list shows";

    click(screen::outlineRow(2));
    window().key("ctrl+f");
    window().waitUntilStill();
    window().type("not @done");
    window().key("Return");
    ASSERT_TRUE(showsOnlyTheOpenTask());
    click(screen::SearchField);
    window().key("Escape");
    EXPECT_TRUE(showsEveryRow());
    // The outline has the keys again, and the search begun anew holds no query.
    window().key("ctrl+f");
    window().waitUntilStill();
    window().key("Return");
    window().waitUntilStill();
    EXPECT_TRUE(showsEveryRow());
    EXPECT_EQ(program.document("Errands.txt"), Errands);
}

TEST_F(DesktopFields, EscapeInATitleBeingRenamedKeepsTheName) {
    openErrands();
    retitle("Chores", "Escape");
    EXPECT_TRUE(fs::exists(program.documents() + "/Errands.txt"));
    EXPECT_FALSE(fs::exists(program.documents() + "/Chores.txt"));
    retitle("Chores", "Return");
    EXPECT_TRUE(platform::desktop::eventually([&] { return fs::exists(program.documents() + "/Chores.txt"); }))
        << "the same typing ended by Return renames";
    EXPECT_EQ(program.document("Chores.txt"), Errands);
}

// Names the rename rules would change if the title shown for them were taken as typed, each with
// its row in the document browser beside Errands, Hello and Tips & Tricks; the browser leaves out a
// name starting with ".", which the folder list shows first.
TEST(DesktopFieldsTitle, ATitleLeftAsItWasRenamesNothing) {
    struct Case {
        const char* name;
        int browserRow;   // -1: opened from the folder list
    } cases[] = {{"draft~2.txt", 0}, {"readme.txt.txt", 2}, {"a;b.txt", 0}, {".todo.txt", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.putDocument(c.name, "- kept\n");
        program.putDocument("Errands.txt", Errands);
        program.start();
        program.openDocumentsFolder();
        auto& window = program.window();
        program.openDocumentRow(std::max(c.browserRow, 0));
        if (c.browserRow < 0) {
            window.click(screen::folderRow(0).x, screen::folderRow(0).y);
            window.waitUntilStill();
        }
        auto documentNames = [&] {
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(program.documents()))
                if (entry.is_regular_file()) names.insert(entry.path().filename().string());
            return names;
        };
        // Rename Document edits the title with its text selected.
        window.key("ctrl+alt+2");
        window.waitUntilStill();
        window.key("Return");
        window.waitUntilStill();
        EXPECT_EQ(documentNames(), (std::set<std::string>{c.name, "Errands.txt", "Hello.txt", "Tips & Tricks.txt"}));

        // The same keys with a name typed rename the document: they reached its title. Return left
        // the first row in editing; Escape gives the keys back to the outline.
        window.key("Escape");
        window.waitUntilStill();
        window.key("ctrl+alt+2");
        window.waitUntilStill();
        window.type("Renamed");
        window.key("Return");
        EXPECT_TRUE(platform::desktop::eventually([&] { return fs::exists(program.documents() + "/Renamed.txt"); }));
        EXPECT_EQ(program.document("Renamed.txt"), "- kept\n");
    }
}

}  // namespace
}  // namespace app
