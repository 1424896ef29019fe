// URLs other programs hand to the app on its own scheme.
#include "platform/foundation/url.hpp"
#include "platform/testing/fuzz_target.hpp"
#include "shell/url_action.hpp"

namespace shell {

// A path action names plain files and folders only: nothing it returns climbs out of the root.
RELLUMO_FUZZ_TARGET(url_action, "shell") {
    const std::optional<platform::Url> url = platform::Url::parse(input);
    if (!url) return;
    const UrlAction action = parseUrlAction(*url);
    if (action.kind != UrlAction::Kind::NewAtPath && action.kind != UrlAction::Kind::Open) return;
    for (const std::string& folder : action.folders)
        FUZZ_EXPECT(!folder.empty() && folder != "." && folder != ".." && folder.find('/') == std::string::npos);
    FUZZ_EXPECT(action.fileName != "." && action.fileName != ".." && action.fileName.find('/') == std::string::npos);
}

}  // namespace shell
