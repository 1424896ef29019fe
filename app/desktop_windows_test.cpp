// What the program's windows show of themselves: the title names the shown
// document or folder, the last document comes back at the next start, the
// title bar's buttons are drawn, and on a tablet with its on-screen keyboard
// the extra key row sits above the keyboard and types, at the foot of a window
// grown past the tablet's screen too. The help shown as a
// page covers the settings it was opened from. A single document open in two
// windows shows in each what is typed into the other, and its file gets both.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;

constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";
constexpr std::uint32_t Ink = 0x000000;

TEST(DesktopWindows, TheTitleNamesWhatTheWindowShows) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    EXPECT_EQ(program.window().title(), "Browse \u2014 Rellumo");
    program.openDocumentsFolder();
    EXPECT_EQ(program.window().title(), "Rellumo \u2014 Rellumo");
    program.openDocumentRow(0);
    EXPECT_EQ(program.window().title(), "Errands \u2014 Rellumo");
}

TEST(DesktopWindows, TheNextStartReopensTheLastDocument) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();

    program.start();
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.window().title() == "Errands \u2014 Rellumo"; }))
        << program.window().title();
}

TEST(DesktopWindows, TheAddTaskButtonIsDrawn) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    const auto button = screen::AddTaskButton;
    EXPECT_TRUE(program.window().waitForScreen(
        [&](const auto& shot) { return shot.contains(button.x - 12, button.y - 12, 24, 24, Ink, 60); }));
}

TEST(DesktopWindows, TheHelpViewedAsAPageCoversTheSettingsBehindIt) {
    ProgramOnDesktop program;
    program.start();
    auto& window = program.window();
    for (const screen::Spot spot : {screen::SettingsButton, screen::SettingsHelpRow}) {
        window.click(spot.x, spot.y);
        window.waitUntilStill();
    }
    const screen::Area close = screen::SettingsCloseTitle;
    auto showsClose = [&](const platform::desktop::Screenshot& shot, int tolerance) {
        return shot.contains(close.x, close.y, close.width, close.height, screen::BarButtonColour, tolerance);
    };
    ASSERT_TRUE(showsClose(window.screenshot(), 24)) << "the help screen's bar is not where the test looks";
    window.click(screen::HelpViewAsAPage.x, screen::HelpViewAsAPage.y);
    // Dimmed behind a page that lets it through, the blue is still blue.
    EXPECT_TRUE(window.waitForScreen([&](const auto& shot) { return !shot.empty() && !showsClose(shot, 80); }))
        << "the settings show through the help page";
}

// The date picker is a popover: its edge and shadow set it apart from the document around it.
TEST(DesktopWindows, APopoverStandsOutFromTheDocument) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    auto& window = program.window();
    const auto beside = screen::BesideDatePicker;
    const std::uint32_t paper = window.screenshot().at(beside.x, beside.y);
    window.click(screen::outlineRow(1).x, screen::outlineRow(1).y);
    window.click(screen::ActionsButton.x, screen::ActionsButton.y);
    window.waitUntilStill();
    window.click(screen::ActionsDatePicker.x, screen::ActionsDatePicker.y);
    window.waitUntilStill();
    const auto shot = window.screenshot();
    EXPECT_GT(shot.distance(beside.x, beside.y, paper & 0xffffff), 12) << "nothing sets the popover apart";
}

// A tablet on its own screen size, whose keyboard is on the screen.
// Some pixel of the row around `y` differs between the two pictures.
bool rowChanged(const platform::desktop::Screenshot& before, const platform::desktop::Screenshot& after, double y) {
    for (int row = static_cast<int>(y) - 10; row < y + 10; ++row)
        for (int x = 0; x < after.width; ++x)
            if (before.at(x, row) != after.at(x, row)) return true;
    return false;
}

TEST(DesktopWindows, TheExtraKeyRowShowsAboveTheKeyboardAndTypes) {
    ProgramOnDesktop program(1600, 1300);
    program.putDocument("Errands.txt", Errands);
    program.start({"--device", "ipad-14"});
    auto& window = program.window();
    window.click(screen::tablet::DocumentsRow.x, screen::tablet::DocumentsRow.y);
    window.waitUntilStill();
    window.click(screen::tablet::browserRow(0).x, screen::tablet::browserRow(0).y);
    window.waitUntilStill();
    const auto row = screen::tablet::outlineRow(1);
    const auto strip = screen::tablet::ExtraKeyRow;
    auto stripShown = [&](const platform::desktop::Screenshot& shot) {
        return shot.contains(strip.x, strip.y, 200, 4, screen::tablet::ExtraKeyRowColour, 8);
    };
    EXPECT_FALSE(stripShown(window.screenshot()));

    window.doubleClick(row.x, row.y);
    ASSERT_TRUE(window.waitForScreen(stripShown)) << "no extra key row while a row is edited";
    window.waitUntilStill();
    const auto before = window.screenshot();
    const auto key = screen::tablet::ExtraColonKey;
    window.click(key.x, key.y);
    window.waitUntilStill();
    const auto after = window.screenshot();
    EXPECT_TRUE(rowChanged(before, after, row.y)) << "the key typed nothing into the edited row";
}

