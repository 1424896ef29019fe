#pragma once
// A view of an HTML page, laid out by the environment's rich-text engine
// at the view's width (inside the page's body margins) and drawn through
// the graphics back end. A load completes on a later turn, and only the
// latest load reports its end. A tap on a link asks the delegate first; an
// allowed link to a file loads it here, any other goes to the application's
// opener. Of scripts it answers only the body-height query (whole points,
// the margins included); evaluations still pending when the view goes
// fail, so no wait hangs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/value.hpp"
#include "platform/graphics/rich_text_layout.hpp"
#include "platform/ui/print_formatter.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class WebView;

enum class NavigationType { Other, LinkActivated };

struct WebNavigationDelegate {
    virtual ~WebNavigationDelegate() = default;
    virtual void didFinishNavigation(WebView&) {}
    virtual void decidePolicy(WebView&, NavigationType, std::function<void(bool)> decide) { decide(true); }
};

class WebView : public View {
public:
    // The page template's body box: its padding above and below its text, and its margin at the sides.
    // The help pages' rows are the body's height less 36 points, which the bottom padding gives back.
    static constexpr double kBodyPaddingTop = 18, kBodyPaddingBottom = 54, kSideMargin = 8;
    static constexpr std::u16string_view kBodyHeightScript = u"document.body.offsetHeight;";
    static constexpr double bodyHeightFor(double textHeight) { return kBodyPaddingTop + textHeight + kBodyPaddingBottom; }

    explicit WebView(Rect frame = {});
    ~WebView() override;

    void loadHTML(std::u16string html, std::optional<Url> base);
    // A file's UTF-8 text as HTML, its folder as base; a missing file shows nothing.
    void loadFile(const Url& url);
    WebNavigationDelegate* navigationDelegate = nullptr;   // not owned

    const std::u16string& html() const { return html_; }
    const std::optional<Url>& baseURL() const { return base_; }
    bool isLoading() const { return loading_; }
    // What the loaded page shows, a block to a line, and its <title>.
    const std::u16string& text() const { return layout_.plainText; }
    const std::u16string& pageTitle() const { return layout_.title; }
    const RichTextLayout& pageLayout() const { return layout_; }
    // The font and colour of text the page does not style.
    void setDefaults(RichTextDefaults defaults);

    ScrollView& scrollView() { return *scrollView_; }

    void evaluateJavaScript(std::u16string script, std::function<void(Result<Value>)> done);
    // The same, waiting in nested runs of the main loop's default mode.
    Result<Value> evaluateJavaScriptAndWait(std::u16string script);

    // What a tap on a link does: the delegate decides, then a file loads
    // here and anything else goes to the application's opener.
    void clickLink(const Url& url);
    // The link at a point of the view, resolved against the page's base.
    std::optional<Url> linkAt(Point point) const;

    // Prints the page's HTML, paged by lines.
    std::shared_ptr<PrintFormatter> viewPrintFormatter() const;

    void layoutSubviews() override;
    std::string className() const override { return "WebView"; }

private:
    class PageView;
    void layOutPage(bool force);
    double bodyHeight();

    std::u16string html_;
    std::optional<Url> base_;
    bool loading_ = false;
    std::uint64_t loadGeneration_ = 0;
    RichTextDefaults defaults_;
    RichTextLayout layout_;
    double laidOutWidth_ = -1;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<PageView> page_;
};

}  // namespace platform
