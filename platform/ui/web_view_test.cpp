/*
 * Drives WebView with a stub layout engine that records its requests, so both the widths asked for
 * and the number of layouts can be checked. Loads, script answers and taps take effect on later
 * turns; the tests start one, check that nothing has happened yet where that matters, and call
 * settle before reading results. The expected numbers rest on the stub's lines being 20 points
 * high and on WebView's own margin constants.
 */
#include "platform/ui/web_view.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/testing/graphics/stub_rich_text_engine.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Refuses links until a test sets allow, and answers inside the call. The HTML is noted when a
// load ends, which shows which of several loads finished.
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

class WebViewTest : public UiTestContext {
protected:
    // The members exist before this body runs. Setting the engine after the web view is made is
    // fine, since the view looks it up at each layout.
    WebViewTest() { GraphicsEnvironment::current().setRichTextEngine(engine); }

    std::shared_ptr<StubRichTextEngine> engine = std::make_shared<StubRichTextEngine>();
    std::shared_ptr<WebView> webView = std::make_shared<WebView>(Rect{{0, 0}, {300, 100}});
    RecordingDelegate delegate;
};

TEST_F(WebViewTest, OnlyTheLatestLoadFinishesOnALaterTurnAndIsLaidOutInsideTheMargins) {
    webView->navigationDelegate = &delegate;
    webView->loadHTML(u"", std::nullopt);
    webView->loadHTML(u"<p>Hello</p>\n<p>World</p>", std::nullopt);
    EXPECT_TRUE(webView->isLoading());
    EXPECT_TRUE(delegate.finished.empty());
    settle();
    ASSERT_EQ(delegate.finished.size(), 1u);
    EXPECT_EQ(delegate.finished[0], u"<p>Hello</p>\n<p>World</p>");
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->text(), u"Hello\nWorld");
    ASSERT_FALSE(engine->requests.empty());
    EXPECT_EQ(engine->requests.back().width, 300 - 2 * WebView::kSideMargin);
    // Two lines make 40 points of text, so the content is 18 + 40 + 54 = 112 high and as wide as
    // the view.
    EXPECT_EQ(webView->scrollView().contentSize, (Size{300, WebView::bodyHeightFor(40)}));

    // Laid out again only when the width changes.
    const std::size_t layouts = engine->requests.size();
    // Only the height changes. The layout pass runs, but the text width is still 284, so the
    // engine is not asked again.
    webView->setFrame({{0, 0}, {300, 200}});
    webView->layoutIfNeeded();
    EXPECT_EQ(engine->requests.size(), layouts);
    webView->setFrame({{0, 0}, {200, 200}});
    webView->layoutIfNeeded();
    ASSERT_EQ(engine->requests.size(), layouts + 1);
    EXPECT_EQ(engine->requests.back().width, 200 - 2 * WebView::kSideMargin);

    // The page's runs are drawn in the page's view.
    RecordingContext context;
    // The page view is the scroll view's first subview; drawing it directly needs no window or
    // compositor.
    webView->scrollView().subviews().front()->draw(context, {});
    ASSERT_EQ(context.opsOf<TextOp>().size(), 2u);
    EXPECT_EQ(context.opsOf<TextOp>()[1].text, u"World");
}

TEST_F(WebViewTest, AnswersTheBodyHeightScriptLaterAndFailsOthers) {
    webView->loadHTML(u"<p>one</p>\n<p>two</p>\n<p>three</p>", std::nullopt);
    settle();
    std::optional<Result<Value>> height;
    webView->evaluateJavaScript(std::u16string(WebView::kBodyHeightScript), [&](Result<Value> r) { height = std::move(r); });
    // Even an answer that is already known must not arrive inside the call.
    EXPECT_FALSE(height);
    settle();
    ASSERT_TRUE(height && *height);
    // Three lines make 60 points, so the answer is 18 + 60 + 54 = 132.
    EXPECT_EQ(*(*height)->asReal(), WebView::bodyHeightFor(60));
    EXPECT_EQ(*webView->evaluateJavaScriptAndWait(std::u16string(WebView::kBodyHeightScript))->asReal(), WebView::bodyHeightFor(60));

    EXPECT_FALSE(webView->evaluateJavaScriptAndWait(u"document.title;"));

    bool failed = false;
    webView->evaluateJavaScript(std::u16string(WebView::kBodyHeightScript), [&](Result<Value> r) { failed = !r; });
    // Drops the last reference while the evaluation is still queued. The callback must run all the
    // same, with an error, or a caller would wait in vain.
    webView.reset();
    settle();
    EXPECT_TRUE(failed);
}

