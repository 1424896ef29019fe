#pragma once
// The search field of the search bar: a borderless field with the search
// return key, a search button on the left and a clear button on the right
// while it holds text. Command-E ends the search and Control-A saves the
// text as a saved search; while edited it takes the standard edit actions
// and their keys, as every text field does.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text_field.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

// What the field asks of its search controller.
class SearchViewDelegate {
public:
    virtual ~SearchViewDelegate() = default;
    virtual void endSearch() = 0;
    // Sets the search text (the field left empty hides the search bar).
    virtual void updateSearchText(const std::u16string& text) = 0;
};

class SearchView : public platform::TextField, public shell::RefreshesFromDefaults {
public:
    static constexpr platform::Selector kEndSearch{"endSearch:"};
    static constexpr platform::Selector kAddSearchToSavedSearch{"addSearchToSavedSearch:"};

    SearchView();

    // Not owned: the search controller.
    SearchViewDelegate* searchDelegate = nullptr;

    // Font, colours, placeholder, keyboard look, the side buttons and the size.
    void refreshFromDefaults() override;
    // The side buttons for the text the field holds now.
    void updateLeftRightViews();
    // The clear button: asks the field's delegate, empties the field and edits it.
    void clearAndBecomeFirstResponder();
    // Saves the text with the application delegate's hub.
    void addSearchToSavedSearch();

    std::vector<platform::KeyCommand> keyCommands() const override;
    bool canPerformAction(platform::Selector action, const void* sender) const override;
    bool perform(platform::Selector action, const void* sender) override;
    // Left empty, the search ends with the editing.
    void didResignFirstResponder() override;

    std::string className() const override { return "SearchView"; }

private:
    void refreshKeyboardAppearance();
};

}  // namespace browser
