#include "settings/help/markdown_section_controller.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/help/help_section_controller.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "settings/help/privacy_section_controller_table_view_controller.hpp"
#include "settings/testing/close_button_check.hpp"
#include "settings/testing/settings_sheet_test_support.hpp"
#include "settings/help/single_help_doc_view_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

class HelpPagesTest : public SettingsSheetFixture {
protected:
    HelpPagesTest() : SettingsSheetFixture("iphone12-14") {
        shell::applicationHub();
        showRoot();
    }

    static std::vector<std::u16string> rowTitles(MarkdownSectionController& page, int from) {
        std::vector<std::u16string> titles;
        platform::TableView& table = page.tableView();
        for (int row = from; row < table.numberOfRows(0); ++row)
            titles.push_back(page.cell(table, {0, row})->textLabel().text());
        return titles;
    }
    MarkdownSectionController& top() {
        return dynamic_cast<MarkdownSectionController&>(*sheet->viewControllers().back());
    }
};

TEST_F(HelpPagesTest, HelpDrillsDownThroughTwoHeadingLevels) {
    auto help = std::make_shared<HelpSectionController>();
    EXPECT_EQ(help->title, u"Help");
    EXPECT_EQ(help->subheaderPrefix(), u"<h1>");
    ASSERT_TRUE(help->sectionWebView());
    show(help);
    // Rows wait for the introduction: none at all until it has loaded.
    ASSERT_TRUE(help->sectionWebViewLoaded());
    EXPECT_EQ(rowTitles(*help, 1), (std::vector<std::u16string>{u"Writing an outline", u"Tags", u"Searching", u"Sync"}));
    EXPECT_EQ(help->cell(help->tableView(), {0, 0}).get(), help->sectionWebViewTableViewCell());

    // The introduction row is not selectable.
    help->tableView().tapRow({0, 0});
    finishTransitions();
    EXPECT_EQ(sheet->viewControllers().size(), 1u);

    help->tableView().tapRow({0, 1});
    finishTransitions();
    ASSERT_EQ(sheet->viewControllers().size(), 2u);
    MarkdownSectionController& second = top();
    EXPECT_TRUE(dynamic_cast<HelpSectionController*>(&second));
    EXPECT_EQ(second.title, u"Writing an outline");
    EXPECT_EQ(second.subheaderPrefix(), u"<h2>");
    EXPECT_EQ(rowTitles(second, 1), (std::vector<std::u16string>{u"Projects", u"Tasks", u"Notes"}));

    second.tableView().tapRow({0, 1});
    finishTransitions();
    MarkdownSectionController& third = top();
    EXPECT_EQ(third.title, u"Projects");
    EXPECT_EQ(third.subheaderPrefix(), u"none");
    EXPECT_TRUE(third.subheaders().empty());
    EXPECT_EQ(third.tableView().numberOfRows(0), 1);
    ASSERT_TRUE(third.sectionWebView());
    EXPECT_NE(third.sectionWebView()->text().find(u"Groceries:"), std::u16string::npos);
}

TEST_F(HelpPagesTest, NoRowsUntilTheIntroductionHasLoaded) {
    auto page = std::make_shared<PrivacySectionControllerTableViewController>(u"P", u"<h1>",
                                                                             u"<p>intro</p>\n<h1>A</h1>\n<p>a</p>");
    EXPECT_EQ(page->numberOfRows(page->tableView(), 0), 0);
    EXPECT_FALSE(page->sectionWebViewLoaded());
    settle();
    EXPECT_TRUE(page->sectionWebViewLoaded());
    EXPECT_EQ(page->numberOfRows(page->tableView(), 0), 2);
}

TEST_F(HelpPagesTest, APageStartingWithAHeadingListsOnlyItsSections) {
    auto page = std::make_shared<PrivacySectionControllerTableViewController>(
        u"P", u"<h1>", u"<h1>A</h1>\n<p>a</p>\n<h1>Tips &amp; Tricks</h1>\n<p>b</p>");
    EXPECT_FALSE(page->sectionWebView());
    EXPECT_FALSE(page->sectionWebViewTableViewCell());
    show(page);
    EXPECT_EQ(rowTitles(*page, 0), (std::vector<std::u16string>{u"A", u"Tips & Tricks"}));
    platform::TableViewCell& row = *page->tableView().cellForRow({0, 0});
    EXPECT_EQ(row.reuseIdentifier(), MarkdownSectionController::kHeaderCellIdentifier);
    EXPECT_EQ(row.accessoryType(), platform::Accessory::DisclosureIndicator);
    EXPECT_EQ(*page->heightForRow(page->tableView(), {0, 0}), page->tableView().rowHeight);

    page->tableView().tapRow({0, 1});
    finishTransitions();
    MarkdownSectionController& second = top();
    EXPECT_TRUE(dynamic_cast<PrivacySectionControllerTableViewController*>(&second));
    EXPECT_EQ(second.title, u"Tips & Tricks");
}

