// Menus, selection and alerts with the mouse and the keys: a right click or
// the Menu key opens a row's menu (or, in a row being typed in, its text's),
// drawn as the desktop's own, whose entries act; the program's own menus show
// all their rows in a window grown beyond its start size; tag names show while
// a tag is typed and the typing goes on;
// Shift-click and Ctrl-click select rows for the next command; alerts close
// by a click on OK and by Return, and they and the settings sheet hold the
// document's keys and clicks while they show; the print panel closes after Print.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::waitFor;

// Sorts first in the folder list; its rows: 0 the project, 1 and 2 its tasks.
constexpr const char* Errands = "Errands:\n\t- Post the letter @due\n\t- Buy milk\n";

// Whether text (dark pixels) is drawn in the area.
bool showsText(const Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

class DesktopMenus : public ::testing::Test {
protected:
    void openDocument(const std::string& bytes) {
        program.putDocument("Errands.txt", bytes);
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);
    }

    platform::desktop::DesktopWindow& window() { return program.window(); }

    // Whether the screen over the window comes to show text in `area` (or, with `shows` false,
    // none), menus over it included.
    bool screenComesTo(const screen::Area& area, bool shows = true) { return screenComesTo(window(), area, shows); }
    static bool screenComesTo(const platform::desktop::DesktopWindow& over, const screen::Area& area, bool shows = true) {
        return platform::desktop::eventually([&] {
            const Screenshot shot = over.screenshotAsShown();
            return !shot.empty() && showsText(shot, area) == shows;
        });
    }

    std::string errandsOnceItIs(const std::string& expected) {
        return waitFor([&] { return program.document("Errands.txt"); },
                       [&](const std::string& bytes) { return bytes == expected; });
    }

    void click(screen::Spot spot, const std::string& modifiers = {}) {
        window().click(spot.x, spot.y, 1, modifiers);
        window().waitUntilStill();
    }

    ProgramOnDesktop program;
};

// Under the caret at the end of the last row: where tag names show, over the empty rows.
constexpr screen::Area NamesUnderRow2{screen::outlineRowArea(3).x, screen::outlineRowArea(3).y,
                                      screen::outlineRowArea(3).width, 40};

// Right of the text of the last row, so that the menu opens over empty rows.
constexpr screen::Spot BesideBuyMilk{700, screen::OutlineFirstRowY + screen::OutlineRowHeight * 2};

TEST_F(DesktopMenus, ARightClickOnARowShowsItsMenuWhichEscapeOrAClickOutsideClosesAndWhoseEntryActs) {
    openDocument(Errands);
    const screen::Area entries = screen::contextMenuEntries(BesideBuyMilk);
    ASSERT_TRUE(screenComesTo(entries, false)) << "nothing drawn there before";
    window().click(BesideBuyMilk.x, BesideBuyMilk.y, 3);
    ASSERT_TRUE(screenComesTo(entries)) << "the menu's entries";
    window().key("Escape");
    EXPECT_TRUE(screenComesTo(entries, false)) << "Escape closes it";

    window().click(BesideBuyMilk.x, BesideBuyMilk.y, 3);
    ASSERT_TRUE(screenComesTo(entries));
    click(screen::outlineRow(12));
    EXPECT_TRUE(screenComesTo(entries, false)) << "a click outside closes it";
    EXPECT_EQ(program.document("Errands.txt"), Errands);

    window().click(BesideBuyMilk.x, BesideBuyMilk.y, 3);
    ASSERT_TRUE(screenComesTo(entries));
    click(screen::contextMenuEntry(BesideBuyMilk, 0));   // "Cut"
    const std::string cut = "Errands:\n\t- Post the letter @due\n";
    EXPECT_EQ(errandsOnceItIs(cut), cut);
}

