/*
 * The constructor sets up the title and the two buttons, while the web view is created only in
 * loadView(). Printing reaches that web view through webView(), so it needs the view that
 * loadView() installs. The Print button also serves as the anchor for the print panel.
 */
#include "settings/help/single_help_doc_view_controller.hpp"

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/services/ui/print/print_interaction_controller.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/screen.hpp"

namespace settings {

SingleHelpDocViewController::SingleHelpDocViewController() {
    std::u16string format = platform::localized(u"Rellumo Help Doc %@");
    const std::u16string version = platform::Bundle::main().info("CFBundleVersion").value_or(u"");
    // Only the first placeholder is replaced, and a translation without one is left alone. With
    // version 12, "Rellumo Help Doc %@" becomes "Rellumo Help Doc 12"; with no version in the
    // bundle, the placeholder just disappears.
    if (auto at = format.find(u"%@"); at != std::u16string::npos) format.replace(at, 2, version);
    title = std::move(format);
    navigationItem().leftItem = platform::BarButtonItem::titled(
        platform::localized(u"Print"), platform::ItemStyle::Plain, [this](platform::BarButtonItem&) { printContent(); });
    navigationItem().rightItem =
        platform::BarButtonItem::system(platform::SystemItem::Done, [this](platform::BarButtonItem&) { dismissView(); });
}

std::optional<platform::Url> SingleHelpDocViewController::helpURL() {
    auto path = platform::Bundle::main().path("index", "html");
    if (!path) return std::nullopt;
    return platform::Url::file(*path);
}

void SingleHelpDocViewController::loadView() {
    auto webView = std::make_shared<platform::WebView>(platform::Screen::main().bounds());
    webView->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    // A missing resource still gives a page with a message, so the controller has a web view
    // either way.
    if (auto url = helpURL()) webView->loadFile(*url);
    else webView->loadHTML(u"<p>" + platform::localized(u"The help page could not be found.") + u"</p>", std::nullopt);
    setView(webView);
}

void SingleHelpDocViewController::printContent() {
    // The printer is shared, so the formatter, job info and page range option are all set again
    // before it is presented.
    platform::PrintInteractionController& printer = platform::PrintInteractionController::shared();
    std::shared_ptr<platform::PrintFormatter> formatter = webView().viewPrintFormatter();
    formatter->setStartPage(0);
    formatter->setContentInsets({36, 36, 36, 36});
    printer.printFormatter = std::move(formatter);
    printer.printInfo = platform::PrintInfo{platform::PrintInfo::OutputType::General, platform::localized(u"Rellumo Help")};
    printer.showsPageRange = false;
    printer.presentFromBarButtonItem(navigationItem().leftItem, true);
}

void SingleHelpDocViewController::dismissView() { dismiss(true); }

// The cast depends on loadView() having installed a platform::WebView; a different root view there
// would break it.
platform::WebView& SingleHelpDocViewController::webView() { return static_cast<platform::WebView&>(*view()); }

}  // namespace settings
