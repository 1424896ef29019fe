// Two programs on one Dropbox account, each on a desktop of its own, both
// showing the same document. One renames it from its title; the other's sync
// brings the rename: that program follows the document to its new name as a
// local rename does, and what is typed there goes into the renamed file. A
// document changed there too after the rename may not be the same one: the
// other program says where it went rather than leave a blank pane.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/local_dropbox.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/desktop_session.hpp"
#include "platform/testing/temporary_files.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using platform::desktop::Screenshot;
using testing::LocalDropboxAccount;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

constexpr const char* Errands = "Errands:\n\t- Post the letter\n\t- Buy milk\n";
constexpr const char* NewName = "Errands for the weekend";

void clickEach(DesktopWindow& window, const std::vector<screen::Spot>& spots) {
    for (const screen::Spot& spot : spots) {
        window.click(spot.x, spot.y);
        window.waitUntilStill();
    }
}

bool alertShown(const Screenshot& shot) {
    const screen::Area& area = screen::AlertMessage;
    return shot.width > area.x + area.width && shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

// The title is drawn wider than "Errands" alone reaches: the long new name.
bool titleShowsTheLongName(const Screenshot& shot) {
    const int left = static_cast<int>(screen::DocumentTitle.x) + 50;
    const int y = static_cast<int>(screen::DocumentTitle.y);
    return shot.contains(left, y - 8, 40, 16, 0x000000, 96);
}

std::string file(const fs::path& folder, const std::string& name) {
    return platform::fileContents((folder / name).string());
}

// Both programs linked, each showing Errands (the first document of Documents).
void bothShowErrands(LocalDropboxAccount& account, ProgramOnDesktop& renamer, ProgramOnDesktop& follower) {
    for (ProgramOnDesktop* program : {&renamer, &follower}) {
        account.startAndLink(*program);
        ASSERT_TRUE(eventually([&] { return program->document("Errands.txt") == Errands; }, 30))
            << program->process().output();
        clickEach(program->window(), {screen::SettingsDone, screen::DocumentsRow, screen::browserRow(0)});
        ASSERT_TRUE(screen::rowShowsText(program->window().screenshot(), 2));
    }
}

// The renamer types the new name into the title, and the server has the document under it.
void renameOnTheServer(LocalDropboxAccount& account, ProgramOnDesktop& renamer) {
    clickEach(renamer.window(), {screen::DocumentTitle, screen::titleMenuRow(0)});
    renamer.window().type(NewName);
    renamer.window().key("Return");
    renamer.window().waitUntilStill();
    ASSERT_TRUE(eventually(
        [&] { return fs::exists(account.linked() / (std::string(NewName) + ".txt")) &&
                     !fs::exists(account.linked() / "Errands.txt"); },
        30))
        << renamer.process().output();
}

TEST(DesktopRemoteRename, TheDocumentFollowsARenameMadeOnAnotherDeviceAndTypingGoesIntoTheRenamedFile) {
    ProgramOnDesktop renamer, follower;
    LocalDropboxAccount account(renamer.session().folder(), {{"Errands.txt", Errands}});
    bothShowErrands(account, renamer, follower);
    ASSERT_FALSE(titleShowsTheLongName(follower.window().screenshot()));
    renameOnTheServer(account, renamer);

    DesktopWindow& window = follower.window();
    clickEach(window, {screen::DocumentTitle, screen::TitleMenuSyncAllNow});
    const std::string renamed = std::string(NewName) + ".txt";
    ASSERT_TRUE(eventually([&] { return follower.document(renamed) == Errands; }, 30)) << follower.process().output();
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) {
        return screen::rowShowsText(shot, 0) && screen::rowShowsText(shot, 2) && titleShowsTheLongName(shot);
    })) << "the pane does not show the document under its new name\n"
        << follower.process().output();
    EXPECT_FALSE(alertShown(window.screenshot()));

    window.doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    window.waitUntilStill();
    window.type(" and eggs");
    window.key("Escape");
    const std::string typed = "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n";
    EXPECT_TRUE(eventually([&] { return follower.document(renamed) == typed; }, 20))
        << follower.document(renamed) << follower.process().output();
    EXPECT_FALSE(fs::exists(fs::path(follower.documents()) / "Errands.txt")) << "the old name came back";
    EXPECT_TRUE(eventually([&] { return file(account.linked(), renamed) == typed; }, 30)) << "not on the server";
    EXPECT_FALSE(fs::exists(account.linked() / "Errands.txt"));
}

TEST(DesktopRemoteRename, ADocumentRenamedAndChangedOnAnotherDeviceIsSaidToHaveMoved) {
    ProgramOnDesktop renamer, follower;
    LocalDropboxAccount account(renamer.session().folder(), {{"Errands.txt", Errands}});
    bothShowErrands(account, renamer, follower);
    renameOnTheServer(account, renamer);
    renamer.window().doubleClick(screen::outlineRowEnd(2).x, screen::outlineRowEnd(2).y);
    renamer.window().waitUntilStill();
    renamer.window().type(" and eggs");
    renamer.window().key("Escape");
    const std::string renamed = std::string(NewName) + ".txt";
    const std::string changed = "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n";
    ASSERT_TRUE(eventually([&] { return file(account.linked(), renamed) == changed; }, 30)) << renamer.process().output();

    DesktopWindow& window = follower.window();
    clickEach(window, {screen::DocumentTitle, screen::TitleMenuSyncAllNow});
    ASSERT_TRUE(eventually([&] { return follower.document(renamed) == changed; }, 30)) << follower.process().output();
    EXPECT_TRUE(window.waitForScreen(alertShown)) << "nothing said where the document went\n" << follower.process().output();
    EXPECT_FALSE(fs::exists(fs::path(follower.documents()) / "Errands.txt"));
}

}  // namespace
}  // namespace app
