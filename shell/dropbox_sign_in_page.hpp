#pragma once
// The start of the Dropbox sign-in: its page opens where the application
// opens addresses, the desktop's browser. Where no program opens it, the
// settings hear of it with the page's address, so that the user can open it
// by hand and the sign-in still comes back to the app.

#include <string>
#include <string_view>

namespace shell {

// Posted (object null) when the sign-in page did not open; the user info's DropboxSignInPageKey holds its address.
inline constexpr std::string_view DropboxSignInPageNotOpenedNotification = "DropboxSignInPageNotOpenedNotification";
inline constexpr std::string_view DropboxSignInPageKey = "DropboxSignInPageKey";

// Opens `page` through the application's opener and, where it did not open, posts the notification.
void openDropboxSignInPage(const std::string& page);

}  // namespace shell
