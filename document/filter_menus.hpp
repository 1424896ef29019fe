#pragma once
// An open document's filter menus: projects, tags, links and saved searches.
// Choosing a row sets the search query or opens the link; a long press sets
// the opposite query, or offers what can be done with a link. The tool
// bar's long presses open the saved-search and links menus.

#include <functional>

#include "platform/foundation/lifetime_token.hpp"

namespace browser {
class MenuView;
}

namespace platform {
class GestureRecognizer;
}

namespace document {

class MenuPlacement;
class OpenDocument;
class ShiftKeyButtons;

class FilterMenus {
public:
    FilterMenus(OpenDocument& document, MenuPlacement& placement, ShiftKeyButtons& shiftKey)
        : document_(document), placement_(placement), shiftKey_(shiftKey) {}

    // Each fills the shared menu, sets its target, actions and anchor, and returns it unshown.
    browser::MenuView& buildProjectsMenuView(bool queryRows);
    browser::MenuView& buildRecentsMenuView();
    browser::MenuView& buildTagsMenuView();
    browser::MenuView& buildTagsAndValuesMenuView();
    browser::MenuView& buildLinksMenuView();
    // The tool-bar buttons.
    void showProjects();
    void showTags();
    // The keys: each closes the shared menu when it is showing.
    void showProjectsKS();
    void showTagsKS();
    void showLinksKS();
    void showRecentsKS();
    // Long presses: the saved-search menu on the actions button, the links menu on the tag button.
    void recentsOnLongPress(platform::GestureRecognizer& recognizer);
    void linksOnLongPress(platform::GestureRecognizer& recognizer);

private:
    void showOnLongPress(platform::GestureRecognizer& recognizer, const std::function<void()>& show);
    void showProjectsMenuChoice(browser::MenuView& menu);
    void showRecentsMenuChoice(browser::MenuView& menu);
    void showTagsMenuChoice(browser::MenuView& menu);
    void showLinksMenuChoice(browser::MenuView& menu);
    // A long press on a row of the projects, saved-search or tag menus: the opposite query.
    void showMenuChoiceNot(browser::MenuView& menu);
    // A long press on a link: what can be done with it.
    void configureAndPresentActionSheetForView(browser::MenuView& menu);

    OpenDocument& document_;
    MenuPlacement& placement_;
    ShiftKeyButtons& shiftKey_;
    platform::LifetimeToken alive_;
};

}  // namespace document
