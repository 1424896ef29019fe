#pragma once
// The controller of an item's search field as the hub uses it: the hub puts a
// search into the field and has it reported to the item, which runs it (the
// folder browser's search controllers implement it).

#include <memory>
#include <string>

namespace platform {
class TextField;
}

namespace shell {

class SearchFieldController {
public:
    virtual ~SearchFieldController() = default;
    // The search field; its text is the current search.
    virtual std::shared_ptr<platform::TextField> searchView() = 0;
    // The field shows the text, and the search bar shows while the text is
    // not empty. Nothing is reported.
    virtual void updateSearchText(const std::u16string& text) = 0;
    // The field reports its text to the item after the delay in seconds.
    virtual void notifiySearchFieldChangedAfterDelay(double delay) = 0;
    // The same for a search handed over from outside (a URL, an alarm): the item applies it
    // as the user's Return would, also where typing waits for Return.
    virtual void handOverSearchTextAfterDelay(double delay) { notifiySearchFieldChangedAfterDelay(delay); }
};

}  // namespace shell
