#pragma once
// What the hub and the application delegate ask of the screens a navigation
// stack shows, the folder and document screens (the folder browser's item
// controllers implement it). Their undo manager, rotation and view come with
// the controller base.

#include <string>

#include "shell/search_field_controller.hpp"
#include "shell/view_controller.hpp"

namespace shell {

class ItemController : public ViewController {
public:
    // The item's local path.
    virtual const std::string& path() const = 0;
    virtual bool isFolderViewController() const = 0;
    virtual bool isFileViewController() const = 0;
    // Re-reads the item: a folder lists itself again, a document merges the
    // file's changes and saves.
    virtual void syncViewWithDisk(bool animated) = 0;
    // The file was changed, made or removed since the item last read it.
    virtual bool changedOnDisk() const = 0;
    // As syncViewWithDisk, and a document also writes what is being typed in
    // it, the row staying in editing: the window is left or goes away.
    virtual void saveNow() { syncViewWithDisk(false); }
    // The controller of the item's search field; null when it has none.
    virtual SearchFieldController* searchFieldController() const = 0;
};

}  // namespace shell
