/*
 * Builds the help pages and the two tool-bar actions each of them offers. The default constructor
 * starts at the top of the Help document; deeper pages come from the base class, which calls
 * makeSectionPage when a section row is tapped, so they carry the same tool bar. Both actions work
 * on the whole help and leave the page's own section aside.
 */
#include "settings/help/help_section_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/services/ui/print/print_interaction_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/markup_text_print_formatter.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "settings/help/single_help_doc_view_controller.hpp"

namespace settings {

HelpSectionController::HelpSectionController()
    : HelpSectionController(platform::localized(u"Help"), u"<h1>", documentHTML("Help")) {}

HelpSectionController::HelpSectionController(std::u16string pageTitle, std::u16string subheaderPrefix,
                                             std::u16string_view htmlTextContent)
    : MarkdownSectionController(std::move(pageTitle), std::move(subheaderPrefix), htmlTextContent) {}

std::shared_ptr<MarkdownSectionController> HelpSectionController::makeSectionPage(
    std::u16string pageTitle, std::u16string subheaderPrefix, std::u16string_view htmlTextContent) {
    return std::make_shared<HelpSectionController>(std::move(pageTitle), std::move(subheaderPrefix), htmlTextContent);
}

void HelpSectionController::viewWillAppear(bool animated) {
    // The handlers hold a bare this: the controller owns the items, and an owning capture would
    // close a cycle. The print button is also kept in a field because printContent needs it as its
    // anchor.
    printButton_ = platform::BarButtonItem::titled(platform::localized(u"Print"), platform::ItemStyle::Plain,
                                                   [this](platform::BarButtonItem&) { printContent(); });
    toolbarItems = {printButton_,
                    platform::BarButtonItem::titled(platform::localized(u"View As a Page"), platform::ItemStyle::Plain,
                                                    [this](platform::BarButtonItem&) { showHelp(); })};
    MarkdownSectionController::viewWillAppear(animated);
    if (platform::NavigationController* navigation = navigationController()) navigation->setToolbarHidden(false, animated);
}

void HelpSectionController::printContent() {
    // The printer is shared, so the formatter, the job's details and the page range are set again
    // before each presentation.
    platform::PrintInteractionController& printer = platform::PrintInteractionController::shared();
    auto formatter = std::make_shared<platform::MarkupTextPrintFormatter>(documentHTML("Help"));
    formatter->setStartPage(0);
    formatter->setContentInsets({72, 72, 72, 72});
    formatter->setMaximumContentWidth(432);
    printer.printFormatter = std::move(formatter);
    printer.printInfo = platform::PrintInfo{platform::PrintInfo::OutputType::Grayscale, u"Rellumo Help Docs"};
    printer.showsPageRange = true;
    // Before the first appearance there is no button to anchor to, and the plain presentation is
    // used.
    if (platform::Application::shared().device().idiom == platform::Idiom::Pad && printButton_)
        printer.presentFromBarButtonItem(printButton_, true);
    else
        printer.present(true);
}

void HelpSectionController::showHelp() {
    auto sheet = std::make_shared<platform::NavigationController>(std::make_shared<SingleHelpDocViewController>());
    sheet->modalPresentationStyle = platform::PresentationStyle::PageSheet;
    // The navigation controller presents the sheet when there is one; a page standing alone
    // presents it itself.
    platform::UIViewController* presenter = navigationController();
    (presenter ? *presenter : static_cast<platform::UIViewController&>(*this)).present(sheet, true);
}

}  // namespace settings
