/*
 * Drives the help and privacy pages inside a settings sheet: a page is shown, rows or bar buttons
 * are triggered, and the test waits before it looks at the result. The waits matter because
 * loading the introduction and measuring its height both finish later than the call that starts
 * them. Cases about layout and loading build privacy pages from literal HTML. Those about content
 * use the bundled Help document, so editing its text or headings means editing the expectations
 * here.
 */
#include "settings/help/markdown_section_controller.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/qt/qt_rich_text_engine.hpp"
#include "platform/host/headless/recording_system_services.hpp"
#include "platform/services/ui/print/print_interaction_controller.hpp"
#include "platform/services/ui/print/print_panel_view_controller.hpp"
#include "platform/testing/graphics/recording_pdf_backend.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/markup_text_print_formatter.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/help/help_section_controller.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "settings/help/privacy_section_controller_table_view_controller.hpp"
#include "settings/testing/close_button_check.hpp"
#include "settings/testing/settings_sheet_test_support.hpp"
#include "settings/help/single_help_doc_view_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"
#include "support/string_helpers.hpp"

namespace settings {
namespace {

// The rich text engine is installed before any page is built, so text and heights read from a web
// view come from that engine's layout.
class HelpPagesTest : public SettingsSheetFixture {
protected:
    HelpPagesTest() : SettingsSheetFixture("iphone12-14") {
        // Pages are laid out as the program lays them out.
        platform::GraphicsEnvironment::current().setRichTextEngine(std::make_shared<platform::QtRichTextEngine>());
        shell::applicationHub();
        showRoot();
    }

