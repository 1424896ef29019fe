/*
 * Loads made by loadFile(), clickLink() and nstWarmup() all go through loadHTML(), which stores
 * the source at once and posts the rest to the main run loop. The posted step converts the HTML
 * with plainTextFromHTML(), lays out the label inside the scroll view and then tells the delegate.
 * Script answers are posted to the same loop, so neither arrives until it turns. Posted work holds
 * the view weakly and copes with its being gone.
 */
#include "settings/help/web_view.hpp"

#include <algorithm>
#include <array>

#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"

namespace settings {

namespace {

constexpr double kSideMargin = 8;

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Compares the lower-cased name up to the first space, with its leading slash kept, so "P class=x"
// counts as "p" and "/p" stays distinct. A closing slash is cut off, which turns "br/" into "br".
bool startsBlockLine(std::u16string_view tag) {
    static constexpr std::array<std::u16string_view, 16> blocks = {
        u"p", u"/p", u"br", u"br/", u"li", u"/li", u"/ul", u"/ol", u"/pre", u"/blockquote",
        u"/h1", u"/h2", u"/h3", u"/h4", u"/h5", u"/h6"};
    std::u16string name;
    for (char16_t c : tag) {
        if (isSpace(c) || c == u'>') break;
        name.push_back(c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c);
    }
    if (name.size() > 1 && name.back() == u'/') name.pop_back();
    return std::find(blocks.begin(), blocks.end(), name) != blocks.end();
}

platform::Error scriptError(std::u16string description) {
    return platform::Error{"WKErrorDomain", 4, std::move(description), {}};
}

}  // namespace

// A single pass over the input. "<p>A  b</p><p>C</p>" gives "A b" and "C" on two lines: the double
// space becomes one, and the adjoining end and start tags share one line end.
std::u16string plainTextFromHTML(std::u16string_view html) {
    static constexpr std::array<std::pair<std::u16string_view, char16_t>, 6> entities = {{
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#39;", u'\''}, {u"&nbsp;", u' '}}};
    std::u16string text;
    bool pendingSpace = false;
    auto lineEnd = [&] {
        pendingSpace = false;
        // Adds nothing at the start or after another line end, so empty blocks leave no blank
        // lines.
        if (!text.empty() && text.back() != u'\n') text.push_back(u'\n');
    };
    for (std::size_t i = 0; i < html.size();) {
        char16_t c = html[i];
        if (c == u'<') {
            std::size_t close = html.find(u'>', i);
            // A tag that is never closed drops the rest of the input.
            if (close == std::u16string_view::npos) break;
            if (startsBlockLine(html.substr(i + 1, close - i - 1))) lineEnd();
            i = close + 1;
            continue;
        }
        if (isSpace(c)) {
            // The space is only noted here and written before the next visible character, so lines
            // neither start nor end with collapsed white space.
            pendingSpace = !text.empty() && text.back() != u'\n';
            ++i;
            continue;
        }
        if (pendingSpace) text.push_back(u' ');
        pendingSpace = false;
        if (c == u'&') {
            auto match = std::find_if(entities.begin(), entities.end(),
                                      [&](const auto& e) { return html.substr(i, e.first.size()) == e.first; });
            if (match != entities.end()) {
                text.push_back(match->second);
                // Skipping the whole entity keeps its result from being decoded again: "&amp;lt;"
                // becomes "&lt;", not "<". An unknown entity stays as written.
                i += match->first.size();
                continue;
            }
        }
        text.push_back(c);
        ++i;
    }
    while (!text.empty() && text.back() == u'\n') text.pop_back();
    return text;
}

WebView::WebView(platform::Rect frame)
    : View(frame),
      scrollView_(std::make_shared<platform::ScrollView>(platform::Rect{{0, 0}, frame.size})),
      textLabel_(std::make_shared<platform::Label>()) {
    scrollView_->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    // Zero means no limit on the number of lines.
    textLabel_->setNumberOfLines(0);
    scrollView_->addSubview(textLabel_);
    addSubview(scrollView_);
}

WebView::~WebView() = default;

void WebView::loadHTML(std::u16string html, std::optional<platform::Url> base) {
    html_ = std::move(html);
    base_ = std::move(base);
    loading_ = true;
    // Each load takes a new number. If loads 1 and 2 start in the same turn, the step for 1 finds
    // the counter at 2 and gives up, and only 2 clears the loading flag.
    const std::uint64_t generation = ++loadGeneration_;
    // A pending load doesn't keep the view alive; the view must be owned by a shared_ptr, or the
    // lock fails and the load never finishes.
    std::weak_ptr<View> weak = weak_from_this();
    platform::RunLoop::main().post([weak, generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // A later load replaces this one, which then never finishes.
        if (!self || self->loadGeneration_ != generation) return;
        self->loading_ = false;
        self->textLabel_->setText(plainTextFromHTML(self->html_));
        self->setNeedsLayout();
        self->layoutIfNeeded();
        // Told last, so the delegate finds the new text laid out and may start another load from
        // here.
        if (self->navigationDelegate) self->navigationDelegate->didFinishNavigation(*self);
    });
}

void WebView::loadFile(const platform::Url& url) {
    auto text = platform::readText(url.path(), platform::TextEncoding::UTF8);
    // Keeps the last slash: "/a/b/index.html" gives "/a/b/".
    std::string folder = url.path().substr(0, url.path().rfind('/') + 1);
    loadHTML(text ? std::move(*text) : std::u16string(), platform::Url::file(folder));
}

void WebView::layoutSubviews() {
    const double width = std::max(0.0, bounds().size.width - 2 * kSideMargin);
    // The huge height lets the text grow freely at the given width. In a view 320 wide the label
    // gets 304, and text 20 high gives a content height of 20 + 36 = 56.
    const double height = textLabel_->text().empty() ? 0 : textLabel_->sizeThatFits({width, 1e9}).height;
    textLabel_->setFrame({{kSideMargin, kBodyMargin}, {width, height}});
    scrollView_->contentSize = {bounds().size.width, height + 2 * kBodyMargin};
}

double WebView::bodyHeight() {
    // Forces a layout first, so the height matches the present text and width.
    setNeedsLayout();
    layoutIfNeeded();
    return textLabel_->frame().size.height + 2 * kBodyMargin;
}

void WebView::evaluateJavaScript(std::u16string script,
                                 std::function<void(platform::Result<platform::Value>)> done) {
    std::weak_ptr<View> weak = weak_from_this();
    platform::RunLoop::main().post([weak, script = std::move(script), done = std::move(done)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // The callback is called even when the view is gone, so a caller waiting for the answer
        // gets an error.
        if (!self) return done(scriptError(u"The web view went away."));
        if (script != kBodyHeightScript) return done(scriptError(u"Unsupported script."));
        done(platform::Value(self->bodyHeight()));
    });
}

platform::Result<platform::Value> WebView::evaluateJavaScriptAndWait(std::u16string script) {
    // Shared with the callback, because the wait may end first and a late answer still needs
    // somewhere to go.
    auto answer = std::make_shared<std::optional<platform::Result<platform::Value>>>();
    evaluateJavaScript(std::move(script), [answer](platform::Result<platform::Value> result) {
        answer->emplace(std::move(result));
    });
    platform::RunLoop::main().runUntil([answer] { return answer->has_value(); }, 10);
    if (!answer->has_value()) return scriptError(u"The script did not answer.");
    return std::move(**answer);
}

void WebView::clickLink(const platform::Url& url) {
    // The delegate may keep this callback and decide later, hence the weak pointer and the copied
    // URL. An allowed link that isn't a file loads nothing here.
    auto follow = [weak = std::weak_ptr<View>(weak_from_this()), url](bool allowed) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && allowed && url.isFile()) self->loadFile(url);
    };
    if (navigationDelegate) navigationDelegate->decidePolicy(*this, NavigationType::LinkActivated, follow);
    else follow(true);
}

}  // namespace settings
