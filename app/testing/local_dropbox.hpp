#pragma once
// Dropbox as a user links it, for program tests: an account on the local
// server, the user's browser (which approves the sign-in page and follows
// its redirect back to the program) and the settings' link button.

#include <filesystem>
#include <map>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"

namespace app::testing {

// An account on the local server, serving `folder`/served; `documents`
// (name: bytes) are in the folder the program links ("/rellumo").
class LocalDropboxAccount {
public:
    LocalDropboxAccount(const std::string& folder, const std::map<std::string, std::string>& documents);
    ~LocalDropboxAccount();
    LocalDropboxAccount(const LocalDropboxAccount&) = delete;
    LocalDropboxAccount& operator=(const LocalDropboxAccount&) = delete;

    std::string baseUrl() const { return server_.baseUrl(); }
    // The linked folder on the server's disk.
    std::filesystem::path linked() const { return served_ / "rellumo"; }
    // The server itself: its faults and tokens, as the service may behave.
    tools::DropboxServer& server() { return server_; }

    // Starts the program with the server's address and the browser, and links it from the settings.
    void startAndLink(ProgramOnDesktop& program);

private:
    std::filesystem::path served_;
    tools::DropboxServer server_;
};

// PATH for the program with the user's browser first: the desktop opens pages with it.
std::string browserOnPath(const std::string& folder);
// The user's browser itself, given an address by hand: it approves the sign-in and follows the redirect; whether it got an answer.
bool openInBrowser(const std::string& address);
// Settings -> Dropbox -> "Link to Dropbox Account", from the document browser.
void linkThroughSettings(ProgramOnDesktop& program);

}  // namespace app::testing