    // Asks the page for its cells directly, so rows outside the visible part are listed too. Pass
    // 1 to skip the introduction, or 0 for a page that has none, since the introduction's cell
    // carries no section title.
    static std::vector<std::u16string> rowTitles(MarkdownSectionController& page, int from) {
        std::vector<std::u16string> titles;
        platform::TableView& table = page.tableView();
        for (int row = from; row < table.numberOfRows(0); ++row)
            titles.push_back(page.cell(table, {0, row})->textLabel().text());
        return titles;
    }
    MarkdownSectionController& top() {
        // The cast to a reference throws when the topmost controller is of another kind, which
        // fails the test at this point.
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
    // These are the first-level headings of the Help document in their order; the list starts at
    // row 1, behind the introduction.
    EXPECT_EQ(rowTitles(*help, 1), (std::vector<std::u16string>{u"Writing an outline", u"Tags", u"Searching", u"Sync", u"Keyboard"}));
    // The very same cell object is expected, because it holds the web view that was loaded.
    EXPECT_EQ(help->cell(help->tableView(), {0, 0}).get(), help->sectionWebViewTableViewCell());
    // The page shows its introduction only: never its title or style sheet.
    EXPECT_EQ(platform::utf8(help->sectionWebView()->text()),
              "Rellumo keeps every list as a plain-text outline: one item per line, with leading tabs for its level. "
              "Any text editor can open and change the files.");
    // The controller's title reached the page through the template's title placeholder.
    EXPECT_EQ(help->sectionWebView()->pageTitle(), u"Help");

    // The introduction row is not selectable.
    help->tableView().tapRow({0, 0});
    finishTransitions();
    // Still one controller: the tap pushed no page.
    EXPECT_EQ(sheet->viewControllers().size(), 1u);

    // Row 1 is the first section, since the introduction takes row 0.
    help->tableView().tapRow({0, 1});
    finishTransitions();
    ASSERT_EQ(sheet->viewControllers().size(), 2u);
    MarkdownSectionController& second = top();
    // The deeper page has to be a help page too, or it would lose the print and page-view buttons.
    EXPECT_TRUE(dynamic_cast<HelpSectionController*>(&second));
    EXPECT_EQ(second.title, u"Writing an outline");
    EXPECT_EQ(second.subheaderPrefix(), u"<h2>");
    EXPECT_EQ(rowTitles(second, 1), (std::vector<std::u16string>{u"Projects", u"Tasks", u"Notes"}));

    second.tableView().tapRow({0, 1});
    finishTransitions();
    MarkdownSectionController& third = top();
    EXPECT_EQ(third.title, u"Projects");
    // With the prefix "none" no line starts a section, so the whole text becomes the introduction
    // and the table has that single row.
    EXPECT_EQ(third.subheaderPrefix(), u"none");
    EXPECT_TRUE(third.subheaders().empty());
    EXPECT_EQ(third.tableView().numberOfRows(0), 1);
    ASSERT_TRUE(third.sectionWebView());
    EXPECT_EQ(platform::utf8(third.sectionWebView()->text()),
              "A line whose text ends in a colon is a project, such as Groceries:. Items indented below it belong to "
              "it. Tags may follow the colon: Groceries: @weekend.");
}

TEST_F(HelpPagesTest, ListsShowTheirItemsWithTheirMarkers) {
    auto help = std::make_shared<HelpSectionController>();
    show(help);
    // Row 3 is the third section, subheaders()[2], which is "Searching".
    help->tableView().tapRow({0, 3});
    finishTransitions();
    MarkdownSectionController& searching = top();
    EXPECT_EQ(searching.title, u"Searching");
    EXPECT_EQ(platform::utf8(searching.sectionWebView()->text()),
              "Type a query in the search field to show only the matching items, with their projects.");
    searching.tableView().tapRow({0, 1});
    finishTransitions();
    MarkdownSectionController& queries = top();
    ASSERT_TRUE(queries.sectionWebView());
    // Each list item is expected on a line of its own behind its bullet. The apostrophe in "tag's"
    // is the typographic U+2019, which the converter puts in place of the plain one.
    EXPECT_EQ(platform::utf8(queries.sectionWebView()->text()),
              "\u2022 @done shows the finished tasks; not @done the open ones.\n"
              "\u2022 project Groceries shows one project and its items.\n"
              "\u2022 type = task shows only tasks.\n"
              "\u2022 @priority > 1 compares a tag\u2019s value.\n"
              "\u2022 Join queries with and, or, not and parentheses; quote values that hold spaces.");
}

TEST_F(HelpPagesTest, NoRowsUntilTheIntroductionHasLoaded) {
    // The page is built but not shown, so nothing has run yet that could finish the load.
    auto page = std::make_shared<PrivacySectionControllerTableViewController>(u"P", u"<h1>",
                                                                             u"<p>intro</p>\n<h1>A</h1>\n<p>a</p>");
    // Section A is known by now, yet the table holds it back, so that it does not appear before
    // the introduction above it.
    EXPECT_EQ(page->numberOfRows(page->tableView(), 0), 0);
    EXPECT_FALSE(page->sectionWebViewLoaded());
    settle();
    EXPECT_TRUE(page->sectionWebViewLoaded());
    // One row for the introduction and one for section A.
    EXPECT_EQ(page->numberOfRows(page->tableView(), 0), 2);
}

TEST_F(HelpPagesTest, APageStartingWithAHeadingListsOnlyItsSections) {
    auto page = std::make_shared<PrivacySectionControllerTableViewController>(
        u"P", u"<h1>", u"<h1>A</h1>\n<p>a</p>\n<h1>Tips &amp; Tricks</h1>\n<p>b</p>");
    // The text begins with a heading, so there is nothing to load and the rows are there from the
    // start.
    EXPECT_FALSE(page->sectionWebView());
    EXPECT_FALSE(page->sectionWebViewTableViewCell());
    show(page);
    EXPECT_EQ(rowTitles(*page, 0), (std::vector<std::u16string>{u"A", u"Tips & Tricks"}));
    platform::TableViewCell& row = *page->tableView().cellForRow({0, 0});
    EXPECT_EQ(row.reuseIdentifier(), MarkdownSectionController::kHeaderCellIdentifier);
    EXPECT_EQ(row.accessoryType(), platform::Accessory::DisclosureIndicator);
    // With no introduction even row 0 is an ordinary section row and takes the table's own height.
    EXPECT_EQ(*page->heightForRow(page->tableView(), {0, 0}), page->tableView().rowHeight);

    // Without an introduction rows and sections share their numbers, so row 1 is the second
    // section.
    page->tableView().tapRow({0, 1});
    finishTransitions();
    MarkdownSectionController& second = top();
    EXPECT_TRUE(dynamic_cast<PrivacySectionControllerTableViewController*>(&second));
    EXPECT_EQ(second.title, u"Tips & Tricks");
}

TEST_F(HelpPagesTest, TheIntroductionRowTakesThePagesHeightLessTheSlackAndHoldsItsTextOnceTheAnswerComes) {
    std::u16string intro = u"<p>";
    // Eighty words of eight characters with their spaces make 640 characters, enough to wrap over
    // several lines, so that the height depends on the width.
    for (int word = 0; word < 80; ++word) intro += u"outline ";
    auto page =
        std::make_shared<PrivacySectionControllerTableViewController>(u"P", u"<h1>", intro + u"</p>\n<h1>A</h1>");
    show(page);
    platform::TableView& table = page->tableView();
    // Waits for the whole chain: the load, the height question it leads to, and the script's
    // answer.
    settle();
    const double height = *page->heightForRow(table, {0, 0});
    platform::WebView& webView = *page->sectionWebView();
    EXPECT_EQ(webView.frame().size.width, table.frame().size.width);
    // The test puts the page's own question to the web view at the same width, so the two answers
    // can be compared.
    auto offset = webView.evaluateJavaScriptAndWait(std::u16string(platform::WebView::kBodyHeightScript));
    ASSERT_TRUE(offset);
    // The comparison is exact although the page cuts fractions, so it also relies on the script
    // answering a whole number.
    EXPECT_EQ(height, *offset->asReal() - MarkdownSectionController::kWebViewHeightSlack);
    // The row holds the introduction as drawn, below the body's top padding, so the next row covers none of it.
    EXPECT_GE(height, platform::WebView::kBodyPaddingTop + webView.pageLayout().size.height);
    // The table's own geometry has to agree, which shows that the row was reloaded after the
    // answer came.
    EXPECT_EQ(table.rectForRow({0, 0}).size.height, height);
    EXPECT_EQ(table.numberOfRows(0), 2);

    // A new width is measured again; meanwhile the kept height answers at once.
    platform::Rect frame = table.frame();
    frame.size.width /= 2;
    table.setFrame(frame);
    // The width no longer matches the measured one, but the new answer is still to come, so the
    // old height is returned.
    EXPECT_EQ(*page->heightForRow(table, {0, 0}), height);
    settle();
    // At half the width the same words need more lines.
    EXPECT_GT(*page->heightForRow(table, {0, 0}), height);
}

TEST_F(HelpPagesTest, LinksOpenNothing) {
    auto help = std::make_shared<HelpSectionController>();
    show(help);
    platform::WebView& webView = *help->sectionWebView();
    // Copied before the click, so that a page loaded in its place would show as a difference.
    const std::u16string before = webView.html();
    // A clicked link reaches the policy with a type other than the page's own load and is refused
    // there.
    webView.clickLink(*SingleHelpDocViewController::helpURL());
    settle();
    EXPECT_EQ(webView.html(), before);
}

// A page picks its style while it is built, so each combination of screen and setting needs a new
// page. Light appearance, and dark appearance with the setting off, must both give the plain
// template.
TEST_F(HelpPagesTest, DarkWrapperOnlyWithDarkScreenAndTheSetting) {
    const std::u16string intro = u"<p>intro</p>";
    auto light = std::make_shared<PrivacySectionControllerTableViewController>(u"T", u"<h1>", intro);
    EXPECT_TRUE(light->sectionWebView()->html().starts_with(u"<!DOCTYPE html>"));
    EXPECT_NE(light->sectionWebView()->html().find(u"<title>T</title>"), std::u16string::npos);
    EXPECT_EQ(light->sectionWebView()->backgroundColor(), platform::Color::clear());

    platform::Screen::main().setAppearance(platform::Appearance::Dark);
    // The setting is written as false rather than left alone, so the result does not hang on its
    // default.
    platform::UserDefaults::standard().set(shell::SystemDarkModeOption, platform::Value(false));
    auto settingOff = std::make_shared<PrivacySectionControllerTableViewController>(u"T", u"<h1>", intro);
    EXPECT_TRUE(settingOff->sectionWebView()->html().starts_with(u"<!DOCTYPE html>"));

    platform::UserDefaults::standard().set(shell::SystemDarkModeOption, platform::Value(true));
    auto dark = std::make_shared<PrivacySectionControllerTableViewController>(u"T", u"<h1>", intro);
    const std::u16string& html = dark->sectionWebView()->html();
    EXPECT_TRUE(html.starts_with(u"<html>\n<head>\n<style type=\"text/css\">\nbody {font-family: "));
    EXPECT_NE(html.find(u"color:#FFFFFF;}"), std::u16string::npos);
    // The wrapper takes the filled template whole, so a complete document stands inside its body.
    EXPECT_NE(html.find(u"<body><!DOCTYPE html>"), std::u16string::npos);
    EXPECT_EQ(dark->sectionWebView()->backgroundColor(), platform::Color::systemGrey6());
    // The web view must not paint a ground of its own, or the grey set behind it would be hidden.
    EXPECT_FALSE(dark->sectionWebView()->opaque());
    // The wrapper's and the template's style sheets are not shown; the text is white.
    settle();
    EXPECT_EQ(dark->sectionWebView()->text(), u"intro");
    const auto& runs = dark->sectionWebView()->pageLayout().runs;
    // One run means one style over the whole text, so checking the colour of the first run covers
    // all of it.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style.color, platform::Color::rgba(1, 1, 1));
}

TEST_F(HelpPagesTest, HelpOffersThePageViewAndPrivacyHasNoToolBar) {
    auto privacy = std::make_shared<PrivacySectionControllerTableViewController>();
    EXPECT_EQ(privacy->title, u"Privacy Policy");
    show(privacy);
    EXPECT_TRUE(sheet->isToolbarHidden());
    ASSERT_TRUE(hasCloseButton(*privacy));
    privacy->navigationItem().rightItem->trigger();
    finishTransitions();
    // The close button dismisses the whole sheet, not just the page on top.
    EXPECT_FALSE(root->presentedViewController());

    auto help = std::make_shared<HelpSectionController>();
    show(help);
    EXPECT_FALSE(sheet->isToolbarHidden());
    ASSERT_EQ(help->toolbarItems.size(), 2u);
    EXPECT_EQ(help->toolbarItems[0]->title, u"Print");
    EXPECT_EQ(help->toolbarItems[1]->title, u"View As a Page");
    help->toolbarItems[1]->trigger();
    finishTransitions();
    // The sheet's navigation controller does the presenting, so the page view is looked for there
    // and not on the help page. The cast gives null when nothing was presented or something of
    // another kind.
    auto* single = dynamic_cast<platform::NavigationController*>(sheet->presentedViewController());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->modalPresentationStyle, platform::PresentationStyle::PageSheet);
    auto& doc = dynamic_cast<SingleHelpDocViewController&>(*single->viewControllers().front());
    EXPECT_EQ(doc.title, u"Rellumo Help Doc 1.0");
    const std::u16string& page = doc.webView().text();
    EXPECT_TRUE(page.starts_with(u"Rellumo keeps every list as a plain-text outline"));
    // The line ends around the heading show that it stands as a block of its own and does not run
    // into the text beside it.
    EXPECT_NE(page.find(u"\nWriting an outline\nEach line is a project"), std::u16string::npos);
    // Those words would turn up if the style sheet were read as page text.
    EXPECT_EQ(page.find(u"font-family"), std::u16string::npos);
    // The page is the whole help: what its Markdown says, the keyboard's keys included.
    const std::optional<std::string> helpFile = platform::Bundle::main().path("Help", "markdown");
    ASSERT_TRUE(helpFile);
    const auto helpText = platform::readTextDetecting(*helpFile);
    ASSERT_TRUE(helpText);
    const std::optional<std::u16string> helpHTML = shell::markdownToHTML(helpText->first);
    ASSERT_TRUE(helpHTML);
    // The Markdown is shown in a second web view of the same size, so both texts are drawn and
    // read back in the same way before they are compared.
    auto markdown = std::make_shared<platform::WebView>(doc.webView().frame());
    markdown->loadHTML(*helpHTML, std::nullopt);
    finishTransitions();
    // This fails when the Help document is edited and the prepared page is not, or the other way
    // round.
    EXPECT_EQ(platform::utf8(page), platform::utf8(markdown->text())) << "the page and the help say different things";
    EXPECT_EQ(doc.webView().pageTitle(), u"Rellumo Help");
    doc.navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_FALSE(sheet->presentedViewController());
    // Closing the page view leaves the settings sheet below it open.
    EXPECT_EQ(root->presentedViewController(), sheet.get());
}

TEST_F(HelpPagesTest, PrintOnAnyHelpPagePrintsTheWholeHelpAndTheSinglePagePrintsItself) {
    // The recording backend and services stand in for the host, so a print job ends in a list that
    // the test can read.
    platform::GraphicsEnvironment::current().setPdfBackend(std::make_shared<platform::RecordingPdfBackend>());
    auto recording = std::make_unique<platform::RecordingSystemServices>();
    // The reference is taken before the move, which leaves the unique pointer empty; the installed
    // object is the same one.
    platform::RecordingSystemServices& services = *recording;
    platform::SystemServices::install(std::move(recording));
    // Taps a print button and confirms the panel that comes up. It returns false when another
    // controller, or none, is on top, and the caller asserts on that before it reads the list of
    // jobs.
    auto print = [&](std::function<void()> tap) {
        tap();
        finishTransitions();
        auto* panel = dynamic_cast<platform::PrintPanelViewController*>(platform::AlertDriver::topPresented());
        if (!panel) return false;
        panel->print();
        finishTransitions();
        return true;
    };

    auto help = std::make_shared<HelpSectionController>();
    show(help);
    finishTransitions();
    // A second-level page.
    auto section = std::make_shared<HelpSectionController>(u"Section", u"<h2>", u"<p>only this</p>");
    sheet->push(section, false);
    finishTransitions();
    ASSERT_TRUE(print([&] { section->toolbarItems[0]->trigger(); }));
    ASSERT_EQ(services.printed().size(), 1u);
    EXPECT_EQ(services.printed()[0].job.name, u"Rellumo Help Docs");
    EXPECT_TRUE(services.printed()[0].job.greyscale);
    auto& printer = platform::PrintInteractionController::shared();
    // The shared printer still holds its formatter after the job, so the markup and the margins
    // can be read from it.
    auto* markup = dynamic_cast<platform::MarkupTextPrintFormatter*>(printer.printFormatter.get());
    ASSERT_TRUE(markup);
    EXPECT_NE(markup->markupText().find(u"Writing an outline"), std::u16string::npos);
    EXPECT_EQ(markup->contentInsets(), (platform::EdgeInsets{72, 72, 72, 72}));
    EXPECT_EQ(markup->maximumContentWidth(), 432);

    section->toolbarItems[1]->trigger();
    finishTransitions();
    auto* single = dynamic_cast<platform::NavigationController*>(sheet->presentedViewController());
    ASSERT_TRUE(single);
    auto& doc = dynamic_cast<SingleHelpDocViewController&>(*single->viewControllers().front());
    ASSERT_TRUE(doc.navigationItem().leftItem);
    EXPECT_EQ(doc.navigationItem().leftItem->title, u"Print");
    ASSERT_TRUE(print([&] { doc.navigationItem().leftItem->trigger(); }));
    ASSERT_EQ(services.printed().size(), 2u);
    // The name, the colour mode and the margins all differ from the first job, which shows that
    // the single page set its own values in the shared printer and did not inherit those of the
    // help page.
    EXPECT_EQ(services.printed()[1].job.name, u"Rellumo Help");
    EXPECT_FALSE(services.printed()[1].job.greyscale);
    EXPECT_EQ(printer.printFormatter->contentInsets(), (platform::EdgeInsets{36, 36, 36, 36}));
}

}  // namespace
}  // namespace settings
