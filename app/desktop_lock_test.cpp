// The lock holds, for both kinds of lock: the program's own passcode and, on a
// device with biometrics, the lock component (its prompts cancelled, so the
// code is asked for). What arrives from outside the window (a URL, a text file
// opened with the program, a desktop action, an alarm's "Check") waits behind
// the lock and acts once the right code is typed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"
#include "platform/testing/desktop/notification_service_stand_in.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::Screenshot;

constexpr const char* Code = "1357";
constexpr const char* Errands = "Errands:\n\t- not yet paid rent\n\t- Call Ann or Bob\n\t- buy milk\n";

// Whether the window is filled with a lock's background (a window shown only in part is not).
bool showsLock(const Screenshot& shot, std::uint32_t colour) {
    const auto spot = screen::LockBackground;
    return shot.width > spot.x && shot.height > spot.y && shot.distance(spot.x, spot.y, colour) <= 6;
}

struct LockKind {
    const char* name;
    // How the program is started on the device, and how its user sets the lock's code.
    std::function<std::vector<std::string>(ProgramOnDesktop&)> arguments;
    std::function<void(ProgramOnDesktop&)> setCode;
    std::uint32_t colour;
    screen::Area codeDigits;
    bool biometric;
};

void PrintTo(const LockKind& kind, std::ostream* out) { *out << kind.name; }

std::vector<std::string> biometricDevice(ProgramOnDesktop& program) {
    const std::string profile = program.session().folder() + "/touch-id.json";
    std::ofstream(profile) << R"({"preset": "desktop", "biometry": "touchID", "biometryEvaluable": true})";
    return {"--device-file", profile, "--biometry-answer", "cancel"};
}

const LockKind kinds[] = {
    {"OwnPasscode", [](ProgramOnDesktop&) { return std::vector<std::string>{}; },
     [](ProgramOnDesktop& p) { testing::setPasscode(p, Code); }, screen::PasscodeScreenColour,
     screen::PasscodeBoxes, false},
    {"BiometricDevice", biometricDevice, [](ProgramOnDesktop& p) { testing::setBiometricLockCode(p, Code); },
     screen::LockCodeScreenColour, screen::LockCodeCharacters, true},
};

class DesktopLock : public ::testing::TestWithParam<LockKind> {
protected:
    bool lockShown(const Screenshot& shot) const { return showsLock(shot, GetParam().colour); }
    void start() { program.start(GetParam().arguments(program)); }
    // The lock's code set; the program then runs again, locked.
    void startLocked() {
        start();
        GetParam().setCode(program);
        program.window().close();
        ASSERT_EQ(program.waitForExit(), 0) << program.process().output();
        start();
        ASSERT_TRUE(program.window().waitForScreen([&](const Screenshot& shot) { return lockShown(shot); }))
            << "the program started unlocked";
    }

    // Whether both show the same digits: none once a wrong code is cleared.
    bool sameDigits(const Screenshot& a, const Screenshot& b) const {
        const screen::Area& area = GetParam().codeDigits;
        if (a.width != b.width || a.height != b.height || a.width < area.x + area.width) return false;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                if (a.at(x, y) != b.at(x, y)) return false;
        return true;
    }

    ProgramOnDesktop program;
};

