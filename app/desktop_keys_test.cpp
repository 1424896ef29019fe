// The keyboard in an open document: the outline takes the keys once a
// document opens and after a click, rows and fields know the desktop's
// editing keys, Escape ends editing and closes what floats over the window,
// Undo and Redo reach the document, and the search field can be focused again.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::waitFor;

// Sorts first in the folder list; its rows: 0 the project, 1 and 2 its tasks.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

class DesktopKeys : public ::testing::Test {
protected:
    void openErrands() {
        program.putDocument("Errands.txt", Errands);
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);
    }

    platform::desktop::DesktopWindow& window() { return program.window(); }

    // The file's bytes once they equal `expected`, or as they are after a wait.
    std::string errandsOnceItIs(const std::string& expected) {
        return waitFor([&] { return program.document("Errands.txt"); },
                       [&](const std::string& bytes) { return bytes == expected; });
    }
    std::string errandsOnceItHas(const std::string& part) {
        return waitFor([&] { return program.document("Errands.txt"); },
                       [&](const std::string& bytes) { return bytes.find(part) != std::string::npos; });
    }

    // Double-clicks a row's text a few letters in, which edits it with the caret there.
    void editRowMidWord(int row) {
        const auto spot = screen::outlineRow(row, screen::OutlineTextX + 12);
        window().doubleClick(spot.x, spot.y);
        window().waitUntilStill();
    }

    ProgramOnDesktop program;
};

TEST_F(DesktopKeys, TheKeysActInTheOutlineOnceADocumentOpensAndAStrayKeyChangesNothing) {
    openErrands();
    window().waitUntilStill();
    const platform::desktop::Screenshot opened = window().screenshot();
    window().type("q");   // no rename of the folder's title, no refusal of it
    window().waitUntilStill();
    EXPECT_TRUE(window().screenshot() == opened);

    window().key("Down Down ctrl+Down");   // select "Post the letter", move it down
    const std::string moved = "Errands:\n\t- Buy milk\n\t- Post the letter\n";
    EXPECT_EQ(errandsOnceItIs(moved), moved);
}

// An indent that leaves the task's children its siblings, and its undo: the outline shows each line once.
TEST_F(DesktopKeys, AnIndentAndItsUndoShowEachLineOnce) {
    const std::string lines = "Errands:\n\t- Call Bob\n\t\tA note about Bob\n\t\t- Sub task one\n";
    program.putDocument("Errands.txt", lines);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    window().click(screen::outlineRow(1).x, screen::outlineRow(1).y);
    window().key("Right");
    EXPECT_EQ(errandsOnceItHas("\t\t- Call Bob"), "Errands:\n\t\t- Call Bob\n\t\tA note about Bob\n\t\t- Sub task one\n");
    window().key("ctrl+z");
    EXPECT_EQ(errandsOnceItIs(lines), lines);
    window().waitUntilStill();
    const platform::desktop::Screenshot shot = window().screenshot();
    EXPECT_TRUE(screen::rowShowsText(shot, 3));
    EXPECT_FALSE(screen::rowShowsText(shot, 4)) << "a line shown twice";
}

TEST_F(DesktopKeys, AClickOnARowGivesTheKeysToTheOutline) {
    openErrands();
    // The search field takes the keys first, so that only the click can bring them back.
    window().key("ctrl+f");
    window().waitUntilStill();
    window().click(screen::outlineRow(1).x, screen::outlineRow(1).y);
    window().waitUntilStill();
    window().key("ctrl+d");
    EXPECT_NE(errandsOnceItHas("Post the letter @done").find("\t- Post the letter @done"), std::string::npos);
}

TEST_F(DesktopKeys, HomeEndAndDeleteEditARowAndEscapeEndsTheEditing) {
    openErrands();
    editRowMidWord(1);
    window().key("End");
    window().type(" soon");
    window().key("Home Delete");
    window().type("p");
    window().key("Escape");
    EXPECT_EQ(errandsOnceItIs("Errands:\n\t- post the letter soon\n\t- Buy milk\n"),
              "Errands:\n\t- post the letter soon\n\t- Buy milk\n");
    // The outline has the keys again: a command acts on the row that was edited.
    window().key("ctrl+d");
    EXPECT_NE(errandsOnceItHas("soon @done").find("\t- post the letter soon @done"), std::string::npos);
}

TEST_F(DesktopKeys, UndoAndRedoActOnTheDocument) {
    openErrands();
    window().click(screen::outlineRow(2).x, screen::outlineRow(2).y);
    window().waitUntilStill();
    window().key("Right");   // indent "Buy milk"
    const std::string indented = "Errands:\n\t- Post the letter\n\t\t- Buy milk\n";
    ASSERT_EQ(errandsOnceItIs(indented), indented);
    window().key("ctrl+z");
    EXPECT_EQ(errandsOnceItIs(Errands), Errands);

    editRowMidWord(1);
    window().key("End");
    window().type(" soon");
    window().key("Escape");
    const std::string typed = "Errands:\n\t- Post the letter soon\n\t- Buy milk\n";
    ASSERT_EQ(errandsOnceItIs(typed), typed);
    window().key("ctrl+z");
    EXPECT_EQ(errandsOnceItIs(Errands), Errands);
    window().key("ctrl+shift+z");
    EXPECT_EQ(errandsOnceItIs(typed), typed);
}

TEST_F(DesktopKeys, EscapeClosesAnAlertAndAMenu) {
    openErrands();
    window().click(screen::outlineRow(1).x, screen::outlineRow(1).y);
    window().waitUntilStill();
    const platform::desktop::Screenshot plain = window().screenshot();
    for (const char* opens : {"ctrl+9", "ctrl+1"}) {   // the statistics alert, the projects menu
        SCOPED_TRACE(opens);
        window().key(opens);
        window().waitUntilStill();
        ASSERT_FALSE(window().screenshot() == plain) << "nothing opened";
        window().key("Escape");
        window().waitUntilStill();
        EXPECT_TRUE(window().screenshot() == plain);
    }
}

TEST_F(DesktopKeys, TheSearchFieldTakesTheKeysAgainAfterASavedSearch) {
    openErrands();
    const std::string defaults = program.container() + "/Library/Preferences/com.rellumo.Rellumo.json";
    auto savedSearchesHold = [&](const std::string& text) {
        return waitFor([&] { return platform::fileContents(defaults); },
                       [&](const std::string& bytes) { return bytes.find("\"" + text + "\"") != std::string::npos; })
                   .find("\"" + text + "\"") != std::string::npos;
    };
    window().key("ctrl+f");
    window().type("milk");
    window().key("Return");
    ASSERT_TRUE(savedSearchesHold("milk"));

    window().click(screen::SearchField.x, screen::SearchField.y);
    window().key("End");
    window().type("s");
    window().key("Return");
    EXPECT_TRUE(savedSearchesHold("milks"));

    window().click(screen::SearchClearButton.x, screen::SearchClearButton.y);
    window().type("post");
    window().key("Return");
    EXPECT_TRUE(savedSearchesHold("post"));
}

}  // namespace
}  // namespace app
