#pragma once
// Signs the process's Dropbox client in to a local DropboxServer as a user
// would: the authorize page opens in an approving browser, which follows the
// redirect back to the client's loopback listener. For the tests of the client
// and of the sync.

#include <optional>
#include <string>
#include <vector>

#include "platform/services/dropbox/dropbox_client.hpp"
#include "tools/dropbox-server/approving_browser.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"

namespace tools {

class LocalSignIn {
public:
    LocalSignIn(const DropboxServer& server, std::string keychainService);
    LocalSignIn(const LocalSignIn&) = delete;
    LocalSignIn& operator=(const LocalSignIn&) = delete;

    // The client's settings against the running server: the test app key, the
    // server's address, the browser and the redirect wired as above.
    platform::DropboxConfig config();
    // Signs in the client set up with config(), running the main loop until the
    // sign-in ends; true when it linked.
    [[nodiscard]] bool link(double timeout = 30);
    // Opens a page in the approving browser, while the main loop counts it as
    // outside work.
    void browse(const std::string& url);
    // Waits for every page the browser opened.
    void waitForBrowser() { browser_.waitForAll(); }

    // What the browser was asked to open, and the redirects delivered, in order.
    std::vector<std::string> opened, redirects;

private:
    const DropboxServer& server_;
    std::string keychainService_;
    std::optional<bool> linked_;
    ApprovingBrowser browser_;
};

}  // namespace tools
