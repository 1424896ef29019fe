/*
 * Plays the browser's part in a sign-in: an opened page gets its own thread, which loads it,
 * follows a 302 answer and then reports back through the callback.
 */
#include "tools/dropbox-server/approving_browser.hpp"

#include <httplib.h>

namespace tools {

void ApprovingBrowser::open(const std::string& serverBase, const std::string& url, std::function<void()> done) {
    pages_.emplace_back([serverBase, url, done = std::move(done)] {
        httplib::Client site(serverBase);
        auto page = site.Get(url.substr(serverBase.size()).c_str());
        if (page && page->status == 302) {
            const std::string location = page->get_header_value("Location");
            const auto slash = location.find('/', std::string("http://").size());
            httplib::Client app(location.substr(0, slash));
            app.Get(location.substr(slash).c_str());
        }
        done();
    });
}

void ApprovingBrowser::waitForAll() {
    for (auto& page : pages_)
        if (page.joinable()) page.join();
    pages_.clear();
}

}  // namespace tools
