// Screens and menus a user met stuck or dead: "Done" on a single document
// reached through the folder screen's files-browser button, the title menu
// of a second document, the tool bar's menus in a single document's window,
// a tags menu long-pressed before another document opened, and the
// Documents title after the lock let a held URL through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";

// The folder pane's files-browser button, at the right of its title bar.
constexpr screen::Spot FilesBrowserButton{265, 36};

void click(const DesktopWindow& window, screen::Spot spot, int button = 1) {
    window.click(spot.x, spot.y, button);
    window.waitUntilStill();
}

// The document browser's bar across the window's top.
bool showsDocumentBrowser(const Screenshot& shot) {
    const screen::Area bar{300, 2, 400, 4};
    return shot.width > bar.x + bar.width &&
           shot.contains(bar.x, bar.y, bar.width, bar.height, screen::grown::BrowserBarColour, 1);
}

void putErrandsAtHome(ProgramOnDesktop& program) {
    std::ofstream(program.session().environment().at("HOME") + "/Errands.txt") << Errands;
}

TEST(DesktopScreens, DoneOnADocumentReachedFromTheFolderScreenReturnsToTheDocumentBrowser) {
    ProgramOnDesktop program;
    putErrandsAtHome(program);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Hello", in the folder browser
    DesktopWindow& window = program.window();
    click(window, FilesBrowserButton);
    ASSERT_TRUE(window.waitForScreen(showsDocumentBrowser)) << "the files-browser button showed no document browser";
    program.openDocumentRow(1);   // "Home"
    program.openDocumentRow(0);   // "Errands", alone
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Errands"); })) << window.title();

    click(window, screen::single::DoneButton);
    EXPECT_TRUE(window.waitForScreen(showsDocumentBrowser)) << "Done left the window without the document browser";
    // Its list takes clicks again: the same document opens once more.
    program.openDocumentRow(0);
    EXPECT_TRUE(eventually([&] { return window.title().starts_with("Errands"); })) << window.title();
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) { return !showsDocumentBrowser(shot); }))
        << "the document did not open again";
}

// Whether text (dark pixels) comes to show in the area over the window, or with `shows` false, none.
bool screenComesTo(const DesktopWindow& window, const screen::Area& area, bool shows = true) {
    return eventually([&] {
        const Screenshot shot = window.screenshotAsShown();
        return !shot.empty() && shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120) == shows;
    });
}

// "Statistics" of the title menu shows its alert, whose OK closes it.
void showStatisticsFromTheTitle(const DesktopWindow& window, int statisticsRow) {
    click(window, screen::DocumentTitle);
    click(window, screen::titleMenuRow(statisticsRow));
    ASSERT_TRUE(screenComesTo(window, screen::StatisticsAlertMessage)) << "the title menu's Statistics showed nothing";
    click(window, screen::StatisticsAlertOK);
    ASSERT_TRUE(screenComesTo(window, screen::StatisticsAlertMessage, false)) << "the alert stayed";
}

TEST(DesktopScreens, TheTitleMenuActsForEveryDocumentOpenedInTurn) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.putDocument("Garden.txt", "Garden:\n\t- Water the roses\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Errands"
    DesktopWindow& window = program.window();
    click(window, screen::DocumentTitle);
    click(window, screen::titleMenuRow(0));
    window.type("Chores");
    window.key("Return");
    window.waitUntilStill();
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(program.documents() + "/Chores.txt"); }));
    // Another document from the folder list, then the first again.
    for (int row : {1, 0, 1}) {
        SCOPED_TRACE(row);
        click(window, screen::folderRow(row));
        showStatisticsFromTheTitle(window, 3);
    }
}

TEST(DesktopScreens, TheTitleMenuActsForTheDocumentOpenedAfterTheOpenOneWasDeleted) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.putDocument("Garden.txt", "Garden:\n\t- Water the roses\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Errands"
    DesktopWindow& window = program.window();
    click(window, screen::folderRow(0));
    window.key("Delete");
    window.waitUntilStill();
    window.key("Return");
    ASSERT_TRUE(eventually([&] { return !std::filesystem::exists(program.documents() + "/Errands.txt"); }));
    ASSERT_TRUE(screenComesTo(window, screen::folderRowName(3), false)) << "the deleted row stayed";
    click(window, screen::folderRow(0));   // "Garden"
    showStatisticsFromTheTitle(window, 3);
}

// Errands in the home folder, which the document browser opens as a single document.
void openErrandsAlone(ProgramOnDesktop& program) {
    putErrandsAtHome(program);
    program.start();
    program.openDocumentRow(1);   // "Home"
    program.openDocumentRow(0);
    ASSERT_TRUE(eventually([&] { return program.window().title().starts_with("Errands"); })) << program.window().title();
}

