// What a desktop user does to the files of the folder list and to a document's
// output: deleting with a mouse drag, the Delete key or a row's context menu,
// printing without a printer program and exporting, both through the file
// dialog, and sharing with no program to take the document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::desktop::DesktopWindow;
using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

constexpr const char* Errands = "Errands:\n\t- milk\n";

// Some of the row's right end has the button's red (its middle holds the white title).
bool deleteButtonShown(const Screenshot& shot, int row) {
    const screen::Area area = screen::folderRowDeleteButton(row);
    return shot.width > area.x + area.width && shot.contains(area.x, area.y, area.width, area.height, screen::DeleteButtonColour);
}

bool alertShown(const Screenshot& shot) {
    const screen::Area& area = screen::AlertMessage;
    return shot.width > area.x + area.width && shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "Errands", "Hello" and "Tips & Tricks" in the folder list, "Errands" open beside it.
void openErrands(ProgramOnDesktop& program) {
    program.openDocumentsFolder();
    program.openDocumentRow(0);
}

// As on a machine with no other programs (no lp, no dialog or mail programs): an empty PATH, "Errands" open.
void startWithErrandsAndNoOtherPrograms(ProgramOnDesktop& program) {
    program.putDocument("Errands.txt", Errands);
    const fs::path bare = fs::path(program.session().folder()) / "bare-bin";
    fs::create_directories(bare);
    program.start({}, {{"PATH", bare.string()}});
    openErrands(program);
}

TEST(DesktopBrowser, AFolderRowIsDeletedByASlowMouseDragTheDeleteKeyOrItsContextMenu) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    openErrands(program);
    auto& window = program.window();

    // A drag as slow as a mouse's shows the row's Delete button; a click on it deletes the file.
    const screen::Spot hello = screen::folderRow(1);
    window.drag(screen::FolderRowDragFromX, hello.y, screen::FolderRowDragToX, hello.y + 2, 15, 1.5);
    ASSERT_TRUE(window.waitForScreen([](const Screenshot& shot) { return deleteButtonShown(shot, 1); }))
        << "the drag showed no Delete button";
    window.click(screen::FolderRowDeleteX, hello.y);
    EXPECT_TRUE(platform::desktop::eventually([&] { return !fs::exists(program.documents() + "/Hello.txt"); }))
        << program.process().output();
    window.waitUntilStill();

    // A click on the open document's row gives the list the keys: Delete shows the row's button,
    // Esc takes it away and nothing is deleted; Delete and Return delete it.
    const screen::Spot errands = screen::folderRow(0);
    window.click(errands.x, errands.y);
    window.waitUntilStill();
    window.key("Delete");
    ASSERT_TRUE(window.waitForScreen([](const Screenshot& shot) { return deleteButtonShown(shot, 0); }))
        << "Delete showed no Delete button";
    window.key("Escape");
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) { return !deleteButtonShown(shot, 0); }));
    EXPECT_TRUE(fs::exists(program.documents() + "/Errands.txt"));
    window.key("Delete");
    window.waitUntilStill();
    window.key("Return");
    EXPECT_TRUE(platform::desktop::eventually([&] { return !fs::exists(program.documents() + "/Errands.txt"); }))
        << program.process().output();
    // Its row goes once the folder is listed anew, a moment after the file: till then a right
    // click on the first row is one on "Errands", whose menu then deletes nothing.
    const screen::Spot second = screen::folderRow(1);
    ASSERT_TRUE(window.waitForScreen([&](const Screenshot& shot) {
        return !shot.contains(32, static_cast<int>(second.y) - 10, 250, 20, 0x000000, 120);
    })) << "the deleted row stayed";
    window.waitUntilStill();

    // A right click on a row opens its menu, whose Delete deletes it.
    ASSERT_TRUE(fs::exists(program.documents() + "/Tips & Tricks.txt"));
    // Right of the row's name, so that the menu's entry shows over nothing else.
    const screen::Spot tips{200, screen::folderRow(0).y};
    window.click(tips.x, tips.y, 3);
    const screen::Area entries = screen::contextMenuEntries(tips);
    ASSERT_TRUE(platform::desktop::eventually([&] {
        const Screenshot shot = window.screenshotAsShown();
        return !shot.empty() && shot.contains(entries.x, entries.y, entries.width, entries.height, 0x000000, 120);
    })) << "the row's menu did not show";
    const screen::Spot deleteEntry = screen::contextMenuEntry(tips, 0);
    window.click(deleteEntry.x, deleteEntry.y);
    EXPECT_TRUE(platform::desktop::eventually([&] { return !fs::exists(program.documents() + "/Tips & Tricks.txt"); }))
        << "the row's menu deleted nothing";
}

