// Dropbox as a user links it: the program started with the local server's
// address, Settings -> Dropbox -> "Link to Dropbox Account", the sign-in page
// in the user's browser, and the server's documents in Documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/testing/local_dropbox.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "platform/testing/desktop/desktop_session.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::LocalDropboxAccount;
using testing::ProgramOnDesktop;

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

}  // namespace
}  // namespace app
