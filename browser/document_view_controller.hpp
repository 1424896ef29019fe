#pragma once
// The document screen as the folder browser and the shell use it: an item
// controller for one open document, which the document subsystem implements.
// Besides the item contract it takes the platform document of a single
// document picked in the system document browser, its window's mode, the
// hand-back of that document, and the end of a focus-mode animation.

#include <memory>
#include <string>

#include "browser/item_view_controller.hpp"

namespace platform {
struct Notification;
}

namespace browser {

class Document;

class DocumentViewController : public ItemViewController, public SearchViewControllerDelegate {
public:
    // The document picked in the system document browser, not yet opened; owned.
    virtual void setTaskDocument(std::shared_ptr<Document> document) = 0;
    // The controller's own copy of its window's mode: "LOCALDOC" or "NEWCLOUD".
    virtual void setSyncViewString(std::string mode) = 0;
    // Copies the text into the platform document and closes it; with scenes it
    // also dismisses the hub presented over the system document browser. Sent
    // before another item is presented over the editor.
    virtual void dismissAVC() = 0;
    // "DocumentFocusModeAnimationDidStop": the outline is laid out anew.
    virtual void toggleDocumentFocusModeAnimationDidStop(const platform::Notification& notification) = 0;

protected:
    DocumentViewController(std::shared_ptr<PathViewController> pathViewController, const std::string& path)
        : ItemViewController(Kind::File, std::move(pathViewController), path) {}
};

}  // namespace browser
