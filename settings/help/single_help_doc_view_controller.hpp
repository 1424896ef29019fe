#pragma once
// The prepared single-page help ("index.html" of the resources) in a web
// view, with a Print button for the page and a Done button that closes it.

#include <optional>

#include "platform/foundation/url.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/web_view.hpp"

namespace settings {

class SingleHelpDocViewController : public platform::UIViewController {
public:
    SingleHelpDocViewController();

    // The resource's file URL; none when it is missing.
    static std::optional<platform::Url> helpURL();

    void loadView() override;
    void printContent();
    void dismissView();
    platform::WebView& webView();
};

}  // namespace settings
