/*
 * Passes the delegates' requests on to the browser screen, which they hold as a plain view
 * controller. Calls that name a browser cast it back to DocumentBrowserViewController first, and
 * for a controller of another class they do nothing or answer false. Making a browser and closing
 * the editor need no cast.
 */
#include "browser/document_browser_services.hpp"

#include "browser/document_browser_view_controller.hpp"
#include "browser/single_document.hpp"

namespace browser {

std::shared_ptr<platform::UIViewController> DocumentBrowserServices::makeDocumentBrowser() {
    return std::make_shared<DocumentBrowserViewController>();
}

bool DocumentBrowserServices::showStatusBarD(platform::UIViewController& browser) {
    auto* ours = dynamic_cast<DocumentBrowserViewController*>(&browser);
    return ours && ours->showStatusBarD();
}

void DocumentBrowserServices::setShowStatusBarD(platform::UIViewController& browser, bool show) {
    if (auto* ours = dynamic_cast<DocumentBrowserViewController*>(&browser)) ours->setShowStatusBarD(show);
}

// Goes in without a search, so it uses up the mark of a newly created document and resolves links.
void DocumentBrowserServices::presentDocumentAtURL(platform::UIViewController& browser, const std::string& filePath) {
    if (auto* ours = dynamic_cast<DocumentBrowserViewController*>(&browser))
        ours->presentDocumentAtURL(platform::Url::file(filePath));
}

// Even an empty search string counts as a search here: the mark stays and links are not resolved.
void DocumentBrowserServices::openDocumentAtURL(platform::UIViewController& browser, const std::string& filePath,
                                                const std::u16string& searchString) {
    if (auto* ours = dynamic_cast<DocumentBrowserViewController*>(&browser)) ours->openDocumentAtURL(filePath, searchString);
}

void DocumentBrowserServices::closePresentedEditor(shell::ApplicationViewController& hub) { closeSingleDocument(hub); }

void DocumentBrowserServices::updateTintColor(platform::UIViewController& browser) {
    if (auto* ours = dynamic_cast<DocumentBrowserViewController*>(&browser)) ours->updateTintColor();
}

void DocumentBrowserServices::updateBrowserStyle(platform::UIViewController& browser) {
    if (auto* ours = dynamic_cast<DocumentBrowserViewController*>(&browser)) ours->updateBrowserStyle();
}

}  // namespace browser
