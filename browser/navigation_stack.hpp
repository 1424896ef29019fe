#pragma once
// What an item controller asks of the navigation stack that holds it (its
// browserViewController, whose view is the pane's ContainerView): the parent
// folder of the shown item, and taking the shown item off the stack.

#include <memory>

namespace browser {

class ItemViewController;

class NavigationStack {
public:
    virtual ~NavigationStack() = default;
    // Opens the folder that holds the current item through the window's hub, animated.
    virtual void back() = 0;
    // Removes the top item controller in a batch of its own and hands it back.
    virtual std::shared_ptr<ItemViewController> pop(bool animated) = 0;
};

}  // namespace browser