TEST_F(DesktopMenus, TheMenuKeyOpensTheSelectedRowsMenuWhoseEntriesTakeTheArrowsAndReturnUndoIncluded) {
    openDocument(Errands);
    click(screen::outlineRow(2));
    window().key("Menu");
    window().waitUntilStill();
    window().key("Down Return");   // "Cut"
    const std::string cut = "Errands:\n\t- Post the letter @due\n";
    ASSERT_EQ(errandsOnceItIs(cut), cut);
    click(screen::outlineRow(1));
    window().key("Menu");
    window().waitUntilStill();
    window().key("Up Return");   // the last entry: "Undo Cut"
    EXPECT_EQ(errandsOnceItIs(Errands), Errands);
}

TEST_F(DesktopMenus, ARightClickInARowBeingTypedInOffersCutCopyAndPasteOfItsTextAndTheTypingGoesOn) {
    openDocument(Errands);
    window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    window().waitUntilStill();
    window().key("shift+Home");   // "Buy milk"
    const screen::Spot onText = screen::outlineRow(2, screen::OutlineTextX + 20);
    window().click(onText.x, onText.y, 3);
    ASSERT_TRUE(screenComesTo(screen::contextMenuEntries(onText)));
    click(screen::contextMenuEntry(onText, 0));   // "Cut"
    window().type("Buy bread");
    window().key("Escape");
    const std::string typed = "Errands:\n\t- Post the letter @due\n\t- Buy bread\n";
    EXPECT_EQ(errandsOnceItIs(typed), typed);
}

TEST_F(DesktopMenus, ShiftClickSelectsARangeAndCtrlClickTogglesRowsForTheNextCommand) {
    openDocument("Errands:\n\t- Post the letter\n\t- Buy milk\n\t- Call Ann\n");
    click(screen::outlineRow(1));
    click(screen::outlineRow(3), "ctrl");
    window().key("ctrl+d");
    const std::string toggled = "Errands:\n\t- Post the letter @done\n\t- Buy milk\n\t- Call Ann @done\n";
    ASSERT_EQ(errandsOnceItIs(toggled), toggled);
    click(screen::outlineRow(3), "ctrl");   // out of the selection again
    click(screen::outlineRow(2), "ctrl");
    window().key("ctrl+d");
    const std::string swapped = "Errands:\n\t- Post the letter\n\t- Buy milk @done\n\t- Call Ann @done\n";
    ASSERT_EQ(errandsOnceItIs(swapped), swapped);

    click(screen::outlineRow(0));
    click(screen::outlineRow(2), "shift");
    window().key("ctrl+d");
    const std::string range = "Errands: @done\n\t- Post the letter @done\n\t- Buy milk\n\t- Call Ann @done\n";
    EXPECT_EQ(errandsOnceItIs(range), range);
}

// Grown by the window manager, the window still gives the tool bar's menus room for every row
// above their buttons at its new foot.
TEST_F(DesktopMenus, TheToolBarsMenusShowAllTheirRowsInAGrownWindow) {
    namespace grown = screen::grown;
    openDocument(Errands);
    ASSERT_TRUE(window().resize(grown::Width, grown::Height));
    window().waitUntilStill();
    click(screen::outlineRow(1));
    click(grown::ActionsButton);
    EXPECT_TRUE(screenComesTo(grown::ActionsFirstRow)) << "\"Focus In\"";
    EXPECT_TRUE(screenComesTo(grown::ActionsLastRow)) << "\"Delete\"";
    window().key("Escape");
    ASSERT_TRUE(screenComesTo(grown::ActionsLastRow, false)) << "the menu is gone";

    window().key("ctrl+4");
    const screen::Area row = grown::SavedSearchesRow;
    EXPECT_TRUE(platform::desktop::eventually([&] {
        return window().screenshotAsShown().contains(row.x, row.y, row.width, row.height, grown::DisabledRowColour);
    })) << "the saved searches menu's row";
}

TEST_F(DesktopMenus, TagNamesShowWhileATagIsTypedTheTypingGoesOnAndTheChosenNameCompletesTheWord) {
    openDocument(Errands);
    window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    window().waitUntilStill();
    const screen::Area names = NamesUnderRow2;
    window().type(" @d");
    ASSERT_TRUE(screenComesTo(names)) << "\"due\" and \"done\"";
    window().type("u");   // still typed into the row
    // The names of the longer word come a moment after its last key.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(screenComesTo(names)) << "\"due\"";
    window().key("Down Return");
    window().type("today");
    window().key("Escape");
    const std::string completed = "Errands:\n\t- Post the letter @due\n\t- Buy milk @due today\n";
    EXPECT_EQ(errandsOnceItIs(completed), completed);
    EXPECT_TRUE(screenComesTo(names, false)) << "no names left over";
}

