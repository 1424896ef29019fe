#pragma once
// What the application delegate needs of a hub's navigation: the two
// navigation stacks with their current items and search bars, opening an
// item, saving the navigation state and ending editing.

#include <optional>
#include <string>

namespace shell {

class ApplicationViewController;

class HubNavigation {
public:
    enum class Pane { Primary, Secondary };

    virtual ~HubNavigation() = default;
    // True when the item was opened.
    virtual bool openItem(ApplicationViewController& hub, const std::string& path, bool animated) = 0;
    virtual void saveState(ApplicationViewController& hub) = 0;
    virtual void hideKeyboard(ApplicationViewController& hub) = 0;
    // The path of the pane's current item controller; none when it has none.
    virtual std::optional<std::string> currentItemPath(ApplicationViewController& hub, Pane pane) = 0;
    // Makes the pane's current item controller's view the first responder.
    virtual void focusCurrentItem(ApplicationViewController& hub, Pane pane) = 0;
    // The document each pane shows merges what another program wrote to its file meanwhile.
    virtual void rereadDocumentsChangedOnDisk(ApplicationViewController& hub) = 0;
    virtual void hideSearchbar(ApplicationViewController& hub, Pane pane) = 0;
};

}  // namespace shell
