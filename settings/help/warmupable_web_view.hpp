#pragma once
// The help pages' web view: the platform's, warmed by loading an empty
// page without base, so that the first real load is quick.

#include <optional>

#include "platform/ui/web_view.hpp"
#include "settings/help/nst_warmupable.hpp"

namespace settings {

class WarmupableWebView final : public platform::WebView, public NSTWarmupable {
public:
    using platform::WebView::WebView;
    void nstWarmup() override { loadHTML(u"", std::nullopt); }
};

}  // namespace settings
