// Dropbox as a user links it: the program started with the local server's
// address, Settings -> Dropbox -> "Link to Dropbox Account", the sign-in page
// in the user's browser, and the server's documents in Documents.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "platform/testing/desktop/desktop_session.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// The user's browser, as the desktop opens pages with it: it approves the sign-in page and
// follows its redirect back to the program. PATH for the program, with it first.
std::string browserOnPath(const std::string& folder) {
    const fs::path bin = fs::path(folder) / "browser-bin";
    fs::create_directories(bin);
    const fs::path opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexec curl --silent --location --max-time 20 --output /dev/null \"$1\"\n";
    ::chmod(opener.c_str(), 0755);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

// A Dropbox account on the local server, with a document in the folder the program links ("/rellumo").
struct LocalAccount {
    explicit LocalAccount(const std::string& folder) : served(fs::path(folder) / "served") {
        fs::create_directories(served / "rellumo");
        std::ofstream(served / "rellumo" / "From the server.txt") << "- written on the server\n";
        if (!server.serveFolder(served.string()) || !server.start()) throw std::runtime_error("no local server");
    }
    ~LocalAccount() { server.stop(); }
    fs::path served;
    tools::DropboxServer server;
};

void linkThroughSettings(ProgramOnDesktop& program) {
    auto& window = program.window();
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsDropboxRow.x, screen::SettingsDropboxRow.y);
    window.waitUntilStill();
    window.click(screen::DropboxLinkButton.x, screen::DropboxLinkButton.y);
}

TEST(DesktopSync, LinkingFromTheSettingsBringsTheServersDocumentsIntoDocuments) {
    ProgramOnDesktop program;
    LocalAccount account(program.session().folder());
    program.start({"--dropbox-api", account.server.baseUrl()}, {{"PATH", browserOnPath(program.session().folder())}});
    linkThroughSettings(program);
    EXPECT_TRUE(platform::desktop::eventually(
        [&] { return fs::exists(fs::path(program.documents()) / "From the server.txt") &&
                     program.document("From the server.txt") == "- written on the server\n"; },
        30))
        << program.process().output();
}

}  // namespace
}  // namespace app