TEST_F(WebViewTest, ATappedLinkIsFollowedOnlyWhenTheDelegateAllowsIt) {
    auto window = std::make_shared<Window>(Screen::main().bounds());
    window->makeKeyAndVisible();
    window->addSubview(webView);
    webView->navigationDelegate = &delegate;
    const std::string resources = std::string(RELLUMO_SOURCE_DIR) + "/resources";
    webView->loadHTML(u"<p>intro</p>\n<p><a href=\"index.html\">the page</a></p>\n<p><a href=\"https://example.com/\">web</a></p>",
                      Url::file(resources + "/"));
    settle();
    TouchInjector touches(*window, loop());
    // The second line of the page, below the top margin.
    const Point fileLink{50, WebView::kBodyPaddingTop + 30}, webLink{50, WebView::kBodyPaddingTop + 50};
    ASSERT_TRUE(webView->linkAt(fileLink));
    EXPECT_EQ(webView->linkAt(fileLink)->path(), resources + "/index.html");
    EXPECT_FALSE(webView->linkAt({50, WebView::kBodyPaddingTop + 10}));

    // The delegate still refuses, so it is asked once and the original HTML stays.
    touches.tap(fileLink);
    settle();
    ASSERT_EQ(delegate.asked, std::vector<NavigationType>{NavigationType::LinkActivated});
    EXPECT_NE(webView->html().find(u"the page"), std::u16string::npos);

    delegate.allow = true;
    // A web address goes to the application's opener and leaves the page in place, so the file
    // link can be tapped again below.
    touches.tap(webLink);
    settle();
    ASSERT_FALSE(Application::shared().openedURLs().empty());
    EXPECT_EQ(Application::shared().openedURLs().back().absoluteString, "https://example.com/");

    touches.tap(fileLink);
    settle();
    EXPECT_NE(webView->text().find(u"Rellumo"), std::u16string::npos);
    ASSERT_TRUE(webView->baseURL());
    // The new base is the loaded file's folder; path() gives it without the closing slash.
    EXPECT_EQ(webView->baseURL()->path(), resources);
}

TEST_F(WebViewTest, ItsPrintFormatterPagesThePage) {
    webView->loadHTML(u"<h1>Help</h1>\n<p>a</p>\n<p>b</p>", std::nullopt);
    settle();
    std::shared_ptr<PrintFormatter> formatter = webView->viewPrintFormatter();
    formatter->setContentInsets({36, 36, 36, 36});
    // Insets of 36 at top and bottom take 72 points and leave 40, room for two of the three lines.
    // Pages count from 0, so page 1 holds just the last.
    EXPECT_EQ(formatter->pageCount({200, 72 + 40}), 2);
    RecordingContext context;
    formatter->drawPage(1, context, {200, 72 + 40});
    ASSERT_EQ(context.opsOf<TextOp>().size(), 1u);
    EXPECT_EQ(context.opsOf<TextOp>()[0].text, u"b");
}

// Shown over another screen, such as the help page over the settings, the page hides what is behind it.
TEST_F(WebViewTest, APageThatSetsNoBackgroundCoversWhatIsBehindItWithWhite) {
    auto window = std::make_shared<Window>(Rect(0, 0, 60, 60));
    window->setBackgroundColor(Color::rgba(1, 0, 0));
    auto page = std::make_shared<WebView>(Rect(0, 0, 60, 60));
    // With no text to draw, the page's background alone decides the pixel.
    page->loadHTML(u"", std::nullopt);
    window->addSubview(page);
    settle();
    BitmapContext bitmap({60, 60}, 1);
    composite(*window, bitmap.context());
    // The window's red shows unless the page is white.
    const Rgba blank = bitmap.image().pixel(50, 50);
    // Red is high in both white and the window's colour, so green and blue tell them apart.
    EXPECT_TRUE(blank.green > 0.97 && blank.blue > 0.97) << blank.red << "," << blank.green << "," << blank.blue;
}

}  // namespace
}  // namespace platform