// The window grown past the tablet's screen: the extra key row follows its
// foot and spans its width, and its keys still type.
TEST(DesktopWindows, TheExtraKeyRowSpansTheFootOfAGrownWindow) {
    ProgramOnDesktop program(1600, 1300);
    program.putDocument("Errands.txt", Errands);
    program.start({"--device", "ipad-14"});
    auto& window = program.window();
    const int grownBy = 56;
    ASSERT_TRUE(window.resize(screen::tablet::Width + 366, screen::tablet::Height + grownBy));
    window.waitUntilStill();
    window.click(screen::tablet::DocumentsRow.x, screen::tablet::DocumentsRow.y);
    window.waitUntilStill();
    window.click(screen::tablet::browserRow(0).x, screen::tablet::browserRow(0).y);
    window.waitUntilStill();
    const auto row = screen::tablet::outlineRow(1);
    // Beyond the tablet's own width, at the grown foot.
    const double stripY = screen::tablet::ExtraKeyRow.y + grownBy;
    auto stripShown = [&](const platform::desktop::Screenshot& shot) {
        return shot.contains(screen::tablet::Width + 100, stripY, 200, 20, screen::tablet::ExtraKeyRowColour, 8);
    };
    window.doubleClick(row.x, row.y);
    ASSERT_TRUE(window.waitForScreen(stripShown)) << "no extra key row across the grown window's foot";
    window.waitUntilStill();
    const auto before = window.screenshot();
    window.click(screen::tablet::ExtraColonKey.x, screen::tablet::ExtraColonKey.y + grownBy);
    window.waitUntilStill();
    const auto after = window.screenshot();
    EXPECT_TRUE(rowChanged(before, after, row.y)) << "the key typed nothing into the edited row";
}

// How far right outline row `row` shows text (dark pixels of its letters; the caret is red), or -1.
int rowTextEnd(const platform::desktop::Screenshot& shot, int row) {
    const int middle = static_cast<int>(screen::outlineRow(row).y);
    for (int x = shot.width - 1; x >= 0; --x)
        for (int y = middle - 8; y < middle + 8; ++y)
            if (shot.distance(x, y, Ink) < 0x60) return x;
    return -1;
}

// A single document from the home folder, opened in a second window by the document browser's row
// menu, which shows it in the first window too; the two set side by side. A row typed in the first
// shows longer in the second once the editing moves on to the next row, with no click on the second;
// the second types on in that next row, which the first shows while it still edits it, and the
// file ends with both edits, the first's end of editing after the second's taking neither away.
TEST(DesktopWindows, ASingleDocumentOpenInTwoWindowsShowsInEachWhatTheOtherTyped) {
    ProgramOnDesktop program(2200, 1000);
    const std::string file = program.session().environment().at("HOME") + "/Errands.txt";
    std::ofstream(file) << Errands;
    program.start();
    auto& first = program.window();
    first.click(screen::browserRow(1).x, screen::browserRow(1).y);   // "Home"
    first.waitUntilStill();
    const screen::Spot errands = screen::browserRow(0);
    first.click(errands.x, errands.y, 3);
    first.waitUntilStill();
    const screen::Spot newWindow = screen::contextMenuEntry(errands, 0);   // "Open in a New Window"
    first.click(newWindow.x, newWindow.y);
    const std::string title = "Errands \u2014 Rellumo";
    std::optional<platform::desktop::DesktopWindow> second;
    ASSERT_TRUE(platform::desktop::eventually([&] {
        for (const std::string& id : platform::desktop::DesktopWindow::all(program.session(), program.process().pid()))
            if (id != first.id() && platform::desktop::DesktopWindow(program.session(), id).title() == title)
                second.emplace(program.session(), id);
        return second.has_value();
    })) << "a second window on the document";
    ASSERT_TRUE(platform::desktop::eventually([&] { return first.title() == title; })) << first.title();
    // The window manager puts the second over the first; side by side neither hides the other's rows.
    ASSERT_TRUE(first.move(0, 30));
    ASSERT_TRUE(second->move(1100, 30));
    first.waitUntilStill();
    second->waitUntilStill();

    const int secondTaskEnd = rowTextEnd(second->screenshot(), 1);
    first.doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    first.waitUntilStill();
    first.type(" today");
    first.doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    EXPECT_TRUE(second->waitForScreen([&](const auto& shot) { return rowTextEnd(shot, 1) > secondTaskEnd + 20; }, 15))
        << "the second window still shows the task as it was";
    first.waitUntilStill();

    const int firstTaskEnd = rowTextEnd(first.screenshot(), 2);
    second->doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    second->waitUntilStill();
    second->type(" and eggs");
    second->key("ctrl+k");
    EXPECT_TRUE(first.waitForScreen([&](const auto& shot) { return rowTextEnd(shot, 2) > firstTaskEnd + 20; }, 15))
        << "the first window still shows the task it edits as it was";
    first.key("ctrl+k");
    first.waitUntilStill();
    const std::string typed = "Errands:\n\t- Post the letter today\n\t- Buy milk and eggs\n";
    EXPECT_EQ(platform::desktop::waitFor([&] { return platform::fileContents(file); },
                                         [&](const std::string& bytes) { return bytes == typed; }, 15),
              typed);
}

}  // namespace
}  // namespace app
