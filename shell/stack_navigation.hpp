#pragma once
// The application delegate's navigation as the hub's own: opening, saving and
// hiding the keyboard are the hub's, the panes' current items and search bars
// those of its two stacks.

#include "shell/hub_navigation.hpp"

namespace shell {

class StackNavigation : public HubNavigation {
public:
    bool openItem(ApplicationViewController& hub, const std::string& path, bool animated) override;
    void saveState(ApplicationViewController& hub) override;
    void hideKeyboard(ApplicationViewController& hub) override;
    std::optional<std::string> currentItemPath(ApplicationViewController& hub, Pane pane) override;
    void focusCurrentItem(ApplicationViewController& hub, Pane pane) override;
    void rereadDocumentsChangedOnDisk(ApplicationViewController& hub) override;
    void hideSearchbar(ApplicationViewController& hub, Pane pane) override;
};

}  // namespace shell