// A document opened in a second window by the document browser's row menu, then another in the
// first: the second window's row offers its own document's tags, not those opened last.
TEST_F(DesktopMenus, TagNamesInASecondWindowAreItsOwnDocumentsTags) {
    program.putDocument("Errands.txt", Errands);
    program.putDocument("Garden.txt", "Garden:\n\t- Water the roses @weekly\n\t- Mow\n");
    program.start();
    program.openDocumentsFolder();
    const screen::Spot garden = screen::browserRow(1);
    window().click(garden.x, garden.y, 3);
    window().waitUntilStill();
    click(screen::contextMenuEntry(garden, 0));   // "Open in a New Window"
    std::optional<platform::desktop::DesktopWindow> second;
    ASSERT_TRUE(platform::desktop::eventually([&] {
        for (const std::string& id : platform::desktop::DesktopWindow::all(program.session(), program.process().pid()))
            if (id != window().id()) second.emplace(program.session(), id);
        return second.has_value();
    })) << "a second window";
    program.openDocumentRow(0);   // Errands, in the first window, after Garden
    second->waitUntilStill();

    // "@we" is only Garden's.
    second->doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    second->waitUntilStill();
    second->type(" @we");
    ASSERT_TRUE(screenComesTo(*second, NamesUnderRow2)) << "\"weekly\"";
    second->key("Down Return");
    second->type("soon");
    second->key("Escape");
    const std::string garden2 = "Garden:\n\t- Water the roses @weekly\n\t- Mow @weekly soon\n";
    EXPECT_EQ(waitFor([&] { return program.document("Garden.txt"); }, [&](const std::string& b) { return b == garden2; }),
              garden2);
}

TEST_F(DesktopMenus, TheStatisticsAlertClosesByAClickOnOKAndByReturn) {
    openDocument(Errands);
    click(screen::outlineRow(1));
    const Screenshot plain = window().screenshot();
    for (const char* closes : {"click", "Return"}) {
        SCOPED_TRACE(closes);
        window().key("ctrl+9");
        ASSERT_TRUE(screenComesTo(screen::StatisticsAlertMessage));
        if (std::string(closes) == "click")
            click(screen::StatisticsAlertOK);
        else
            window().key("Return");
        EXPECT_TRUE(window().waitForScreen([&](const Screenshot& shot) { return shot == plain; })) << "the alert is gone";
    }
}

TEST_F(DesktopMenus, AnAlertThatADocumentCannotBeOpenedClosesByAClickOnOKAndByReturn) {
    program.putDocument("Attachment.txt", "\x81\x8D\x8F\x90\x9D");   // no encoding reads it as text
    program.start();
    program.openDocumentsFolder();
    for (const char* closes : {"click", "Return"}) {
        SCOPED_TRACE(closes);
        // From the document browser first, then from the folder list.
        if (std::string(closes) == "click")
            program.openDocumentRow(0);
        else
            click(screen::folderRow(0));
        ASSERT_TRUE(screenComesTo(screen::AlertMessage)) << "a message says why";
        if (std::string(closes) == "click")
            click(screen::DocumentErrorAlertOK);
        else
            window().key("Return");
        EXPECT_TRUE(screenComesTo(screen::AlertMessage, false)) << "the alert is gone";
    }
}

TEST_F(DesktopMenus, ThePrintPanelClosesAfterPrint) {
    openDocument(Errands);
    click(screen::outlineRow(1));
    window().key("ctrl+p");
    ASSERT_TRUE(screenComesTo(screen::PrintPanelPages)) << "the panel shows its pages";
    click(screen::PrintPanelPrint);
    // Without lp the file dialog asks where the pages go: cancelled, nothing is saved.
    if (auto dialog = platform::desktop::DesktopWindow::find(program.session(), program.process().pid(), "Save As", 5))
        dialog->key("Escape");
    EXPECT_TRUE(screenComesTo(screen::PrintPanelPages, false)) << "the panel is gone";
}

