#pragma once
// The controller of an item's search field: the field the container shows in
// its search bar. It tells its item controller when the search text changed;
// the hub puts searches into it.

#include <memory>

#include "platform/ui/text_field.hpp"
#include "shell/search_field_controller.hpp"
#include "shell/view_controller.hpp"

namespace browser {

class Button;
class SearchViewController;

// What the search controller tells the item controller that made it.
class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    // The search text changed (after the field's delay): the item filters anew.
    virtual void searchViewTextDidChange(SearchViewController& controller) = 0;
    // Return was typed in the search field.
    virtual void searchViewShouldReturn(platform::TextField&) {}
    // The hub put a search into the field (a URL's, an alarm's): the item applies it now.
    virtual void searchViewTextHandedOver(SearchViewController& controller) { searchViewTextDidChange(controller); }
};

// Its search field, updateSearchText and notifiySearchFieldChangedAfterDelay
// are the shell's contract (search_field_controller.hpp).
class SearchViewController : public shell::ViewController, public shell::SearchFieldController {
public:
    // The tool-bar search button: a new one at every call, the last one kept
    // as the button whose image shows whether the field holds text.
    virtual std::shared_ptr<Button> beginSearchButton() = 0;
    // Shows and focuses the search bar, or empties and hides it when it shows.
    virtual void beginSearch() = 0;

    // Not owned: the item controller that made this controller.
    SearchViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(SearchViewControllerDelegate* delegate) { delegate_ = delegate; }

private:
    SearchViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace browser
