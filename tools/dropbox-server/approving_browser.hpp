#pragma once
// The user's web browser during a sign-in against the local server, for tests:
// it loads the authorize page on a thread of its own (the server approves at
// once) and follows the redirect to the app's loopback listener.

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class ApprovingBrowser {
public:
    ApprovingBrowser() = default;
    ~ApprovingBrowser() { waitForAll(); }
    ApprovingBrowser(const ApprovingBrowser&) = delete;
    ApprovingBrowser& operator=(const ApprovingBrowser&) = delete;

    // Opens `url`, a page of the server at `serverBase`; `done` runs on the
    // browser's thread once the redirect has been followed or has failed.
    void open(const std::string& serverBase, const std::string& url, std::function<void()> done);
    // Waits until every page opened so far has been handled.
    void waitForAll();

private:
    std::vector<std::thread> pages_;
};

}  // namespace tools
