// Dropbox as a user links it: the program started with the local server's
// address, Settings -> Dropbox -> "Link to Dropbox Account", the sign-in page
// in the user's browser, and the server's documents in Documents. On a
// desktop that opens no web page, the page's address goes to the user instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/testing/local_dropbox.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/desktop_session.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::LocalDropboxAccount;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
using platform::desktop::Screenshot;

TEST(DesktopSync, LinkingFromTheSettingsBringsTheServersDocumentsIntoDocuments) {
    ProgramOnDesktop program;
    LocalDropboxAccount account(program.session().folder(), {{"From the server.txt", "- written on the server\n"}});
    account.startAndLink(program);
    EXPECT_TRUE(platform::desktop::eventually(
        [&] { return fs::exists(fs::path(program.documents()) / "From the server.txt") &&
                     program.document("From the server.txt") == "- written on the server\n"; },
        30))
        << program.process().output();
}

bool alertShown(const Screenshot& shot) {
    const screen::Area& area = screen::AlertMessage;
    return shot.width > area.x + area.width && shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

// No program opens web pages here: the alert says so and the address is on the clipboard. The user pastes it
// into a row (to carry it to a browser), the browser opens it, and the link completes.
TEST(DesktopSync, WithNoBrowserTheSignInAddressIsOnTheClipboardAndOpenedByHandItLinks) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n");
    LocalDropboxAccount account(program.session().folder(), {{"From the server.txt", "- written on the server\n"}});
    const fs::path bare = fs::path(program.session().folder()) / "bare-bin";
    fs::create_directories(bare);
    program.start({"--dropbox-api", account.baseUrl()}, {{"PATH", bare.string()}});
    testing::linkThroughSettings(program);
    auto& window = program.window();
    ASSERT_TRUE(window.waitForScreen(alertShown)) << "nothing said that the sign-in page did not open";
    window.key("Return");
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();

    program.openDocumentsFolder();
    program.openDocumentRow(0);
    window.doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    window.waitUntilStill();
    window.key("ctrl+v");
    window.key("Escape");
    const std::regex address("http://127\\.0\\.0\\.1:[0-9]+/oauth2/authorize\\?[^\\s]+");
    std::smatch pasted;
    const std::string written = platform::desktop::waitFor(
        [&] { return program.document("Errands.txt"); },
        [&](const std::string& bytes) { return std::regex_search(bytes, address); });
    ASSERT_TRUE(std::regex_search(written, pasted, address)) << "the clipboard held no sign-in address: " << written;

    ASSERT_TRUE(testing::openInBrowser(pasted.str())) << "the browser got no answer from " << pasted.str();
    EXPECT_TRUE(platform::desktop::eventually(
        [&] { return program.document("From the server.txt") == "- written on the server\n"; }, 30))
        << program.process().output();
}

// The document browser shows Documents while the sync of the link brings a document: its row is
// there once the settings close, without leaving the folder and coming back.
TEST(DesktopSync, TheDocumentBrowsersListShowsWhatTheSyncBrings) {
    ProgramOnDesktop program;
    LocalDropboxAccount account(program.session().folder(), {{"From the server.txt", "- written on the server\n"}});
    program.start({"--dropbox-api", account.baseUrl()}, {{"PATH", testing::browserOnPath(program.session().folder())}});
    program.openDocumentsFolder();
    auto& window = program.window();
    // Hello and Tips & Tricks.
    ASSERT_TRUE(screen::browserRowShowsText(window.screenshot(), 1));
    ASSERT_FALSE(screen::browserRowShowsText(window.screenshot(), 2));

    testing::linkThroughSettings(program);
    ASSERT_TRUE(platform::desktop::eventually(
        [&] { return program.document("From the server.txt") == "- written on the server\n"; }, 30))
        << program.process().output();
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    EXPECT_TRUE(window.waitForScreen([](const Screenshot& shot) { return screen::browserRowShowsText(shot, 2); }))
        << program.process().output();
}

// A document here and a folder of the same name on the server, in Documents itself: the sync
// leaves the name alone, and the document's row says why when the user clicks it.
TEST(DesktopSync, AFileAndAFolderOfOneNameInDocumentsSayWhyOnTheFilesOwnRow) {
    ProgramOnDesktop program;
    program.putDocument("Plans.txt", "- a plan here\n");
    LocalDropboxAccount account(program.session().folder(), {{"From the server.txt", "- written on the server\n"}});
    fs::create_directories(account.linked() / "Plans.txt");
    std::ofstream(account.linked() / "Plans.txt" / "inside.txt") << "- a plan there\n";
    account.startAndLink(program);
    ASSERT_TRUE(platform::desktop::eventually(
        [&] { return program.document("From the server.txt") == "- written on the server\n"; }, 30))
        << program.process().output();
    auto& window = program.window();
    window.waitUntilStill();
    window.click(screen::SettingsDone.x, screen::SettingsDone.y);
    window.waitUntilStill();

    // From the server, Hello, Plans, Tips & Tricks: the first opens the folder list beside it,
    // where Plans is named in red and Hello is not.
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    auto namedInRed = [](const Screenshot& shot, int row) {
        const screen::Area name = screen::folderRowName(row);
        return shot.contains(name.x, name.y, name.width, name.height, screen::SyncErrorRowColour, 40);
    };
    EXPECT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return namedInRed(shot, 2); }));
    EXPECT_FALSE(namedInRed(window.screenshot(), 1));
    ASSERT_FALSE(alertShown(window.screenshot()));
    window.click(screen::folderRow(2).x, screen::folderRow(2).y);
    EXPECT_TRUE(window.waitForScreen(alertShown)) << "nothing said why Plans is not synced";
    EXPECT_TRUE(fs::is_regular_file(fs::path(program.documents()) / "Plans.txt"));
    EXPECT_EQ(program.document("Plans.txt"), "- a plan here\n");
}

}  // namespace
}  // namespace app