TEST_F(HelpPagesTest, IntroductionRowIsItsMeasuredHeightLessTheBodyMargins) {
    auto page = std::make_shared<PrivacySectionControllerTableViewController>(u"P", u"<h1>", u"<p>intro</p>");
    show(page);
    platform::TableView& table = page->tableView();
    const double height = *page->heightForRow(table, {0, 0});
    WebView& webView = *page->sectionWebView();
    EXPECT_EQ(webView.frame().size.width, table.frame().size.width);
    auto offset = webView.evaluateJavaScriptAndWait(std::u16string(WebView::kBodyHeightScript));
    ASSERT_TRUE(offset);
    EXPECT_EQ(height, *offset->asReal() - MarkdownSectionController::kWebViewHeightSlack);
    EXPECT_GT(height, 0);
}

TEST_F(HelpPagesTest, AReloadDueDuringTheHeightQueryWaitsUntilItEnds) {
    auto page = std::make_shared<PrivacySectionControllerTableViewController>(u"P", u"<h1>",
                                                                             u"<p>intro</p>\n<h1>A</h1>");
    show(page);
    // The finished load schedules a reload for the next turn, which the
    // height query's wait runs.
    page->didFinishNavigation(*page->sectionWebView());
    platform::TableView& table = page->tableView();
    table.layoutIfNeeded();
    EXPECT_GE(*page->heightForRow(table, {0, 0}), 0);
    settle();
    EXPECT_EQ(table.numberOfRows(0), 2);
}

TEST_F(HelpPagesTest, LinksOpenNothing) {
    auto help = std::make_shared<HelpSectionController>();
    show(help);
    WebView& webView = *help->sectionWebView();
    const std::u16string before = webView.html();
    webView.clickLink(*SingleHelpDocViewController::helpURL());
    settle();
    EXPECT_EQ(webView.html(), before);
}

TEST_F(HelpPagesTest, DarkWrapperOnlyWithDarkScreenAndTheSetting) {
    const std::u16string intro = u"<p>intro</p>";
    auto light = std::make_shared<PrivacySectionControllerTableViewController>(u"T", u"<h1>", intro);
    EXPECT_TRUE(light->sectionWebView()->html().starts_with(u"<!DOCTYPE html>"));
    EXPECT_NE(light->sectionWebView()->html().find(u"<title>T</title>"), std::u16string::npos);
    EXPECT_EQ(light->sectionWebView()->backgroundColor(), platform::Color::clear());

    platform::Screen::main().setAppearance(platform::Appearance::Dark);
    platform::UserDefaults::standard().set(shell::SystemDarkModeOption, platform::Value(false));
    auto settingOff = std::make_shared<PrivacySectionControllerTableViewController>(u"T", u"<h1>", intro);
    EXPECT_TRUE(settingOff->sectionWebView()->html().starts_with(u"<!DOCTYPE html>"));

    platform::UserDefaults::standard().set(shell::SystemDarkModeOption, platform::Value(true));
    auto dark = std::make_shared<PrivacySectionControllerTableViewController>(u"T", u"<h1>", intro);
    const std::u16string& html = dark->sectionWebView()->html();
    EXPECT_TRUE(html.starts_with(u"<html>\n<head>\n<style type=\"text/css\">\nbody {font-family: "));
    EXPECT_NE(html.find(u"color:#FFFFFF;}"), std::u16string::npos);
    EXPECT_NE(html.find(u"<body><!DOCTYPE html>"), std::u16string::npos);
    EXPECT_EQ(dark->sectionWebView()->backgroundColor(), platform::Color::systemGrey6());
    EXPECT_FALSE(dark->sectionWebView()->opaque());
}

TEST_F(HelpPagesTest, HelpOffersThePageViewAndPrivacyHasNoToolBar) {
    auto privacy = std::make_shared<PrivacySectionControllerTableViewController>();
    EXPECT_EQ(privacy->title, u"Privacy Policy");
    show(privacy);
    EXPECT_TRUE(sheet->isToolbarHidden());
    ASSERT_TRUE(hasCloseButton(*privacy));
    privacy->navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_FALSE(root->presentedViewController());

    auto help = std::make_shared<HelpSectionController>();
    show(help);
    EXPECT_FALSE(sheet->isToolbarHidden());
    ASSERT_EQ(help->toolbarItems.size(), 1u);
    EXPECT_EQ(help->toolbarItems[0]->title, u"View As a Page");
    help->toolbarItems[0]->trigger();
    finishTransitions();
    auto* single = dynamic_cast<platform::NavigationController*>(sheet->presentedViewController());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->modalPresentationStyle, platform::PresentationStyle::PageSheet);
    auto& doc = dynamic_cast<SingleHelpDocViewController&>(*single->viewControllers().front());
    EXPECT_EQ(doc.title, u"Rellumo Help Doc 1.0");
    EXPECT_NE(doc.webView().text().find(u"Writing an outline"), std::u16string::npos);
    doc.navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_FALSE(sheet->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), sheet.get());
}

}  // namespace
}  // namespace settings
