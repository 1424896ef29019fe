#pragma once
// The navigation the program installs for its hubs: navigation stacks of the
// folder browser, each with the pane's own system document browser, and the
// folder and document screens made by the makers the program gives (the
// document screens sit above the folder browser). A missing maker makes no
// screen of its kind, and the hub then opens none.

#include <functional>
#include <memory>
#include <string>

#include "browser/document_view_controller.hpp"
#include "browser/item_view_controller.hpp"
#include "platform/ui/view_controller.hpp"
#include "shell/navigation_factory.hpp"

namespace browser {

class BrowserNavigationFactory : public shell::NavigationFactory {
public:
    struct Makers {
        std::function<std::shared_ptr<ItemViewController>(const std::string& path)> folder;
        std::function<std::shared_ptr<DocumentViewController>(const std::string& path)> document;
        std::function<std::shared_ptr<platform::UIViewController>()> documentBrowser;
    };

    explicit BrowserNavigationFactory(Makers makers) : makers_(std::move(makers)) {}

    std::shared_ptr<shell::NavigationStack> makeBrowserViewController() override;
    std::shared_ptr<shell::ItemController> makeFolderViewController(const std::string& path) override;
    std::shared_ptr<shell::ItemController> makeDocumentViewController(const std::string& path) override;

private:
    Makers makers_;
};

}  // namespace browser
