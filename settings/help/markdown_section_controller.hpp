#pragma once
// One page of a Markdown document shown as a drill-down: its introduction
// (the HTML before its first section heading) in a web view as the first
// row, then one row per section, each opening as a page of its own one
// heading level deeper. The help and the privacy pages differ only in their
// document and their tool bar.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/web_view.hpp"
#include "settings/help/help_page_html.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"

namespace settings {

class MarkdownSectionController : public IFGenericTableViewController, public platform::WebNavigationDelegate {
public:
    // The web view's script answers this much more than the row needs.
    static constexpr double kWebViewHeightSlack = 36;
    static constexpr std::string_view kHeaderCellIdentifier = "HeaderCellIdentifier";

    // prefix "<h1>" on the first level, "<h2>" on the second, "none" below.
    MarkdownSectionController(std::u16string pageTitle, std::u16string subheaderPrefix,
                              std::u16string_view htmlTextContent);
    ~MarkdownSectionController() override;

    const std::u16string& subheaderPrefix() const { return subheaderPrefix_; }
    const std::vector<HelpSubheader>& subheaders() const { return subheaders_; }
    // Absent when the page has no introduction.
    platform::WebView* sectionWebView() const { return sectionWebView_.get(); }
    platform::TableViewCell* sectionWebViewTableViewCell() const { return sectionWebViewTableViewCell_.get(); }
    bool sectionWebViewLoaded() const { return sectionWebViewLoaded_; }

    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<double> heightForRow(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<std::optional<platform::IndexPath>> willSelect(platform::TableView& tableView,
                                                                 platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void didFinishNavigation(platform::WebView& webView) override;
    // Only the page's own load; links open nothing.
    void decidePolicy(platform::WebView& webView, platform::NavigationType type,
                      std::function<void(bool)> decide) override;

    void viewWillAppear(bool animated) override;

protected:
    // The bundle's Markdown document as HTML; a short notice when it cannot be read.
    static std::u16string documentHTML(std::string_view name);
    // A page of the same kind for a chosen section.
    virtual std::shared_ptr<MarkdownSectionController> makeSectionPage(std::u16string pageTitle,
                                                                       std::u16string subheaderPrefix,
                                                                       std::u16string_view htmlTextContent) = 0;

private:
    void makeSectionWebView(std::u16string_view introduction);
    bool hasIntroduction() const { return sectionWebView_ != nullptr; }
    void reloadTable();
    // Asks the page for its height at the table's width; the answer is kept
    // and the introduction row reloaded when it comes, so the table's height
    // question never waits for the page.
    void measureIntroduction(platform::TableView& tableView);

    std::u16string subheaderPrefix_;
    std::vector<HelpSubheader> subheaders_;
    std::shared_ptr<platform::WebView> sectionWebView_;
    std::shared_ptr<platform::TableViewCell> sectionWebViewTableViewCell_;
    bool sectionWebViewLoaded_ = false;
    bool measuringHeight_ = false;
    std::optional<double> measuredWidth_;   // the width the kept height was measured at
    int pageLoads_ = 0;                      // an answer about an earlier load is dropped
    double measuredHeight_ = 0;
};

}  // namespace settings
