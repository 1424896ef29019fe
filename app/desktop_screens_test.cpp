// Screens and menus a user met stuck or dead: "Done" on a single document
// reached through the folder screen's files-browser button, the title menu
// of a second document, the tool bar's menus in a single document's window,
// a tags menu long-pressed before another document opened, and the
// Documents title after the lock let a held URL through.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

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

}  // namespace
}  // namespace app
