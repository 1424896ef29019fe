#include "app/testing/local_dropbox.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/testing/screen_map.hpp"

namespace app::testing {

namespace fs = std::filesystem;

namespace {

// The browser: it follows the sign-in page's redirect back to the program.
constexpr const char* BrowserCommand = "curl --silent --location --max-time 20 --output /dev/null";

}  // namespace

LocalDropboxAccount::LocalDropboxAccount(const std::string& folder, const std::map<std::string, std::string>& documents)
    : served_(fs::path(folder) / "served") {
    fs::create_directories(linked());
    // Each stream is a temporary, closed at the end of its statement, so the bytes are written
    // before the server starts.
    for (const auto& [name, bytes] : documents) std::ofstream(linked() / name, std::ios::binary) << bytes;
    if (!server_.serveFolder(served_.string()) || !server_.start()) throw std::runtime_error("no local server");
}

LocalDropboxAccount::~LocalDropboxAccount() { server_.stop(); }

void LocalDropboxAccount::startAndLink(ProgramOnDesktop& program) {
    program.start({"--dropbox-api", baseUrl()}, {{"PATH", browserOnPath(program.session().folder())}});
    linkThroughSettings(program);
}

std::string browserOnPath(const std::string& folder) {
    const fs::path bin = fs::path(folder) / "browser-bin";
    fs::create_directories(bin);
    const fs::path opener = bin / "xdg-open";
    // The quoted "$1" keeps an address with & or spaces as one argument; the file is closed before
    // its mode is changed.
    std::ofstream(opener) << "#!/bin/sh\nexec " << BrowserCommand << " \"$1\"\n";
    ::chmod(opener.c_str(), 0755);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

bool openInBrowser(const std::string& address) {
    // The address is the program's own sign-in page: it holds no quote.
    if (address.find('\'') != std::string::npos) return false;
    // Inside single quotes the shell leaves & and ? alone. Without --fail, curl also exits with 0
    // on an HTTP error page, so true means only that an answer came.
    return std::system((std::string(BrowserCommand) + " '" + address + "'").c_str()) == 0;
}

// Returns right after the last click: the sign-in may still be under way, and a caller that needs
// the link must wait for its effect.
void linkThroughSettings(ProgramOnDesktop& program) {
    auto& window = program.window();
    window.click(screen::SettingsButton.x, screen::SettingsButton.y);
    window.waitUntilStill();
    window.click(screen::SettingsDropboxRow.x, screen::SettingsDropboxRow.y);
    window.waitUntilStill();
    window.click(screen::DropboxLinkButton.x, screen::DropboxLinkButton.y);
}

}  // namespace app::testing
