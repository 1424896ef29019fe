#include "platform/services/snippets/snippet_app.hpp"

#include "platform/foundation/platform_context.hpp"

namespace platform {
namespace {

// The desktop: no snippet app to ask, so nothing is ever loaded.
class AbsentSnippetApp final : public SnippetApp {
public:
    bool isInstalled() const override { return false; }
    bool requestSnippets(std::u16string_view, std::string_view) override { return false; }
    void receiveCallback(const Url&) override {}
    SnippetStatus status() const override { return {}; }
};

// The context keeps the app behind a holder, so that a fake can replace it.
struct SnippetAppHolder {
    std::unique_ptr<SnippetApp> app;
};

}  // namespace

SnippetApp::~SnippetApp() = default;

SnippetApp& SnippetApp::current() {
    PlatformContext& c = context();
    if (auto* holder = c.extension<SnippetAppHolder>()) return *holder->app;
    return *c.setExtension(std::make_unique<SnippetAppHolder>(SnippetAppHolder{std::make_unique<AbsentSnippetApp>()})).app;
}

void SnippetApp::install(std::unique_ptr<SnippetApp> app) {
    context().setExtension(std::make_unique<SnippetAppHolder>(SnippetAppHolder{std::move(app)}));
}

}  // namespace platform
