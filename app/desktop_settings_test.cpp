// The settings as a desktop user meets them in the settings sheet: its rows
// and footers shown whole at the sheet's width, what a choice does at once,
// and what the program says when an outside page or the mail cannot go out.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::DesktopWindow;
using platform::desktop::Screenshot;

// The settings sheet over the window, 540 points wide in its middle.
constexpr int SheetLeft = 242, SheetRight = 782;
// The root's rows.
constexpr screen::Spot TextExpanderRow{400, 316}, VideosRow{400, 562}, EmailSupportRow{400, 606};
// The snippet screen's switch row, and its second row's note under "Get TextExpander".
constexpr int TextExpanderSwitchY = 184;
constexpr screen::Area NotInstalledNote{257, 231, 180, 12};
// The Dropbox screen's footer under "Link to Dropbox Account": its second line, with the web address.
constexpr screen::Area DropboxFooterSecondLine{257, 318, 300, 14};
constexpr std::uint32_t FooterInk = 0x6e6e6e;
// The advanced screen's fifth row ("Browser Style" on the desktop), and its list's third row ("Dark").
constexpr screen::Spot AdvancedFifthRow{400, 334}, ChoiceListThirdRow{400, 246};
// The passcode timeout's row, and its list's last row ("15 minutes").
constexpr screen::Spot PasscodeTimeoutRow{400, 492}, ChoiceListFourthRow{400, 290};
// The document browser's list, below its bar, in the white style or the dark one.
constexpr screen::Spot BrowserListSpot{600, 400};
constexpr std::uint32_t DarkBrowserColour = 0x1c1c1c;

void openSettings(DesktopWindow& window) {
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
}

void clickAndWait(DesktopWindow& window, screen::Spot spot) {
    window.click(spot.x, spot.y);
    window.waitUntilStill();
}

// Whether a text of `colour` shows in the rectangle.
bool showsInk(const Screenshot& shot, const screen::Area& area, std::uint32_t colour = 0x000000, int tolerance = 120) {
    return shot.width >= area.x + area.width && shot.contains(area.x, area.y, area.width, area.height, colour, tolerance);
}

// The rightmost x on the row's line where a switch's track (off: light grey) shows.
int switchRightEdge(const Screenshot& shot, int y) {
    int right = -1;
    for (int x = SheetLeft; x < std::min(shot.width, SheetRight); ++x)
        if (shot.distance(x, y, 0xe5e5e5) <= 3) right = x;
    return right;
}

bool alertShown(const Screenshot& shot) { return showsInk(shot, screen::AlertMessage); }

// Whether anything but the background (the rectangle's first pixel) is drawn in the rectangle.
bool showsAnything(const Screenshot& shot, const screen::Area& area) {
    if (shot.width < area.x + area.width || shot.height < area.y + area.height) return false;
    const std::uint32_t background = shot.at(area.x, area.y);
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (shot.distance(x, y, background) > 40) return true;
    return false;
}

// An alert's box, which stays light while what it is over is dimmed.
constexpr std::uint32_t AlertBoxColour = 0xf7f7f7;

TEST(DesktopSettings, TheSwitchRowsTheSnippetScreenAndTheDropboxFootersShowWholeInTheSheet) {
    ProgramOnDesktop program;
    program.start();
    DesktopWindow& window = program.window();
    openSettings(window);
    clickAndWait(window, TextExpanderRow);
    const Screenshot snippets = window.screenshot();
    const int right = switchRightEdge(snippets, TextExpanderSwitchY);
    ASSERT_GT(right, SheetLeft) << "no switch on the row";
    EXPECT_LT(right, SheetRight - 4) << "the switch is cut at the sheet's edge";
    EXPECT_TRUE(showsAnything(snippets, NotInstalledNote)) << "nothing says the snippet app is not installed";
    EXPECT_TRUE(showsInk(snippets, screen::SettingsCloseTitle, screen::BarButtonColour, 60)) << "no Close";
    // Its Close closes the whole sheet.
    clickAndWait(window, screen::SettingsDone);
    EXPECT_FALSE(showsInk(window.screenshot(), screen::SettingsCloseTitle, screen::BarButtonColour, 60));

    openSettings(window);
    clickAndWait(window, screen::SettingsDropboxRow);
    EXPECT_TRUE(showsInk(window.screenshot(), DropboxFooterSecondLine, FooterInk, 40))
        << "the footer is cut to its first line";
}

// Where no browser opens a page, an alert over the sheet says so; the support mail's outcome shows
// there too, and an alert ends with its button.
TEST(DesktopSettings, APageNoBrowserOpensAndTheMailWithoutAMailProgramAreSaidOverTheSheet) {
    ProgramOnDesktop program;
    const fs::path bare = fs::path(program.session().folder()) / "bare-bin";
    fs::create_directories(bare);
    program.start({}, {{"PATH", bare.string()}});
    DesktopWindow& window = program.window();
    openSettings(window);
    clickAndWait(window, VideosRow);
    const Screenshot said = window.screenshot();
    ASSERT_TRUE(alertShown(said)) << "nothing said that the page did not open";
    // The alert's box ends with its OK: below it the dimmed sheet shows.
    const int below = static_cast<int>(screen::AlertFirstButton.y) + 60;
    EXPECT_GT(said.distance(512, below, AlertBoxColour), 6) << "an empty band under the alert's button";
    window.key("Return");
    window.waitUntilStill();

    clickAndWait(window, EmailSupportRow);
    EXPECT_TRUE(alertShown(window.screenshot())) << "the mail's outcome is not said where the user looks";
    window.key("Return");
    window.waitUntilStill();
}

// "Browser Style" (the fifth row on the desktop, which offers no "Autocorrection") restyles the open
// browser at once.
TEST(DesktopSettings, BrowserStyleRestylesTheOpenBrowserAtOnce) {
    ProgramOnDesktop program;
    program.start();
    DesktopWindow& window = program.window();
    EXPECT_GT(window.screenshot().distance(BrowserListSpot.x, BrowserListSpot.y, DarkBrowserColour), 40);
    openSettings(window);
    clickAndWait(window, screen::SettingsAdvancedRow);
    clickAndWait(window, AdvancedFifthRow);
    clickAndWait(window, ChoiceListThirdRow);
    clickAndWait(window, screen::SettingsDone);
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) {
        return shot.width > BrowserListSpot.x && shot.distance(BrowserListSpot.x, BrowserListSpot.y, DarkBrowserColour) <= 6;
    })) << "the browser kept its style";
}

// With "15 minutes" chosen, a window minimised and brought back at once is not locked.
TEST(DesktopSettings, APasscodeTimeoutLetsTheWindowBackWithinItUnlocked) {
    ProgramOnDesktop program;
    program.start();
    testing::setPasscode(program, "1357");
    DesktopWindow& window = program.window();
    openSettings(window);
    clickAndWait(window, screen::SettingsAdvancedRow);
    clickAndWait(window, PasscodeTimeoutRow);
    clickAndWait(window, ChoiceListFourthRow);
    clickAndWait(window, screen::SettingsDone);
    window.minimize();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    window.restore();
    window.waitUntilStill();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Screenshot shot = window.screenshot();
    EXPECT_GT(shot.distance(screen::LockBackground.x, screen::LockBackground.y, screen::PasscodeScreenColour), 6)
        << "locked within the timeout";
}

}  // namespace
}  // namespace app
