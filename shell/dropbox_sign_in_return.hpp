#pragma once
// The end of the Dropbox sign-in, which comes back to the app as a URL (the
// redirect of the authorization page): the Dropbox client takes it and asks
// for the tokens; once linked, the settings hear of it and the sync starts.

#include <memory>
#include <string_view>

#include "platform/foundation/url.hpp"

namespace syncing {
class SyncCoordinator;
}

namespace shell {

// Posted (object null) when the sign-in has linked an account.
inline constexpr std::string_view DropboxLoginSuccessNotification = "DropboxLoginSuccessNotification";

// False when the URL is not the answer of the sign-in in progress. Otherwise
// true, and later, on the main loop: when linked, the notification is posted
// and the coordinator's loginSuccess runs; else its loginFailed.
bool handleDropboxSignInReturn(const platform::Url& url, std::weak_ptr<syncing::SyncCoordinator> coordinator);

}  // namespace shell
