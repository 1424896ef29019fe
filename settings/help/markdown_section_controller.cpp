/*
 * Turns one level of a document into a table. The constructor cuts the HTML once: the introduction
 * goes into a web view in row 0 and each section becomes a row that opens a deeper page. With an
 * introduction, the table reports no rows until the web view has loaded; the reload then asks for
 * row 0's height, which starts an asynchronous measurement whose answer reloads that row. The load
 * count, the measuring flag and the measured width keep a late answer from passing for the current
 * page.
 */
#include "settings/help/markdown_section_controller.hpp"

#include <algorithm>

#include "outline_view/dark_screen.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/foundation/url.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/help/nst_wk_web_view_warmuper.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/theme.hpp"
#include "support/string_helpers.hpp"

namespace settings {

namespace {

// A missing file and an unreadable one both give nullopt, so callers need one fallback for the
// two.
std::optional<std::u16string> bundleText(std::string_view name, std::string_view type) {
    auto path = platform::Bundle::main().path(name, type);
    if (!path) return std::nullopt;
    auto text = platform::readText(*path, platform::TextEncoding::UTF8);
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace

MarkdownSectionController::MarkdownSectionController(std::u16string pageTitle, std::u16string subheaderPrefix,
                                                     std::u16string_view htmlTextContent)
    : subheaderPrefix_(std::move(subheaderPrefix)) {
    // The title has to be set before the web view is made, since the template is filled with it.
    title = std::move(pageTitle);
    NSTWKWebViewWarmuper::sharedViewWarmuper().prepare();
    HelpPageOutline outline = cutIntoSections(htmlTextContent, subheaderPrefix_);
    subheaders_ = std::move(outline.subheaders);
    // Without an introduction neither web view nor cell is made, and hasIntroduction() stays false
    // for the page's whole life.
    if (!outline.introduction.empty()) makeSectionWebView(outline.introduction);
}

MarkdownSectionController::~MarkdownSectionController() {
    // The web view is held by shared pointer and may outlive the page, so its pointer back to the
    // page is cleared.
    if (sectionWebView_) sectionWebView_->navigationDelegate = nullptr;
}

// Static, so that a derived constructor can call it for its arguments before the object exists.
std::u16string MarkdownSectionController::documentHTML(std::string_view name) {
    if (auto markdown = bundleText(name, "markdown"))
        if (auto html = shell::markdownToHTML(*markdown)) return std::move(*html);
    return u"<p>" + platform::u16(name) + u" could not be read.</p>";
}

void MarkdownSectionController::makeSectionWebView(std::u16string_view introduction) {
    std::u16string html(introduction);
    std::optional<platform::Url> base;
    // Without a template the bare introduction is loaded and no base is set. A template at
    // /a/HelpPageTemplate.html gives the base /a/, with the slash that marks a directory.
    if (auto templatePath = platform::Bundle::main().path("HelpPageTemplate", "html")) {
        if (auto pageTemplate = bundleText("HelpPageTemplate", "html"))
            html = fillPageTemplate(*pageTemplate, title, introduction);
        // Relative references in the template resolve against the resources.
        base = platform::Url::file(templatePath->substr(0, templatePath->rfind('/') + 1));
    }

    // This one cell is kept by the page and handed out for row 0 each time, so the loaded web view
    // stays in its place.
    sectionWebViewTableViewCell_ = std::make_shared<platform::TableViewCell>(platform::CellStyle::Default, "");
    NSTWKWebViewWarmuper::setWebKitFrame(sectionWebViewTableViewCell_->frame());
    sectionWebView_ = NSTWKWebViewWarmuper::sharedViewWarmuper().dequeueWarmupedWKWebView();
    sectionWebView_->setFrame(sectionWebViewTableViewCell_->frame());
    sectionWebView_->setAutoresizingMask(platform::autoresizing::FlexibleWidth |
                                         platform::autoresizing::FlexibleHeight);
    // Set before the load starts: if the end of the load went unheard, the table would stay
    // without rows.
    sectionWebView_->navigationDelegate = this;
    sectionWebViewTableViewCell_->contentView().addSubview(sectionWebView_);
    sectionWebViewTableViewCell_->setClipsToBounds(false);
    sectionWebViewTableViewCell_->contentView().setClipsToBounds(false);

    sectionWebView_->setOpaque(false);
    // The choice is made once, when the page is built; a later change of appearance does not
    // restyle it.
    if (outline_view::isScreenDark()) {
        sectionWebView_->setBackgroundColor(platform::Color::systemGrey6());
        html = htmlFromBodyString(html, platform::Font::system(8), platform::Color::white(1));
    } else {
        sectionWebView_->setBackgroundColor(platform::Color::clear());
    }
    sectionWebView_->loadHTML(std::move(html), std::move(base));
    // The introduction is as tall as its row.
    sectionWebView_->scrollView().scrollEnabled = false;
}

int MarkdownSectionController::numberOfRows(platform::TableView&, int) {
    if (!hasIntroduction()) return static_cast<int>(subheaders_.size());
    // With five sections this answers 0 before the load and 6 after it.
    return sectionWebViewLoaded_ ? 1 + static_cast<int>(subheaders_.size()) : 0;
}

std::shared_ptr<platform::TableViewCell> MarkdownSectionController::cell(platform::TableView& tableView,
                                                                        platform::IndexPath path) {
    if (hasIntroduction() && path.row == 0) return sectionWebViewTableViewCell_;
    auto cell = tableView.dequeueReusableCell(kHeaderCellIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Default,
                                                         std::string(kHeaderCellIdentifier));
    // With an introduction row 3 is subheaders_[2]; without one it is subheaders_[3].
    const auto& subheader = subheaders_[path.row - (hasIntroduction() ? 1 : 0)];
    cell->textLabel().setText(subheader.title);
    cell->textLabel().setFont(shell::theme().font());
    cell->setAccessoryType(platform::Accessory::DisclosureIndicator);
    return cell;
}

std::optional<double> MarkdownSectionController::heightForRow(platform::TableView& tableView,
                                                              platform::IndexPath path) {
    if (!hasIntroduction() || path.row != 0) return tableView.rowHeight;
    // An empty measuredWidth_ differs from every width, so a fresh load is measured too. The kept
    // height is returned at once, 0 before the first answer, and the flag stops repeated questions
    // from starting more measurements.
    if (!measuringHeight_ && measuredWidth_ != tableView.frame().size.width) measureIntroduction(tableView);
    return measuredHeight_;
}

void MarkdownSectionController::measureIntroduction(platform::TableView& tableView) {
    measuringHeight_ = true;
    const double width = tableView.frame().size.width;
    // The cell takes the table's width and is laid out before the script runs, or the height would
    // belong to the old width.
    sectionWebViewTableViewCell_->setFrame(tableView.frame());
    sectionWebViewTableViewCell_->layoutIfNeeded();
    // The answer may come after the page is gone, so the callback holds it weakly. The width and
    // the load count are captured as they were when the question was asked.
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    sectionWebView_->evaluateJavaScript(
        std::u16string(platform::WebView::kBodyHeightScript),
        [weak, width, load = pageLoads_](platform::Result<platform::Value> answer) {
            auto shown = weak.lock();
            if (!shown) return;
            auto& self = static_cast<MarkdownSectionController&>(*shown);
            // Cleared before the check for a stale answer; otherwise no further measurement could
            // start.
            self.measuringHeight_ = false;
            if (load != self.pageLoads_) {
                // The page was loaded again meanwhile. Reloading asks for the height anew, and the
                // width, emptied by that load, starts a new measurement.
                if (self.viewIfLoaded()) self.tableView().reloadData();
                return;
            }
            double offsetHeight = 0;
            if (answer)
                if (auto number = answer->asReal()) offsetHeight = static_cast<double>(static_cast<long long>(*number));
            // An answer of 300.7 is cut to 300 and gives 264; an answer of 20 would give -16 and
            // becomes 0, as does a failed script.
            const double height = std::max(0.0, offsetHeight - kWebViewHeightSlack);
            const bool changed = height != self.measuredHeight_ || self.measuredWidth_ != width;
            // Stored before the row is reloaded, because the reload asks for the height again and
            // an old width would start another measurement. A failed answer stores its width too,
            // so it is not asked for over and over.
            self.measuredWidth_ = width;
            self.measuredHeight_ = height;
            if (changed && self.viewIfLoaded() && self.tableView().numberOfRows(0) > 0)
                self.tableView().reloadRows({{0, 0}}, platform::RowAnimation::None);
        });
}

std::optional<std::optional<platform::IndexPath>> MarkdownSectionController::willSelect(platform::TableView&,
                                                                                       platform::IndexPath path) {
    // The introduction refuses; section rows are selected as tapped.
    if (hasIntroduction() && path.row == 0) return std::optional<platform::IndexPath>();
    // An empty outer optional leaves the choice to the table; the refusal above is a filled one
    // holding no row.
    return std::nullopt;
}

void MarkdownSectionController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    tableView.deselectRow(path, true);
    const int index = path.row - (hasIntroduction() ? 1 : 0);
    // A tap on the introduction row would give -1 and ends here.
    if (index < 0 || index >= static_cast<int>(subheaders_.size())) return;
    const auto& subheader = subheaders_[index];
    // The levels go from "<h1>" to "<h2>" to "none", and "none" leads to "none" again.
    std::u16string prefix = subheaderPrefix_ == u"<h1>" ? u"<h2>" : std::u16string(kNoSubheaderPrefix);
    // The new page cuts the text into strings of its own while it is built, so the view into this
    // page's section has to last for the call alone.
    auto page = makeSectionPage(subheader.title, std::move(prefix), subheader.htmlText);
    if (platform::NavigationController* navigation = navigationController()) navigation->push(page, true);
}

void MarkdownSectionController::reloadTable() {
    // The web view can finish loading before the page is shown, when there is no table to reload
    // yet.
    if (viewIfLoaded()) tableView().reloadData();
}

void MarkdownSectionController::didFinishNavigation(platform::WebView&) {
    // The flag has to be set before the reload, which would otherwise count no rows. Raising the
    // load count makes a measurement still under way stale.
    sectionWebViewLoaded_ = true;
    // The loaded page is measured afresh.
    ++pageLoads_;
    measuredWidth_.reset();
    reloadTable();
}

void MarkdownSectionController::decidePolicy(platform::WebView&, platform::NavigationType type,
                                             std::function<void(bool)> decide) {
    decide(type == platform::NavigationType::Other);
}

void MarkdownSectionController::viewWillAppear(bool animated) {
    IFGenericTableViewController::viewWillAppear(animated);
    navigationItem().rightItem = makeCloseButton(*this);
}

}  // namespace settings
