// Typing that changed what the user typed or copied: colons typed into a row
// stay where they were typed, a join of two rows is undone in one step, a
// command with nothing selected leaves no undo step behind, the extra key row
// leaves the clipboard alone, and tag names showing take no key or click away.
// Forward Delete deletes the selected rows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::Screenshot;
using platform::desktop::waitFor;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Sorts first in the folder list; its rows: 0 the project, 1 and 2 its tasks.
constexpr const char* Errands = "Errands:\n\t- Post the letter @due\n\t- Buy milk\n";

class DesktopTypingFixes : public ::testing::Test {
protected:
    explicit DesktopTypingFixes(int screenWidth = 1600, int screenHeight = 1000) : program(screenWidth, screenHeight) {}

    void openErrands(const std::string& bytes = Errands) {
        program.putDocument("Errands.txt", bytes);
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);
    }

    platform::desktop::DesktopWindow& window() { return program.window(); }

    std::string errandsOnceItIs(const std::string& expected) {
        return waitFor([&] { return program.document("Errands.txt"); },
                       [&](const std::string& bytes) { return bytes == expected; });
    }

    void click(screen::Spot spot, const std::string& modifiers = {}) {
        window().click(spot.x, spot.y, 1, modifiers);
        window().waitUntilStill();
    }
    void editAtEnd(int row) {
        window().doubleClick(screen::outlineRowEnd(row).x, screen::outlineRowEnd(row).y);
        window().waitUntilStill();
    }

    ProgramOnDesktop program;
};

TEST_F(DesktopTypingFixes, ColonsTypedIntoARowAreWrittenWhereTheyWereTyped) {
    // Each typed into an empty note of its own, or at the end of a row.
    struct Case {
        int row;
        std::vector<std::string> keys;   // typed one after the other
        std::string written;             // the row's line in the file
    } cases[] = {
        {2, {"Call at 10:30 tomorrow"}, "Call at 10:30 tomorrow"},
        {3, {"see https://example.org/a and mailto:x@y.z"}, "see https://example.org/a and mailto:x@y.z"},
        {4, {"Remember", ":", " the keys"}, "Remember: the keys"},
        {5, {"Note", ":", "z"}, "Note:z"},
        {6, {"Food:"}, "Food:"},
        {1, {" at 10:30"}, "\t- Buy milk at 10:30"},
        {0, {":"}, "Errands:"},
    };
    openErrands("Errands:\n\t- Buy milk\n\n\n\n\n\n");
    std::vector<std::string> lines{"Errands:", "\t- Buy milk", "", "", "", "", ""};
    for (const Case& c : cases) {
        editAtEnd(c.row);
        for (const std::string& keys : c.keys) window().type(keys);
        window().key("Escape");
        window().waitUntilStill();
        lines[c.row] = c.written;
    }
    std::string expected;
    for (const std::string& line : lines) expected += line + "\n";
    EXPECT_EQ(errandsOnceItIs(expected), expected);
}

TEST_F(DesktopTypingFixes, OneUndoTakesBackAJoinOfTwoRows) {
    const std::string before = "Errands:\n\t- Post the letter @due\nBuy milk\n";
    openErrands(before);
    window().doubleClick(screen::outlineRow(2, screen::OutlineTextX + 12).x, screen::outlineRow(2).y);
    window().waitUntilStill();
    window().key("Home BackSpace");
    const std::string joined = "Errands:\n\t- Post the letter @dueBuy milk\n";
    ASSERT_EQ(errandsOnceItIs(joined), joined);
    window().key("ctrl+z");
    window().key("Escape");
    EXPECT_EQ(errandsOnceItIs(before), before);
    // Nothing of the join is left to undo: a second undo takes the document no further back.
    window().key("ctrl+z");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(errandsOnceItIs(before), before);
}

