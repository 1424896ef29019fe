// The sign-in page goes to the application's opener; where none opens it, its address reaches the settings.

#include "shell/dropbox_sign_in_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"

namespace shell {
namespace {

// Compared character by character with what the opener received, so it also checks that parsing
// leaves the query unchanged.
constexpr const char* Page = "http://127.0.0.1:8765/oauth2/authorize?client_id=key&state=Qt5O";

class DropboxSignInPageTest : public platform::UiTestContext {
protected:
    DropboxSignInPageTest() {
        // Answers with the value browserOpens has at the time of the call, so a test can switch
        // the outcome between two openings.
        platform::Application::shared().setOpener([this](const platform::Url& url, std::function<void(bool)> done) {
            opened.push_back(url.absoluteString);
            done(browserOpens);
        });
    }

    std::vector<std::string> opened;
    std::vector<std::u16string> told;
    bool browserOpens = true;
    // Declared after `told`, which its callback fills, so the token is destroyed before the
    // vector.
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().observe(
        std::string(DropboxSignInPageNotOpenedNotification), nullptr, [this](const platform::Notification& n) {
            auto page = n.userInfo.find(DropboxSignInPageKey);
            // A missing or non-text address is recorded as empty text: the comparison then fails
            // instead of a null pointer being read.
            told.push_back(page != n.userInfo.end() && page->second.asString() ? *page->second.asString() : u"");
        });
};

TEST_F(DropboxSignInPageTest, ThePageOpensInTheBrowserAndOnlyAPageNoProgramOpenedIsTold) {
    openDropboxSignInPage(Page);
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{Page}));
    EXPECT_TRUE(told.empty());

    browserOpens = false;
    openDropboxSignInPage(Page);
    settle();
    // The failing page reached the opener too, and the single entry in `told` comes from this
    // second attempt.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(told, (std::vector<std::u16string>{platform::u16(Page)}));
}

}  // namespace
}  // namespace shell
