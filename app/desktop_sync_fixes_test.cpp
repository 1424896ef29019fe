// Two programs' worth of Dropbox as a user meets it, through the window: a
// folder made while linked takes the name typed, a sign-in the service forgot
// is said once, text typed into a document whose download failed outlives an
// unlink, a folder over a file of a type the sync leaves alone shows as a clash,
// and names match as the service matches them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/testing/local_dropbox.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/desktop_session.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::LocalDropboxAccount;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::Screenshot;

bool alertShown(const Screenshot& shot) {
    const screen::Area& area = screen::AlertMessage;
    return shot.width > area.x + area.width && shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

// Linked, the server's documents brought, the settings closed, and the first document open
// beside the folder list.
void linkAndOpenADocument(ProgramOnDesktop& program, LocalDropboxAccount& account, const std::string& arrived,
                          int row = 0) {
    account.startAndLink(program);
    ASSERT_TRUE(platform::desktop::eventually([&] { return fs::exists(fs::path(program.documents()) / arrived); }, 30))
        << program.process().output();
    auto& window = program.window();
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();
    program.openDocumentsFolder();
    program.openDocumentRow(row);
}

std::string serverFile(const LocalDropboxAccount& account, const std::string& name) {
    std::ifstream in(account.linked() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder reaches the server under "Untitled Folder" while its title is being edited; the
// name typed then renames it here and on the server.
TEST(DesktopSyncFixes, ANewFolderMadeWhileLinkedTakesTheNameTypedHereAndOnTheServer) {
    ProgramOnDesktop program;
    LocalDropboxAccount account(program.session().folder(), {{"From the server.txt", "- written on the server\n"}});
    linkAndOpenADocument(program, account, "From the server.txt");
    auto& window = program.window();
    // Typing in the open document: its save syncs the folder, which makes the new folder on the server.
    window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    window.waitUntilStill();
    window.type(" again");
    window.click(screen::NewFolderButton.x, screen::NewFolderButton.y);
    ASSERT_TRUE(platform::desktop::eventually([&] { return fs::is_directory(account.linked() / "Untitled Folder"); }, 30))
        << program.process().output();
    window.waitUntilStill();
    window.type("Plans");
    window.key("Return");
    window.waitUntilStill();
    EXPECT_FALSE(alertShown(window.screenshot())) << "the rename was refused";
    EXPECT_TRUE(platform::desktop::eventually([&] { return fs::is_directory(fs::path(program.documents()) / "Plans"); }))
        << program.process().output();
    EXPECT_FALSE(fs::exists(fs::path(program.documents()) / "Untitled Folder"));
    EXPECT_TRUE(platform::desktop::eventually(
        [&] { return fs::is_directory(account.linked() / "Plans") && !fs::exists(account.linked() / "Untitled Folder"); },
        30))
        << program.process().output();
}

// The service no longer knows the tokens (the app was unlinked on the web site): the next sync
// says so once, over the window, and the documents stay as they are.
TEST(DesktopSyncFixes, ASignInTheServiceForgotIsToldOnceAndTheDocumentsStay) {
    ProgramOnDesktop program;
    // Short documents, so that only an alert puts text where the alert's message goes.
    LocalDropboxAccount account(program.session().folder(), {{"From the server.txt", "- written on the server\n"},
                                                             {"Second.txt", "- a second one\n"}});
    linkAndOpenADocument(program, account, "Second.txt");
    auto& window = program.window();
    window.waitUntilStill();
    ASSERT_FALSE(alertShown(window.screenshot()));

    account.server().revokeAllTokens();
    account.server().expireAccessTokens();
    // From the server, Hello, Second, Tips & Tricks: opening Second syncs its folder.
    window.click(screen::folderRow(2).x, screen::folderRow(2).y);
    ASSERT_TRUE(window.waitForScreen(alertShown)) << "nothing said that Dropbox is no longer linked\n"
                                                  << program.process().output();
    window.key("Return");
    window.waitUntilStill();
    EXPECT_FALSE(alertShown(window.screenshot()));

    window.click(screen::folderRow(0).x, screen::folderRow(0).y);
    window.waitUntilStill();
    EXPECT_FALSE(window.waitForScreen(alertShown, 3)) << "told a second time";
    EXPECT_EQ(program.document("From the server.txt"), "- written on the server\n");
}

// Every download fails: the document is an empty placeholder. The user types into it, then
// unlinks Dropbox: what was typed stays.
TEST(DesktopSyncFixes, TextTypedIntoADocumentWhoseDownloadFailedOutlivesAnUnlink) {
    ProgramOnDesktop program;
    LocalDropboxAccount account(program.session().folder(), {{"Plan.txt", "- the server's plan\n"}});
    account.server().injectFault("files/download", tools::Fault{tools::Fault::ServerError, 1000, 1, ""});
    account.startAndLink(program);
    const fs::path plan = fs::path(program.documents()) / "Plan.txt";
    ASSERT_TRUE(platform::desktop::eventually(
        [&] { return fs::exists(plan) && account.server().requestCount("files/download") >= 4; }, 30))
        << program.process().output();
    ASSERT_EQ(fs::file_size(plan), 0u);
    auto& window = program.window();
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();

    // Hello, Plan, Tips & Tricks.
    program.openDocumentsFolder();
    program.openDocumentRow(1);
    window.click(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    window.waitUntilStill();
    window.type("- typed here");
    window.key("Escape");
    ASSERT_TRUE(platform::desktop::eventually([&] { return program.document("Plan.txt") == "- typed here\n"; }))
        << program.document("Plan.txt");

    window.click(screen::FolderSettingsButton.x, screen::FolderSettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsDropboxRow.x, screen::SettingsDropboxRow.y);
    window.waitUntilStill();
    window.click(screen::DropboxLinkButton.x, screen::DropboxLinkButton.y);   // "Unlink from Dropbox Account"
    ASSERT_TRUE(window.waitForScreen(alertShown));
    window.key("Return");   // "Unlink"
    window.waitUntilStill();
    // The unlink removes what the server has unchanged, as the synced Hello.
    EXPECT_TRUE(platform::desktop::eventually([&] { return !fs::exists(fs::path(program.documents()) / "Hello.txt"); }))
        << program.process().output();
    EXPECT_EQ(program.document("Plan.txt"), "- typed here\n");
}

// A folder here named like a server picture: neither is made nor uploaded over the other, and
// the folder's row says why, as other clashes of a file and a folder do.
TEST(DesktopSyncFixes, AFolderOverAServerFileOfAnUnlistedTypeShowsAsAClash) {
    ProgramOnDesktop program;
    fs::create_directories(fs::path(program.documents()) / "a.png");
    program.putDocument("a.png/inside.txt", "- inside the folder\n");
    LocalDropboxAccount account(program.session().folder(), {{"a.png", "not really a picture"},
                                                             {"From the server.txt", "- written on the server\n"}});
    // In the browser a.png, then From the server, opened beside the folder list.
    linkAndOpenADocument(program, account, "From the server.txt", 1);
    auto& window = program.window();
    auto namedInRed = [](const Screenshot& shot, int row) {
        const screen::Area name = screen::folderRowName(row);
        return shot.contains(name.x, name.y, name.width, name.height, screen::SyncErrorRowColour, 40);
    };
    EXPECT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return namedInRed(shot, 0); }))
        << program.process().output();
    EXPECT_FALSE(namedInRed(window.screenshot(), 1));
    EXPECT_EQ(serverFile(account, "a.png"), "not really a picture");
    EXPECT_EQ(program.document("a.png/inside.txt"), "- inside the folder\n");
}

// "İdeas" and "ideas" are one name to the service, "İdeas" and "i̇deas" (i and a combining dot) two:
// the sync matches them the same way, so each server document comes down and the one here is kept.
TEST(DesktopSyncFixes, NamesMatchAsTheServiceMatchesThem) {
    const std::string dottedCapital = "\xC4\xB0" "deas.txt";   // İ
    const std::string dottedSmall = "i\xCC\x87" "deas.txt";    // i + U+0307
    ProgramOnDesktop program;
    program.putDocument("ideas.txt", "- written here\n");
    LocalDropboxAccount account(program.session().folder(),
                                {{dottedCapital, "- the capital's\n"}, {dottedSmall, "- the small one's\n"}});
    account.startAndLink(program);
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.document(dottedSmall) == "- the small one's\n"; }, 30))
        << program.process().output();
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.document("ideas.txt") == "- the capital's\n"; }, 30))
        << program.process().output();
    EXPECT_FALSE(fs::exists(fs::path(program.documents()) / dottedCapital)) << "one name taken for two";
    bool keptHere = false;
    for (const auto& entry : fs::directory_iterator(program.documents()))
        if (entry.is_regular_file() && program.document(entry.path().filename().string()) == "- written here\n") keptHere = true;
    EXPECT_TRUE(keptHere) << "the text written here is gone";
    EXPECT_EQ(serverFile(account, dottedCapital), "- the capital's\n");
}

}  // namespace
}  // namespace app