// A user's machine may have no printer program and no dialog programs: the program's own file dialog asks.
// A new folder made while a row is typed into takes the keys for its name: the row keeps its typing.
TEST(DesktopBrowser, ANewFolderMadeWhileARowIsTypedInIsNamedByTheKeysTypedNext) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    openErrands(program);
    DesktopWindow& window = program.window();
    window.doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    window.type(" and eggs");
    window.click(screen::NewFolderButton.x, screen::NewFolderButton.y);
    EXPECT_TRUE(platform::desktop::eventually([&] { return fs::is_directory(program.documents() + "/Untitled Folder"); }))
        << program.process().output();
    window.waitUntilStill();
    window.type("Plans");
    window.key("Return");
    EXPECT_TRUE(platform::desktop::eventually([&] { return fs::is_directory(program.documents() + "/Plans"); }))
        << program.process().output();
    EXPECT_FALSE(fs::exists(program.documents() + "/Untitled Folder"));
    EXPECT_EQ(program.document("Errands.txt"), "Errands:\n\t- milk and eggs\n");
}

TEST(DesktopBrowser, WithoutLpPrintingAndExportAskWhereWithTheFileDialogAndSayWhereTheFileWent) {
    ProgramOnDesktop program;
    startWithErrandsAndNoOtherPrograms(program);
    auto& window = program.window();
    const std::string home = program.session().environment().at("HOME");
    auto saveDialog = [&]() -> std::optional<DesktopWindow> {
        auto dialog = DesktopWindow::find(program.session(), program.process().pid(), "Save As", 10);
        if (dialog) dialog->waitUntilStill();
        return dialog;
    };

    // Print: the dialog offers the document's name, in the home folder (no documents folder is set up).
    window.key("ctrl+p");
    window.waitUntilStill();
    window.click(screen::PrintPanelPrint.x, screen::PrintPanelPrint.y);
    std::optional<DesktopWindow> dialog = saveDialog();
    ASSERT_TRUE(dialog) << "printing asked nowhere: " << program.process().output();
    dialog->key("Return");
    const fs::path pdf = fs::path(home) / "Errands.pdf";
    ASSERT_TRUE(platform::desktop::eventually([&] { return fs::exists(pdf); })) << program.process().output();
    EXPECT_TRUE(platform::desktop::eventually([&] { return bytesOf(pdf).starts_with("%PDF"); }));
    EXPECT_TRUE(window.waitForScreen(alertShown)) << "nobody was told where the pages went";
    window.key("Escape");
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) { return !alertShown(shot); }));

    // Export: a path typed into the dialog gets a copy of the document.
    const fs::path copy = fs::path(program.session().folder()) / "Copy of Errands.txt";
    const screen::Spot exportRow = screen::titleMenuRow(1);
    window.click(screen::DocumentTitle.x, screen::DocumentTitle.y);
    window.waitUntilStill();
    window.click(exportRow.x, exportRow.y);
    dialog = saveDialog();
    ASSERT_TRUE(dialog) << "export asked nowhere";
    dialog->key("ctrl+a");
    dialog->type(copy.string());
    dialog->key("Return");
    ASSERT_TRUE(platform::desktop::eventually([&] { return fs::exists(copy); })) << program.process().output();
    EXPECT_EQ(bytesOf(copy), program.document("Errands.txt"));
    EXPECT_TRUE(window.waitForScreen(alertShown)) << "nobody was told where the copy went";
    window.key("Escape");
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) { return !alertShown(shot); }));

    // Cancelled: nothing is saved and nothing is said.
    window.click(screen::DocumentTitle.x, screen::DocumentTitle.y);
    window.waitUntilStill();
    window.click(exportRow.x, exportRow.y);
    dialog = saveDialog();
    ASSERT_TRUE(dialog);
    dialog->key("Escape");
    window.waitUntilStill();
    EXPECT_FALSE(alertShown(window.screenshot()));
    EXPECT_FALSE(fs::exists(fs::path(home) / "Errands.txt"));
}

