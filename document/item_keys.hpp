#pragma once
// The item commands of the hardware keyboard on an open document: moving the
// selection, indent and outdent, toggling "@done" and "@today", moving an
// item down or up through the pasteboard, and adding an item (also the "Add
// Task" buttons).

#include "model/section.hpp"

namespace document {

class ItemCommands;
class OpenDocument;

class ItemKeys {
public:
    ItemKeys(OpenDocument& document, ItemCommands& commands) : document_(document), commands_(commands) {}

    // The selection moves one item on, wrapping around at the ends.
    void selectNextSection();
    void selectPreviousSection();
    // One level for every selected item, children staying; these join the next committed undo step.
    void moveItemRight();
    void moveItemLeft();
    void tagItemWithDone();
    void tagItemWithToday();
    // The last selected item, through the pasteboard: a cut and a paste.
    void moveItemDown();
    void moveItemUp();
    // A new item by the last selected one (or the last row), edited at once.
    void addItem();

private:
    void selectAndShow(model::Section* item);

    OpenDocument& document_;
    ItemCommands& commands_;
};

}  // namespace document
