#pragma once
// The search controller of a folder or document screen: it shows and hides
// the pane's search bar, makes the tool bar's search button, and tells its
// item controller of a changed search text after a delay, restarted at each
// keystroke, so that quick typing filters once.

#include <memory>
#include <string>

#include "browser/search_view.hpp"
#include "browser/search_view_controller.hpp"
#include "browser/text_field_view_controller.hpp"

namespace browser {

class Button;
class Searchbar;

class SearchFieldViewController : public SearchViewController,
                              public TextFieldViewController,
                              public SearchViewDelegate {
public:
    // The wait after a keystroke before the item filters.
    static constexpr double kTypingDelay = 0.5;
    // "The next turn".
    static constexpr double kNextTurn = 1e-7;

    SearchFieldViewController();
    ~SearchFieldViewController() override;

    std::shared_ptr<platform::TextField> searchView() override;
    std::shared_ptr<SearchView> searchField();
    void loadView() override;

    // A new tool-bar button, active while the field holds text; it replaces
    // the one made before.
    std::shared_ptr<Button> beginSearchButton() override;
    const std::shared_ptr<Button>& keptSearchButton() const { return beginSearchButton_; }

    // The search bar that shows the field (none while no pane shows it).
    Searchbar* searchbar() const;
    void setSearchbarHidden(bool hidden);

    void updateSearchText(const std::u16string& text) override;
    void notifiySearchFieldChangedAfterDelay(double delay) override;
    void handOverSearchTextAfterDelay(double delay) override;
    // Shows the bar and edits the field, or ends a search that shows.
    void beginSearch() override;
    // Empties and hides the search and gives the content the focus; the item
    // filters with no text on the next turn.
    void endSearch() override;

    bool shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) override;
    bool shouldClear(platform::TextInput& input) override;
    bool shouldReturn(platform::TextInput& input) override;
    // Escape in the field ends the search, as Command-E does.
    bool escapePressed(platform::TextInput& input) override;

private:
    void setSearchButtonActive(bool active);

    std::shared_ptr<Button> beginSearchButton_;
};

}  // namespace browser
