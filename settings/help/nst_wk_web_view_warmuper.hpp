#pragma once
// The app's one pool of warmed web views for the help pages, five ready,
// kept with the platform context for the whole run.
// New web views take the class-wide frame last set.

#include <memory>

#include "platform/geometry/rect.hpp"
#include "settings/help/nst_view_warmuper.hpp"
#include "platform/ui/web_view.hpp"

namespace settings {

class NSTWKWebViewWarmuper : public NSTViewWarmuper {
public:
    static constexpr std::size_t kViewsCount = 5;

    static NSTWKWebViewWarmuper& sharedViewWarmuper();
    static platform::Rect webKitFrame();
    static void setWebKitFrame(platform::Rect frame);

    std::shared_ptr<platform::WebView> dequeueWarmupedWKWebView();

private:
    NSTWKWebViewWarmuper();
};

}  // namespace settings
