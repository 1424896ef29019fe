// Faults a user met: an undo in a row being edited ended its editing; a
// single document, once closed, left its "Done" in the folder browser's
// document pane below system 13, and its outline in the document browser's
// menu; a row reaching under the document pane's bars showed through them
// once the window grew.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::waitFor;

// Sorts first in the document browser; its rows: 0 the project, 1 and 2 its tasks.
constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

TEST(DesktopFixes, TypingAfterAnUndoInARowBeingEditedLandsInThatRow) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    program.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    program.window().waitUntilStill();
    program.window().type(" and eggs");
    program.window().key("ctrl+z");
    program.window().type(" and bread");
    program.window().key("Escape");
    const std::string expected = "Errands:\n\t- Post the letter\n\t- Buy milk and bread\n";
    EXPECT_EQ(waitFor([&] { return program.document("Errands.txt"); }, [&](const std::string& bytes) { return bytes == expected; }),
              expected);
}

void click(DesktopWindow& window, screen::Spot spot, int button = 1) {
    window.click(spot.x, spot.y, button);
    window.waitUntilStill();
}

// Whether text (dark pixels) comes to show in the area, or with `shows` false, none.
bool screenComesTo(const DesktopWindow& window, const screen::Area& area, bool shows = true) {
    return eventually([&] {
        const Screenshot shot = window.screenshotAsShown();
        return !shot.empty() && shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120) == shows;
    });
}

// Errands in the home folder, which the document browser opens as a single document; the
// document browser then shows the home folder's list, Errands its first row.
void openErrandsAlone(ProgramOnDesktop& program, const std::vector<std::string>& arguments) {
    std::ofstream(program.session().environment().at("HOME") + "/Errands.txt") << Errands;
    program.start(arguments);
    program.openDocumentRow(1);   // "Home"
    program.openDocumentRow(0);
}

TEST(DesktopFixes, BelowSystem13AClosedSingleDocumentLeavesNoDoneInTheFolderBrowser) {
    ProgramOnDesktop program;
    openErrandsAlone(program, {"--system-version", "12.4"});
    click(program.window(), screen::single::DoneButton);
    click(program.window(), screen::BrowserBackButton);
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Hello", in the folder browser
    EXPECT_EQ(program.window().title(), "Hello \u2014 Rellumo");
    EXPECT_TRUE(screenComesTo(program.window(), screen::DocumentPaneTitleBarLeft, false))
        << "the document pane's title bar shows a button left of the title";
}

TEST(DesktopFixes, AClosedSingleDocumentsOutlineIsNotInTheDocumentBrowsersMenu) {
    ProgramOnDesktop program;
    openErrandsAlone(program, {});
    program.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    program.window().waitUntilStill();
    program.window().type(" and eggs");
    click(program.window(), screen::single::DoneButton);

    const screen::Spot errands = screen::browserRow(0);
    program.window().click(errands.x, errands.y, 3);
    ASSERT_TRUE(screenComesTo(program.window(), screen::contextMenuEntryName(errands, 0))) << "the row's menu";
    EXPECT_TRUE(screenComesTo(program.window(), screen::contextMenuEntryName(errands, 1), false))
        << "more than the browser's own \"Open in a New Window\"";
    click(program.window(), screen::contextMenuEntry(errands, 0));
    EXPECT_TRUE(eventually([&] { return DesktopWindow::all(program.session(), program.process().pid()).size() == 2; }))
        << "its entry opened no new window";
    EXPECT_EQ(platform::fileContents(program.session().environment().at("HOME") + "/Errands.txt"),
              "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n");
}

// A task far taller than the window, selected, so that its tint shows wherever the row is drawn;
// only the tint itself matches, not the grey edges of the bars' letters.
TEST(DesktopFixes, ARowUnderTheBarsStaysHiddenByThemOnceTheWindowGrows) {
    namespace grown = screen::grown;
    constexpr int kTintTolerance = 6;
    std::string tall = "- ";
    for (int word = 0; word < 900; ++word) tall += word % 7 == 0 ? "lambda " : "rho ";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {{"a window per scene", {}}, {"one window below system 13", {"--system-version", "12.4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.putDocument("A tall row.txt", tall + "\n");
        program.start(c.arguments);
        program.openDocumentsFolder();
        program.openDocumentRow(0);
        click(program.window(), screen::outlineRow(0));
        ASSERT_TRUE(program.window().resize(grown::Width, grown::Height));
        program.window().waitUntilStill();
        // Scrolled down, the row lies under the title bar too.
        for (int notch = 0; notch < 3; ++notch) click(program.window(), screen::outlineRow(8), 5);
        const Screenshot shot = program.window().screenshot();
        ASSERT_TRUE(shot.contains(screen::OutlineRows.x, screen::OutlineRows.y, screen::OutlineRows.width,
                                  screen::OutlineRows.height, screen::SelectedRowColour, kTintTolerance))
            << "the row is selected";
        for (const screen::Area& bar : {grown::DocumentPaneTitleBar, grown::DocumentPaneToolBar})
            EXPECT_FALSE(shot.contains(bar.x, bar.y, bar.width, bar.height, screen::SelectedRowColour, kTintTolerance))
                << "the row shows through the bar at y " << bar.y;
    }
}

}  // namespace
}  // namespace app
