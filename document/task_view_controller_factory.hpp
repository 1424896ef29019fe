#pragma once
// The document screens the navigation opens: document controllers with the
// title-field and search-field controllers the program makes for them.

#include <functional>
#include <memory>
#include <string>

#include "browser/document_view_controller_factory.hpp"

namespace browser {
class PathViewController;
class SearchViewController;
}  // namespace browser

namespace document {

class TaskViewControllerFactory : public browser::DocumentViewControllerFactory {
public:
    using TitleControllerMaker = std::function<std::shared_ptr<browser::PathViewController>()>;
    using SearchControllerMaker = std::function<std::shared_ptr<browser::SearchViewController>()>;

    TaskViewControllerFactory(TitleControllerMaker makeTitleController, SearchControllerMaker makeSearchController);

    std::shared_ptr<browser::DocumentViewController> makeDocumentViewController(const std::string& path) override;

private:
    TitleControllerMaker makeTitleController_;
    SearchControllerMaker makeSearchController_;
};

}  // namespace document
