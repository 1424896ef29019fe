#pragma once
// One pane's navigation stack as the hub uses it: it shows the top of its item
// controllers in its pane, and any number of pushes and pops between
// beginUpdates and endUpdates change the pane once, with one transition. The
// folder browser implements it.

#include <memory>
#include <vector>

#include "shell/item_controller.hpp"
#include "shell/pane_view.hpp"
#include "shell/view_controller.hpp"

namespace shell {

class NavigationStack : public ViewController {
public:
    bool isBrowserViewController() const override { return true; }

    // Batches nest; the outermost end shows the top item. With `editingPath`
    // its title starts editing with its text selected.
    virtual void beginUpdates() = 0;
    virtual void endUpdates(bool editingPath) = 0;
    // Each in a batch of its own; the last push or pop of a batch decides its
    // transition. A pop of an empty stack removes nothing and answers null.
    virtual void push(std::shared_ptr<ItemController> controller, bool animated) = 0;
    virtual std::shared_ptr<ItemController> pop(bool animated) = 0;
    // The top item; null while the stack is empty.
    virtual ItemController* currentItemViewController() const = 0;
    // Bottom first.
    virtual std::vector<ItemController*> itemViewControllers() const = 0;

    // The stack's view, the pane the root view places.
    virtual std::shared_ptr<PaneView> paneView() = 0;
    // The window's primary pane shows the Back button also on a tablet in full screen.
    virtual void setIsPrimaryBrowser(bool primary) = 0;
    virtual void hideSearchbar() = 0;

    std::u16string windowTitle() const override {
        ItemController* current = currentItemViewController();
        return current ? current->windowTitle() : ViewController::windowTitle();
    }
};

}  // namespace shell
