#pragma once
// The actions menu of an open document's tool bar: built from the window,
// the selection and the pasteboard; a choice runs its command or puts a
// submenu (move to, tag with, item type, share) in the same popup.

namespace browser {
class MenuView;
}

namespace document {

class AlarmPicker;
class DocumentWideCommands;
class FilterMenus;
class ItemCommands;
class MenuPlacement;
class OpenDocument;

class ActionsMenuCommands {
public:
    struct Commands {
        ItemCommands& items;
        AlarmPicker& alarms;
        DocumentWideCommands& documentWide;
        FilterMenus& filterMenus;
    };
    ActionsMenuCommands(OpenDocument& document, MenuPlacement& placement, Commands commands)
        : document_(document), placement_(placement), commands_(commands) {}

    // The tool-bar button.
    void showActions();
    // The keys: each closes the shared menu when it is showing.
    void showActionsKS();
    void bringTagWithMenu();
    // The Share submenu: "Send a Copy", "Email as Text" and "Share As PDF".
    void shareMenuChoice(browser::MenuView& menu);

private:
    void buildAndShowActionsMenu();
    void showActionsMenuChoice(browser::MenuView& menu);

    OpenDocument& document_;
    MenuPlacement& placement_;
    Commands commands_;
};

}  // namespace document
