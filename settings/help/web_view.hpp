#pragma once
// The web view of the help pages: it holds the HTML it was given and draws
// its text plainly. A load completes on a later turn, and only the latest
// load reports its end; a click on a link asks the delegate first. Of
// scripts it answers only the body-height query the help pages send.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/value.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view.hpp"
#include "settings/help/nst_warmupable.hpp"

namespace settings {

class WebView;

enum class NavigationType { Other, LinkActivated };

struct WebNavigationDelegate {
    virtual ~WebNavigationDelegate() = default;
    virtual void didFinishNavigation(WebView&) {}
    virtual void decidePolicy(WebView&, NavigationType, std::function<void(bool)> decide) { decide(true); }
};

class WebView : public platform::View, public NSTWarmupable {
public:
    // The body's margin above and below its text, counted in its height.
    static constexpr double kBodyMargin = 18;
    static constexpr std::u16string_view kBodyHeightScript = u"document.body.offsetHeight;";

    explicit WebView(platform::Rect frame = {});
    ~WebView() override;

    void loadHTML(std::u16string html, std::optional<platform::Url> base);
    // Loads a file's UTF-8 text as HTML, its folder as base; a missing file shows nothing.
    void loadFile(const platform::Url& url);
    WebNavigationDelegate* navigationDelegate = nullptr;

    const std::u16string& html() const { return html_; }
    const std::optional<platform::Url>& baseURL() const { return base_; }
    bool isLoading() const { return loading_; }
    // The text drawn for the HTML.
    const std::u16string& text() const { return textLabel_->text(); }

    platform::ScrollView& scrollView() { return *scrollView_; }

    // Answers on a later turn; fails for other scripts and when the view
    // is gone by then.
    void evaluateJavaScript(std::u16string script, std::function<void(platform::Result<platform::Value>)> done);
    // The same, waiting in nested runs of the main loop's default mode.
    platform::Result<platform::Value> evaluateJavaScriptAndWait(std::u16string script);

    // A user's click on a link: the delegate decides; a file link that is
    // allowed is loaded.
    void clickLink(const platform::Url& url);

    // An empty page without base, so the first real load is quick.
    void nstWarmup() override { loadHTML(u"", std::nullopt); }

    void layoutSubviews() override;
    std::string className() const override { return "WebView"; }

private:
    double bodyHeight();

    std::u16string html_;
    std::optional<platform::Url> base_;
    bool loading_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Label> textLabel_;
};

// The text an HTML fragment shows: tags dropped, block ends and <br> as line
// ends, white space collapsed, the common entities decoded.
std::u16string plainTextFromHTML(std::u16string_view html);

}  // namespace settings
