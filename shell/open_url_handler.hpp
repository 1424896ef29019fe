#pragma once
// One rule set for every URL the app is handed, tried in this order: the
// snippet app's callback, a file to import (file_import.hpp), the Dropbox
// sign-in's return (dropbox_sign_in_return.hpp), and the app's own actions
// (url_action.hpp), which turn the window to the folder browser first,
// closing a single document's editor shown there.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/url.hpp"
#include "shell/receiving_window.hpp"

namespace syncing {
class SyncCoordinator;
}

namespace shell {

class DocumentBrowserProvider;

// The snippet app sends its snippets back on this scheme, to this client.
inline constexpr std::string_view SnippetCallbackScheme = "rellumo-get-snippets-xc";
inline constexpr std::u16string_view SnippetClientName = u"Rellumo";

struct OpenURLServices {
    std::string localRoot;
    std::u16string defaultExtension;
    std::weak_ptr<syncing::SyncCoordinator> sync;
    DocumentBrowserProvider* documentBrowser = nullptr;   // shows imported files
};

// True when the URL was handled.
bool handleOpenURL(const platform::Url& url, ReceivingWindow& target, const OpenURLServices& services);

}  // namespace shell