// With no program for the document or for mail, the share sheet's Open and Mail say so instead of doing nothing.
// The window grown by the window manager: the document browser's bar, shown
// again as "Home" is browsed, is drawn across the whole new width.
TEST(DesktopBrowser, TheBrowsersBarSpansAGrownWindow) {
    namespace grown = screen::grown;
    ProgramOnDesktop program;
    program.start();
    ASSERT_TRUE(program.window().resize(grown::Width, grown::Height));
    program.window().waitUntilStill();
    program.window().click(screen::browserRow(1).x, screen::browserRow(1).y);   // "Home"
    const screen::Area end = grown::BrowserBarRightEnd;
    EXPECT_TRUE(program.window().waitForScreen([&](const Screenshot& shot) {
        return program.window().title().starts_with("Home") &&
               shot.contains(end.x, end.y, end.width, end.height, grown::BrowserBarColour, 1);
    })) << program.window().title();
}

// The first and last x left of `end` where the line at `y` is drawn on the paper, or {-1, -1}.
std::pair<int, int> drawnSpan(const Screenshot& shot, int y, int end) {
    constexpr std::uint32_t Paper = 0xfcfbfa;
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < end; ++x) {
        if (shot.distance(x, y, Paper) <= 2) continue;
        if (span.first < 0) span.first = x;
        span.second = x;
    }
    return span;
}

// The window grown with the folder pane showing: each folder row's rule is
// drawn again across the grown pane, as far as the pane's title bar divider.
TEST(DesktopBrowser, TheFolderRowsRulesSpanAGrownPane) {
    namespace grown = screen::grown;
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    ASSERT_TRUE(program.window().resize(grown::Width, grown::Height));
    EXPECT_TRUE(program.window().waitForScreen([&](const Screenshot& shot) {
        const auto divider = drawnSpan(shot, grown::FolderPaneDividerY, grown::FolderPaneInnerEnd);
        return divider.first >= 0 && divider == drawnSpan(shot, grown::FolderFirstRuleY, grown::FolderPaneInnerEnd);
    })) << "the first row's rule does not reach the grown pane's ends";
}

TEST(DesktopBrowser, WithoutAProgramToTakeItTheShareSheetsOpenAndMailSaySo) {
    ProgramOnDesktop program;
    startWithErrandsAndNoOtherPrograms(program);
    auto& window = program.window();
    const struct {
        const char* name;
        screen::Spot spot;
    } buttons[] = {{"Open With Another App", screen::ShareSheetOpenWithAnotherApp}, {"Mail", screen::ShareSheetMail}};
    for (const auto& button : buttons) {
        window.key("ctrl+o");
        window.waitUntilStill();
        window.click(button.spot.x, button.spot.y);
        EXPECT_TRUE(window.waitForScreen(alertShown)) << button.name << " did nothing that a user sees";
        window.key("Return");
        EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) { return !alertShown(shot); }));
    }
}

}  // namespace
}  // namespace app
