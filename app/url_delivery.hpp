#pragma once
// Hands a URL from outside (the --open-url option, another `rellumo
// --open-url`, the Dropbox sign-in's loopback redirect) to the application as
// the system would: from system 13 to the scene of the key window (else the
// first scene), before 13 to the application delegate. A file from outside
// the app's Documents is first copied into Documents' "Inbox" folder, as the
// system does for a file opened with the app, so that it is imported.
// While a lock is shown, the URL waits and is handed on after the right code.

#include <string>

#include "platform/foundation/url.hpp"

namespace app {

// A URL, or an absolute file path taken as a file URL.
void deliverURL(const std::string& text);

// The URL the application is handed for `url`: a file outside Documents
// becomes its copy in the inbox (under a free name), or stays as it is when
// no copy can be made.
platform::Url urlForApplication(const platform::Url& url);

}  // namespace app