TEST_F(DesktopTypingFixes, CommandsWithNothingSelectedLeaveTheUndoOfTheLastChange) {
    openErrands();
    editAtEnd(2);
    window().type(" and eggs");
    window().key("Escape");
    const std::string typed = "Errands:\n\t- Post the letter @due\n\t- Buy milk and eggs\n";
    ASSERT_EQ(errandsOnceItIs(typed), typed);
    // The edited row stays selected: a Ctrl click takes it out of the selection.
    click(screen::outlineRow(2), "ctrl");
    // Backspace, Delete, Ctrl+D, Ctrl+X, Remove Tags, Change to Task, Change to Note.
    window().key("BackSpace Delete ctrl+d ctrl+x ctrl+shift+alt+k ctrl+shift+t ctrl+shift+n");
    window().waitUntilStill();
    EXPECT_EQ(program.document("Errands.txt"), typed);
    window().key("ctrl+z");
    EXPECT_EQ(errandsOnceItIs(Errands), Errands) << "the undo went to an empty step";
}

TEST_F(DesktopTypingFixes, ForwardDeleteDeletesTheSelectedRows) {
    openErrands();
    click(screen::outlineRow(1));
    click(screen::outlineRow(2), "ctrl");
    window().key("Delete");
    EXPECT_EQ(errandsOnceItIs("Errands:\n"), "Errands:\n");
    window().key("ctrl+z");
    EXPECT_EQ(errandsOnceItIs(Errands), Errands);
}

// Under the caret at the end of the last row: where tag names show, over the empty rows.
constexpr screen::Area NamesUnderRow2{screen::outlineRowArea(3).x, screen::outlineRowArea(3).y,
                                      screen::outlineRowArea(3).width, 40};

bool showsText(const Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

TEST_F(DesktopTypingFixes, AClickOnAnotherRowWhileTagNamesShowActsOnThatRow) {
    openErrands();
    editAtEnd(2);
    window().type(" @");
    ASSERT_TRUE(platform::desktop::eventually([&] { return showsText(window().screenshotAsShown(), NamesUnderRow2); }))
        << "no tag names for the bare \"@\"";
    // The click ends the typing and selects the row, whose command then acts on it.
    click(screen::outlineRow(1));
    window().key("ctrl+d");
    const std::string done = "Errands:\n\t- Post the letter @due @done\n\t- Buy milk @\n";
    EXPECT_EQ(errandsOnceItIs(done), done);
}

// A tablet, whose on-screen keyboard has the extra key row; Errands is opened and its last row edited.
class DesktopExtraKeys : public DesktopTypingFixes {
protected:
    // Room for the tablet's whole window.
    DesktopExtraKeys() : DesktopTypingFixes(1600, 1300) {}

    void editOnTablet(const std::string& bytes) {
        program.putDocument("Errands.txt", bytes);
        program.start({"--device", "ipad-14"});
        click(screen::tablet::DocumentsRow);
        click(screen::tablet::browserRow(0));
        window().doubleClick(screen::tablet::outlineRow(2).x, screen::tablet::outlineRow(2).y);
        const auto strip = screen::tablet::ExtraKeyRow;
        ASSERT_TRUE(window().waitForScreen([&](const Screenshot& shot) {
            return shot.contains(strip.x, strip.y, 200, 4, screen::tablet::ExtraKeyRowColour, 8);
        })) << "no extra key row while a row is edited";
        window().waitUntilStill();
        window().key("End");
    }
    void press(int characterKey) {
        click(screen::tablet::extraCharacterKey(characterKey));
    }
};

TEST_F(DesktopExtraKeys, TheKeysTypeWithoutTouchingWhatTheUserCopied) {
    editOnTablet(Errands);
    // The row's text copied, then the caret at its end.
    window().key("ctrl+a ctrl+c End");
    press(screen::tablet::OpeningParenthesisKey);
    window().key("ctrl+v");
    window().key("Escape");
    const std::string written = "Errands:\n\t- Post the letter @due\n\t- Buy milk(Buy milk\n";
    EXPECT_EQ(errandsOnceItIs(written), written);
}

TEST_F(DesktopExtraKeys, KeysPressedWhileTagNamesShowAreTyped) {
    editOnTablet(Errands);
    window().type(" ");
    press(screen::tablet::AtSignKey);
    // The names for the bare sigil show a moment after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    press(screen::tablet::OpeningParenthesisKey);
    press(screen::tablet::ClosingParenthesisKey);
    window().key("Escape");
    const std::string written = "Errands:\n\t- Post the letter @due\n\t- Buy milk @()\n";
    EXPECT_EQ(errandsOnceItIs(written), written);
}

}  // namespace
}  // namespace app