// While the alert shows, the document's keys do nothing behind it; once Return has closed it they act.
TEST_F(DesktopMenus, TheDocumentsKeysWaitWhileTheStatisticsAlertShows) {
    openDocument(Errands);
    click(screen::outlineRow(1));
    window().key("ctrl+9");
    ASSERT_TRUE(screenComesTo(screen::StatisticsAlertMessage));
    window().key("ctrl+p");
    window().key("BackSpace");
    window().waitUntilStill();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Screenshot shot = window().screenshotAsShown();
    EXPECT_TRUE(showsText(shot, screen::StatisticsAlertMessage)) << "the alert stays";
    EXPECT_FALSE(showsText(shot, screen::PrintPanelPages)) << "no print panel over the alert";
    EXPECT_TRUE(showsText(shot, screen::outlineRowArea(2))) << "no row was deleted";

    window().key("Return");
    ASSERT_TRUE(screenComesTo(screen::StatisticsAlertMessage, false)) << "the alert is gone";
    EXPECT_FALSE(showsText(window().screenshotAsShown(), screen::PrintPanelPages)) << "none behind it either";
    window().key("ctrl+p");
    EXPECT_TRUE(screenComesTo(screen::PrintPanelPages)) << "the key acts again";
    window().key("Escape");
    ASSERT_TRUE(screenComesTo(screen::PrintPanelPages, false));
    window().key("BackSpace");
    EXPECT_EQ(errandsOnceItIs("Errands:\n\t- Buy milk\n"), "Errands:\n\t- Buy milk\n")
        << "only the row selected when the alert had gone is deleted";
}

// A click beside the alert, on another row behind it, neither selects that row nor closes the alert.
TEST_F(DesktopMenus, AClickBesideTheStatisticsAlertReachesNothingBehindIt) {
    openDocument(Errands);
    click(screen::outlineRow(1));
    window().key("ctrl+9");
    ASSERT_TRUE(screenComesTo(screen::StatisticsAlertMessage));
    click(screen::outlineRow(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(showsText(window().screenshotAsShown(), screen::StatisticsAlertMessage)) << "the alert stays";

    window().key("Return");
    ASSERT_TRUE(screenComesTo(screen::StatisticsAlertMessage, false)) << "the alert is gone";
    window().key("BackSpace");
    EXPECT_EQ(errandsOnceItIs("Errands:\n\t- Buy milk\n"), "Errands:\n\t- Buy milk\n")
        << "the row selected before the alert is deleted, not the one clicked behind it";
}

// The settings sheet's "Dropbox" row, over the document's empty rows.
constexpr screen::Area SettingsDropboxRowText{290, 220, 110, 16};

// The settings sheet over a document takes the keys: Backspace there deletes no row behind it, and
// Escape closes it.
TEST_F(DesktopMenus, TheDocumentsKeysWaitWhileTheSettingsSheetShows) {
    openDocument(Errands);
    click(screen::outlineRow(1));
    window().key("ctrl+shift+s");
    ASSERT_TRUE(screenComesTo(SettingsDropboxRowText)) << "the sheet shows";
    window().waitUntilStill();
    window().key("BackSpace");
    window().waitUntilStill();
    // Escape closes it as its Done button does.
    window().key("Escape");
    ASSERT_TRUE(screenComesTo(SettingsDropboxRowText, false)) << "the sheet is gone";
    const Screenshot shot = window().screenshot();
    EXPECT_TRUE(showsText(shot, screen::outlineRowArea(1)) && showsText(shot, screen::outlineRowArea(2)))
        << "both tasks are still there";
    window().key("BackSpace");
    EXPECT_EQ(errandsOnceItIs("Errands:\n\t- Buy milk\n"), "Errands:\n\t- Buy milk\n") << "the key acts again";
}

}  // namespace
}  // namespace app
