/*
 * The pool and the frame for its views are both kept as extensions of the platform context, each
 * created on first request and found again afterwards.
 */
#include "settings/help/nst_wk_web_view_warmuper.hpp"

#include "platform/foundation/platform_context.hpp"
#include "settings/help/warmupable_web_view.hpp"

namespace settings {

namespace {
// Class-wide, so it is kept with the run's context, as the pool is.
struct SharedWebKitFrame {
    platform::Rect frame;
};

SharedWebKitFrame& sharedWebKitFrame() {
    auto& context = platform::context();
    if (auto* shared = context.extension<SharedWebKitFrame>()) return *shared;
    return context.setExtension(std::make_unique<SharedWebKitFrame>());
}
}  // namespace

// The block reads the frame at each call, so a later setWebKitFrame() reaches replacement views
// but not those already waiting.
NSTWKWebViewWarmuper::NSTWKWebViewWarmuper()
    : NSTViewWarmuper([] { return std::make_shared<WarmupableWebView>(webKitFrame()); }, kViewsCount) {}

NSTWKWebViewWarmuper& NSTWKWebViewWarmuper::sharedViewWarmuper() {
    auto& context = platform::context();
    if (auto* shared = context.extension<NSTWKWebViewWarmuper>()) return *shared;
    // The constructor is private, so std::make_unique can't call it and the object is created here
    // with new.
    return context.setExtension(std::unique_ptr<NSTWKWebViewWarmuper>(new NSTWKWebViewWarmuper()));
}

platform::Rect NSTWKWebViewWarmuper::webKitFrame() { return sharedWebKitFrame().frame; }

void NSTWKWebViewWarmuper::setWebKitFrame(platform::Rect frame) { sharedWebKitFrame().frame = frame; }

std::shared_ptr<platform::WebView> NSTWKWebViewWarmuper::dequeueWarmupedWKWebView() {
    // The static cast relies on the block above making nothing but WarmupableWebView.
    return std::static_pointer_cast<platform::WebView>(dequeueWarmupedView());
}

}  // namespace settings
