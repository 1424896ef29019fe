#pragma once
// The controller of an item's search field: the field the container shows in
// its search bar. It tells its item controller when the search text changed.

#include <memory>

#include "platform/ui/text_field.hpp"
#include "shell/view_controller.hpp"

namespace browser {

class SearchViewController;

// What the search controller tells the item controller that made it.
class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    // The search text changed (after the field's delay): the item filters anew.
    virtual void searchViewTextDidChange(SearchViewController& controller) = 0;
    // Return was typed in the search field.
    virtual void searchViewShouldReturn(platform::TextField&) {}
};

class SearchViewController : public shell::ViewController {
public:
    // The search field; its text is the current search.
    virtual std::shared_ptr<platform::TextField> searchView() = 0;

    // Not owned: the item controller that made this controller.
    SearchViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(SearchViewControllerDelegate* delegate) { delegate_ = delegate; }

private:
    SearchViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace browser