// A single document's tool bar, across the window: its projects, tags and actions buttons.
namespace single_toolbar {
constexpr screen::Spot Projects{66, 733}, Tags{362, 733}, Actions{956, 733};
}

TEST(DesktopScreens, ASingleDocumentsToolBarButtonsAndMenuKeysShowTheirMenus) {
    ProgramOnDesktop program;
    openErrandsAlone(program);
    DesktopWindow& window = program.window();
    click(window, screen::outlineRow(1));
    const Screenshot plain = window.screenshot();
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    auto clicking = [&](screen::Spot spot) { return [&window, spot] { window.click(spot.x, spot.y); }; };
    auto pressing = [&](const char* keys) { return [&window, keys] { window.key(keys); }; };
    const Way ways[] = {
        {"the projects button", clicking(single_toolbar::Projects)},
        {"the tags button", clicking(single_toolbar::Tags)},
        {"the actions button", clicking(single_toolbar::Actions)},
        {"ctrl+1", pressing("ctrl+1")},
        {"ctrl+2", pressing("ctrl+2")},
        {"ctrl+3", pressing("ctrl+3")},
        {"ctrl+4", pressing("ctrl+4")},
        {"ctrl+5", pressing("ctrl+5")},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        EXPECT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return !shot.empty() && shot != plain; }))
            << "no menu showed";
        window.key("Escape");
        ASSERT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return shot == plain; })) << "the menu stayed";
    }
}

// The document pane's tags button, the tags menu it opens (its first tag row), and where the links menu
// that Ctrl+5 opens above that button shows its one link, the rows of a taller menu above it.
constexpr screen::Spot TagsButton{575, 733};
constexpr screen::Spot TagsMenuFirstTag{530, 461};
constexpr screen::Area LinksMenuLink{480, 685, 190, 14};
constexpr screen::Area AboveLinksMenu{480, 420, 190, 200};

TEST(DesktopScreens, CtrlFiveShowsTheLinksMenuAfterALongPressInTheTagsMenuOfAnotherDocument) {
    ProgramOnDesktop program;
    program.putDocument("Alpha.txt", "Alpha:\n\t- one @due(2024-05-17)\n\t- two @done\n");
    program.putDocument("Beta.txt", "Beta:\n\t- see https://example.org/a\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Alpha"
    DesktopWindow& window = program.window();
    click(window, TagsButton);
    ASSERT_TRUE(screenComesTo(window, screen::Area{500, 452, 100, 18})) << "the tags menu did not show";
    // Held still: the opposite query, "not @done".
    window.drag(TagsMenuFirstTag.x, TagsMenuFirstTag.y, TagsMenuFirstTag.x, TagsMenuFirstTag.y, 10, 1.5);
    window.waitUntilStill();
    ASSERT_TRUE(screenComesTo(window, AboveLinksMenu, false)) << "the tags menu stayed";

    click(window, screen::folderRow(1));   // "Beta"
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Beta"); })) << window.title();
    click(window, screen::outlineRow(1));
    ASSERT_TRUE(screenComesTo(window, LinksMenuLink, false));
    window.key("ctrl+5");
    EXPECT_TRUE(screenComesTo(window, LinksMenuLink)) << "no links menu";
    EXPECT_FALSE(screenComesTo(window, AboveLinksMenu)) << "more than the links menu showed";
    window.key("ctrl+5");
    EXPECT_TRUE(screenComesTo(window, LinksMenuLink, false)) << "the second Ctrl+5 left the links menu";
}

// Behind the program's own lock a file handed over waits; once the code is typed it opens beside
// Documents, whose title then takes no key: typing shows no "can't be renamed" alert.
TEST(DesktopScreens, AFileLetThroughByTheLockLeavesTheDocumentsTitleAlone) {
    ProgramOnDesktop program;
    program.start();
    testing::setPasscode(program, "1357");
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();
    program.start();
    DesktopWindow& window = program.window();
    const screen::Spot lock = screen::LockBackground;
    ASSERT_TRUE(window.waitForScreen([&](const Screenshot& shot) {
        return shot.width > lock.x && shot.distance(lock.x, lock.y, screen::PasscodeScreenColour) <= 6;
    })) << "the program started unlocked";
    const std::string notes = program.session().folder() + "/Notes.txt";
    std::ofstream(notes) << "- from the file manager\n";
    EXPECT_EQ(program.runAgain({"--open-url", notes}), 0);
    window.waitUntilStill();
    window.type("1357");
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Notes"); }, 20)) << window.title();
    window.waitUntilStill();

    window.type("x");
    window.waitUntilStill();
    EXPECT_TRUE(screenComesTo(window, screen::AlertMessage, false)) << "a key went to the Documents title";
    EXPECT_EQ(program.document("Notes.txt"), "- from the file manager\n");
}

}  // namespace
}  // namespace app
