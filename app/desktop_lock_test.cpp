// The lock holds: with a passcode set, what arrives from outside the window
// (a URL, a text file opened with the program) waits behind the lock and
// acts once the right code is typed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

constexpr const char* Code = "1357";

// Settings -> Advanced -> "Passcode" on, the code twice, the sheet closed.
void setPasscode(ProgramOnDesktop& program) {
    auto& window = program.window();
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsAdvancedRow.x, screen::SettingsAdvancedRow.y);
    window.waitUntilStill();
    window.click(screen::AdvancedPasscodeSwitch.x, screen::AdvancedPasscodeSwitch.y);
    window.waitUntilStill();
    window.type(Code);
    window.waitUntilStill();
    window.type(Code);
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();
}

bool documentNamed(const ProgramOnDesktop& program, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(program.documents()))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with(prefix)) return true;
    return false;
}

TEST(DesktopLock, AURLAndAFileWaitBehindThePasscodeUntilTheRightCode) {
    ProgramOnDesktop program;
    program.start();
    setPasscode(program);
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();

    // The next start is locked.
    program.start();
    const fs::path notes = fs::path(program.session().folder()) / "Notes.txt";
    std::ofstream(notes) << "- from the file manager\n";
    EXPECT_EQ(program.runAgain({"--open-url", "rellumo://new"}), 0);
    EXPECT_EQ(program.runAgain({"--open-url", notes.string()}), 0);
    EXPECT_FALSE(platform::desktop::eventually(
        [&] { return documentNamed(program, "Untitled") || documentNamed(program, "Notes"); }, 3))
        << "an action went past the lock";
    EXPECT_EQ(program.window().title().find("Hello"), std::string::npos) << "the title shows the document behind the lock";

    // A wrong code opens nothing; the right one runs both.
    program.window().type("2468");
    EXPECT_FALSE(platform::desktop::eventually([&] { return documentNamed(program, "Untitled"); }, 1.5));
    program.window().waitUntilStill();
    program.window().type(Code);
    EXPECT_TRUE(platform::desktop::eventually(
        [&] { return documentNamed(program, "Untitled") && documentNamed(program, "Notes"); }, 30))
        << program.process().output();
    // The file came last, so its document is the one shown.
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.window().title().starts_with("Notes"); }, 10))
        << program.window().title();
}

}  // namespace
}  // namespace app
