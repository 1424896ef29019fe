/*
 * Asks the application to open the page and reports failure through one closure, shared by the two
 * ways to fail: an address that does not parse, and an opener that answers no. Success is silent.
 */
#include "shell/dropbox_sign_in_page.hpp"

#include <optional>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/value.hpp"
#include "platform/ui/application.hpp"
#include "support/logger.hpp"

namespace shell {

void openDropboxSignInPage(const std::string& page) {
    // The address is captured by value because the opener may answer after the caller's string is
    // gone.
    auto notOpened = [page] {
        RELLUMO_LOG(LogLevelWarn, u"No program opened the Dropbox sign-in page");
        platform::NotificationCenter::defaultCenter().post(
            DropboxSignInPageNotOpenedNotification, nullptr,
            platform::Dict{{std::string(DropboxSignInPageKey), platform::Value(platform::u16(page))}});
    };
    std::optional<platform::Url> url = platform::Url::parse(page);
    if (!url) return notOpened();
    platform::Application::shared().open(*url, [notOpened](bool opened) {
        if (!opened) notOpened();
    });
}

}  // namespace shell
