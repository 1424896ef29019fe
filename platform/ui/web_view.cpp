/*
 * Shows HTML by handing the text to the environment's rich-text engine and placing the resulting
 * layout in a page view inside a scroll view. Loads and script answers are posted to the main run
 * loop, so callers get their results on a later turn, and the posted closures hold the view
 * weakly. layOutPage is the one place that replaces the layout; loads, new defaults, width changes
 * and height queries go through it. Taps travel from the page view through linkAt to clickLink,
 * where a file link starts a new load.
 */
#include "platform/ui/web_view.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/markup_text_print_formatter.hpp"
#include "platform/ui/touch.hpp"

namespace platform {

namespace {

Error scriptError(std::u16string description) { return Error{"WKErrorDomain", 4, std::move(description), {}}; }

bool hasScheme(std::string_view href) {
    auto colon = href.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    return std::all_of(href.begin(), href.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

// The laid-out page; a tap on a link follows it.
class WebView::PageView final : public View {
public:
    explicit PageView(WebView& owner) : owner_(owner) {}

    void draw(Context& context, Rect) override { owner_.layout_.draw(context, {0, 0}); }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet& touches, const Event&) override {
        if (touches.empty()) return;
        // The location is taken in the web view's coordinates, because linkAt itself converts to
        // the page's.
        if (auto link = owner_.linkAt(touches.front()->location(&owner_))) owner_.clickLink(*link);
    }
    std::string className() const override { return "WebPageView"; }

private:
    WebView& owner_;
};

WebView::WebView(Rect frame)
    : View(frame), scrollView_(std::make_shared<ScrollView>(Rect{{0, 0}, frame.size})),
      page_(std::make_shared<PageView>(*this)) {
    defaults_.font = Font::system(15);
    defaults_.color = Color::white(0);
    // A page shows on white, as in a browser; one that lets what is behind it show, such as the
    // help's introduction in its row, is made clear by its user.
    setBackgroundColor(Color::white(1));
    scrollView_->setAutoresizingMask(autoresizing::FlexibleWidth | autoresizing::FlexibleHeight);
    scrollView_->addSubview(page_);
    addSubview(scrollView_);
}

WebView::~WebView() = default;

void WebView::setDefaults(RichTextDefaults defaults) {
    defaults_ = std::move(defaults);
    layOutPage(true);
}

void WebView::loadHTML(std::u16string html, std::optional<Url> base) {
    html_ = std::move(html);
    base_ = std::move(base);
    loading_ = true;
    // Of two loads in one turn the first holds 1 and the second 2; when the first closure runs it
    // finds 2 and stops.
    const std::uint64_t generation = ++loadGeneration_;
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // A later load replaces this one, which then never finishes.
        if (!self || self->loadGeneration_ != generation) return;
        // Cleared before the layout, which stays empty while loading_ is set. The delegate comes
        // last so that it sees the finished page.
        self->loading_ = false;
        self->layOutPage(true);
        if (self->navigationDelegate) self->navigationDelegate->didFinishNavigation(*self);
    });
}

void WebView::loadFile(const Url& url) {
    auto text = readText(url.path(), TextEncoding::UTF8);
    const std::string folder = path::deletingLastComponent(url.path());
    // The base ends in a slash to name a folder; the root already is one and must not become "//".
    loadHTML(text ? std::move(*text) : std::u16string(), Url::file(folder == "/" ? folder : folder + "/"));
}

void WebView::layOutPage(bool force) {
    const double width = std::max(1.0, bounds().size.width - 2 * kSideMargin);
    // laidOutWidth_ starts at -1 and width is at least 1, so the first call always lays out. A
    // change of height alone stops here.
    if (!force && width == laidOutWidth_) return;
    laidOutWidth_ = width;
    const RichTextEngine* engine = GraphicsEnvironment::current().richTextEngine();
    layout_ = engine && !loading_ ? engine->layOutHTML(html_, defaults_, width) : RichTextLayout{};
    page_->setFrame({{kSideMargin, kBodyPaddingTop}, {width, layout_.size.height}});
    page_->setNeedsDisplay();
    // The full width is used, margins included, so the page does not scroll sideways. Text 40
    // points high gives 18 + 40 + 54 = 112.
    scrollView_->contentSize = {bounds().size.width, bodyHeightFor(layout_.size.height)};
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    layOutPage(false);
}

// As a browser answers document.body.offsetHeight: the body's box with its padding, without its margins.
double WebView::bodyHeight() {
    // A resize may still be waiting for its layout pass, so the width is checked before the height
    // is read.
    layOutPage(false);
    return bodyHeightFor(layout_.size.height);
}

void WebView::evaluateJavaScript(std::u16string script, std::function<void(Result<Value>)> done) {
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, script = std::move(script), done = std::move(done)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self) return done(scriptError(u"The web view went away."));
        if (script != kBodyHeightScript) return done(scriptError(u"Unsupported script."));
        // A whole number of points, as the page's script reads it.
        done(Value(static_cast<std::int64_t>(std::llround(self->bodyHeight()))));
    });
}

Result<Value> WebView::evaluateJavaScriptAndWait(std::u16string script) {
    // Shared with the callback, which may still run after the wait has given up and this function
    // has returned.
    auto answer = std::make_shared<std::optional<Result<Value>>>();
    evaluateJavaScript(std::move(script), [answer](Result<Value> result) { answer->emplace(std::move(result)); });
    RunLoop::main().runUntil([answer] { return answer->has_value(); }, 10);
    if (!answer->has_value()) return scriptError(u"The script did not answer.");
    return std::move(**answer);
}

std::optional<Url> WebView::linkAt(Point point) const {
    auto href = layout_.linkAt(convert(point, page_.get()));
    // An empty link or one within the page, such as "#top", counts as no link.
    if (!href || href->empty() || href->front() == '#') return std::nullopt;
    if (hasScheme(*href)) return Url::parse(*href);
    // A relative link: beside the page's file.
    if (!base_ || !base_->isFile()) return std::nullopt;
    auto decoded = percentDecode(u16(*href));
    if (!decoded) return std::nullopt;
    std::string relative = utf8(*decoded);
    // A query or fragment is no part of a file's path: "help.html#top" becomes "help.html".
    relative = relative.substr(0, relative.find_first_of("?#"));
    return Url::file(path::standardized(path::append(base_->path(), relative)));
}

void WebView::clickLink(const Url& url) {
    // The delegate may keep this and decide later, so it carries its own copy of the URL and does
    // not keep the view alive.
    auto follow = [weak = std::weak_ptr<View>(weak_from_this()), url](bool allowed) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || !allowed) return;
        if (url.isFile()) self->loadFile(url);
        else Application::shared().open(url);
    };
    if (navigationDelegate) navigationDelegate->decidePolicy(*this, NavigationType::LinkActivated, follow);
    else follow(true);
}

std::shared_ptr<PrintFormatter> WebView::viewPrintFormatter() const {
    // Built from the HTML and not from layout_, whose lines are broken for the view's width rather
    // than a sheet's.
    auto formatter = std::make_shared<MarkupTextPrintFormatter>(html_);
    formatter->setDefaults(defaults_);
    return formatter;
}

}  // namespace platform
