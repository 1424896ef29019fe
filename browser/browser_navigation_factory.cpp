/*
 * Runs the matching maker anew on each call and keeps no screen it made; an empty std::function is
 * tested first, because calling one throws, and gives null instead.
 */
#include "browser/browser_navigation_factory.hpp"

#include "browser/browser_view_controller.hpp"

namespace browser {

std::shared_ptr<shell::NavigationStack> BrowserNavigationFactory::makeBrowserViewController() {
    // The stack is made even without this maker; its goFilesBrowser then does nothing.
    return std::make_shared<BrowserViewController>(makers_.documentBrowser ? makers_.documentBrowser() : nullptr);
}

std::shared_ptr<shell::ItemController> BrowserNavigationFactory::makeFolderViewController(const std::string& path) {
    return makers_.folder ? makers_.folder(path) : nullptr;
}

std::shared_ptr<shell::ItemController> BrowserNavigationFactory::makeDocumentViewController(const std::string& path) {
    return makers_.document ? makers_.document(path) : nullptr;
}

}  // namespace browser
