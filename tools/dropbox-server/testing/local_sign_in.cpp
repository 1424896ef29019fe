#include "tools/dropbox-server/testing/local_sign_in.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.hpp"

namespace tools {

LocalSignIn::LocalSignIn(const DropboxServer& server, std::string keychainService)
    : server_(server), keychainService_(std::move(keychainService)) {}

platform::DropboxConfig LocalSignIn::config() {
    platform::DropboxConfig config;
    config.appKey = "test-app-key";
    config.apiBase = config.contentBase = config.oauthBase = server_.baseUrl();
    config.keychainService = keychainService_;
    config.openURL = [this](const std::string& url) { browse(url); };
    config.deliverRedirect = [this](const std::string& url) {
        redirects.push_back(url);
        EXPECT_TRUE(platform::DropboxClient::shared()->handleRedirect(url, [this](bool linked) { linked_ = linked; }));
    };
    return config;
}

bool LocalSignIn::link(double timeout) {
    linked_.reset();
    if (!platform::DropboxClient::shared()->startLink().ok()) return false;
    if (!platform::RunLoop::main().runUntil([&] { return linked_.has_value(); }, timeout)) return false;
    return *linked_;
}

void LocalSignIn::browse(const std::string& url) {
    opened.push_back(url);
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.beginExternalWork();
    browser_.open(server_.baseUrl(), url, [&loop] { loop.endExternalWork(); });
}

}  // namespace tools