// A document in Documents or a folder of it, not counting the inbox, where a file handed over waits.
bool documentNamed(const ProgramOnDesktop& program, const std::string& prefix) {
    for (auto it = fs::recursive_directory_iterator(program.documents()); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it->path().filename() == "Inbox") it.disable_recursion_pending();
        else if (it->is_regular_file() && it->path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

std::string listing(const ProgramOnDesktop& program) {
    std::string names = "Documents holds:";
    for (const auto& entry : fs::recursive_directory_iterator(program.documents()))
        names += " \"" + fs::relative(entry.path(), program.documents()).string() + "\"";
    return names + "\n";
}

bool folderNamed(const ProgramOnDesktop& program, const std::string& name) {
    return fs::is_directory(fs::path(program.documents()) / name);
}

bool showsText(const Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

TEST_P(DesktopLock, AURLAFileAndADesktopActionWaitBehindTheLockUntilTheRightCode) {
    startLocked();
    const fs::path notes = fs::path(program.session().folder()) / "Notes.txt";
    std::ofstream(notes) << "- from the file manager\n";
    EXPECT_EQ(program.runAgain({"--activity", "new-folder"}), 0);
    EXPECT_EQ(program.runAgain({"--open-url", "rellumo://new"}), 0);
    EXPECT_EQ(program.runAgain({"--open-url", notes.string()}), 0);
    EXPECT_FALSE(platform::desktop::eventually(
        [&] {
            return folderNamed(program, "Untitled Folder") || documentNamed(program, "Untitled") ||
                   documentNamed(program, "Notes");
        },
        3))
        << "an action went past the lock";
    EXPECT_TRUE(lockShown(program.window().screenshot())) << "the lock went away";
    EXPECT_EQ(program.window().title().find("Hello"), std::string::npos) << "the title shows the document behind the lock";

    // A wrong code opens nothing and empties the digits; the right one runs both.
    auto& window = program.window();
    window.waitUntilStill();
    const Screenshot empty = window.screenshot();
    window.type("2468");
    EXPECT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return sameDigits(shot, empty); }))
        << "the wrong code stayed in the boxes";
    EXPECT_FALSE(documentNamed(program, "Untitled"));
    window.type(Code);
    EXPECT_TRUE(platform::desktop::eventually(
        [&] {
            return folderNamed(program, "Untitled Folder") && documentNamed(program, "Untitled") &&
                   documentNamed(program, "Notes");
        },
        30))
        << listing(program) << program.process().output();
    // The file came last, so its document is the one shown.
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.window().title().starts_with("Notes"); }, 10))
        << program.window().title();
}

// Minimised, the window locks; the alarm that falls due meanwhile goes to the desktop, and its Check
// brings back the window still locked, which shows the item only after the code.
TEST_P(DesktopLock, AnAlarmsCheckWaitsBehindTheLockUntilTheRightCode) {
    platform::desktop::NotificationServiceStandIn service(program.session());
    program.putDocument("Errands.txt", Errands);
    start();
    GetParam().setCode(program);
    testing::useNotificationsForAlarms(program, GetParam().biometric);
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    const auto due = testing::typeAlarmOnRow(program, 1);
    program.window().minimize();
    const double wait = std::chrono::duration<double>(due - std::chrono::system_clock::now()).count() + 30;
    ASSERT_TRUE(service.waitForNotifications(1, wait)) << program.process().output();

    service.invokeAction(service.notifications().front().id, "check");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    auto& window = program.window();
    ASSERT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return lockShown(shot); }))
        << "the Check opened the document past the lock";
    window.type(Code);
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) {
        return showsText(shot, screen::outlineRowArea(1)) && !showsText(shot, screen::outlineRowArea(2));
    })) << "after the code, the document is not filtered to the item";
}

INSTANTIATE_TEST_SUITE_P(EachLock, DesktopLock, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<LockKind>& info) { return std::string(info.param.name); });

// The lock component's screen stays the one lock however often the locked window is minimised:
// one right code opens the program.
TEST(DesktopBiometricLock, MinimisingTheLockedWindowAgainKeepsOneLock) {
    ProgramOnDesktop program;
    const std::vector<std::string> device = biometricDevice(program);
    program.start(device);
    testing::setBiometricLockCode(program, Code);
    auto& window = program.window();
    auto lockShown = [](const Screenshot& shot) { return showsLock(shot, screen::LockCodeScreenColour); };
    for (int minimise = 0; minimise < 2; ++minimise) {
        window.minimize();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        window.restore();
        ASSERT_TRUE(window.waitForScreen(lockShown)) << "not locked after minimise " << minimise + 1;
        window.waitUntilStill();
    }
    window.type(Code);
    EXPECT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return shot.width > 0 && !lockShown(shot); }, 10))
        << "a second lock stayed under the first";
    window.waitUntilStill();
    EXPECT_FALSE(lockShown(window.screenshot()));
}

}  // namespace
}  // namespace app
