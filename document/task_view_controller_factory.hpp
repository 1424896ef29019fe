#pragma once
// The document screens the navigation opens: the maker the program gives the
// navigation factory (`BrowserNavigationFactory::Makers::document`), which
// makes document controllers with the title-field and search-field
// controllers the program makes for them.

#include <functional>
#include <memory>
#include <string>

namespace browser {
class DocumentViewController;
class PathViewController;
class SearchViewController;
}  // namespace browser

namespace document {

using TitleControllerMaker = std::function<std::shared_ptr<browser::PathViewController>()>;
using SearchControllerMaker = std::function<std::shared_ptr<browser::SearchViewController>()>;
using DocumentScreenMaker = std::function<std::shared_ptr<browser::DocumentViewController>(const std::string& path)>;

// Each screen made reads nothing until it is shown.
DocumentScreenMaker taskViewControllerMaker(TitleControllerMaker makeTitleController,
                                            SearchControllerMaker makeSearchController);

}  // namespace document
