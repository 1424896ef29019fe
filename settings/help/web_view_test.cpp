#include "settings/help/web_view.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/testing/ui/ui_test_context.hpp"

namespace settings {
namespace {

struct RecordingDelegate : WebNavigationDelegate {
    void didFinishNavigation(WebView& webView) override { finished.push_back(webView.html()); }
    void decidePolicy(WebView&, NavigationType type, std::function<void(bool)> decide) override {
        asked.push_back(type);
        decide(allow);
    }
    std::vector<std::u16string> finished;
    std::vector<NavigationType> asked;
    bool allow = false;
};

class WebViewTest : public platform::UiTestContext {
protected:
    std::shared_ptr<WebView> webView = std::make_shared<WebView>(platform::Rect{{0, 0}, {300, 100}});
    RecordingDelegate delegate;
};

TEST_F(WebViewTest, OnlyTheLatestLoadFinishesOnALaterTurn) {
    webView->navigationDelegate = &delegate;
    webView->nstWarmup();
    webView->loadHTML(u"<p>Hello</p>", std::nullopt);
    EXPECT_TRUE(webView->isLoading());
    EXPECT_TRUE(delegate.finished.empty());
    settle();
    ASSERT_EQ(delegate.finished.size(), 1u);
    EXPECT_EQ(delegate.finished[0], u"<p>Hello</p>");
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->text(), u"Hello");
}

TEST_F(WebViewTest, DrawsTheTextOfItsHTML) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"<h1>Tips &amp; Tricks</h1>\n<p>One\n two</p><p>x &lt; y</p>", u"Tips & Tricks\nOne two\nx < y"},
        {u"<ul>\n<li>a</li>\n<li><code>@done</code></li>\n</ul>", u"a\n@done"},
        {u"", u""},
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(platform::utf8(plainTextFromHTML(html)), platform::utf8(text));
}

TEST_F(WebViewTest, AnswersTheBodyHeightScriptLaterAndFailsOthers) {
    webView->loadHTML(u"<p>Some words to lay out</p>", std::nullopt);
    settle();
    auto height = webView->evaluateJavaScriptAndWait(std::u16string(WebView::kBodyHeightScript));
    ASSERT_TRUE(height);
    EXPECT_GT(*height->asReal(), 2 * WebView::kBodyMargin);

    EXPECT_FALSE(webView->evaluateJavaScriptAndWait(u"document.title;"));

    bool failed = false;
    webView->evaluateJavaScript(std::u16string(WebView::kBodyHeightScript),
                                [&](platform::Result<platform::Value> result) { failed = !result; });
    webView.reset();
    settle();
    EXPECT_TRUE(failed);
}

TEST_F(WebViewTest, ALinkIsFollowedOnlyWhenTheDelegateAllowsIt) {
    webView->navigationDelegate = &delegate;
    webView->loadHTML(u"<a href=\"other.html\">x</a>", std::nullopt);
    settle();
    const auto url = platform::Url::file(std::string(RELLUMO_SOURCE_DIR) + "/resources/index.html");
    webView->clickLink(url);
    settle();
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0], NavigationType::LinkActivated);
    EXPECT_EQ(webView->html(), u"<a href=\"other.html\">x</a>");

    delegate.allow = true;
    webView->clickLink(url);
    settle();
    EXPECT_NE(webView->text().find(u"Rellumo"), std::u16string::npos);
    ASSERT_TRUE(webView->baseURL());
    EXPECT_EQ(webView->baseURL()->path(), std::string(RELLUMO_SOURCE_DIR) + "/resources");
}

}  // namespace
}  // namespace settings
