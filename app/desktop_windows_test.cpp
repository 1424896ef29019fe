// What the program's windows show of themselves: the title names the shown
// document or folder, the last document comes back at the next start, the
// title bar's buttons are drawn, and on a tablet with its on-screen keyboard
// the extra key row sits above the keyboard and types. The help shown as a
// page covers the settings it was opened from.

#include <gtest/gtest.h>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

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
    bool rowChanged = false;
    for (int y = static_cast<int>(row.y) - 10; y < row.y + 10 && !rowChanged; ++y)
        for (int x = 0; x < after.width && !rowChanged; ++x) rowChanged = before.at(x, y) != after.at(x, y);
    EXPECT_TRUE(rowChanged) << "the key typed nothing into the edited row";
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
    bool rowChanged = false;
    for (int y = static_cast<int>(row.y) - 10; y < row.y + 10 && !rowChanged; ++y)
        for (int x = 0; x < after.width && !rowChanged; ++x) rowChanged = before.at(x, y) != after.at(x, y);
    EXPECT_TRUE(rowChanged) << "the key typed nothing into the edited row";
}

}  // namespace
}  // namespace app
