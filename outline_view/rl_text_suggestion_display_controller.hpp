#pragma once
// Shows the names that complete a tag word as items of the edit menu at the
// caret, 0.2 s after the last change, and completes the word with the name
// chosen. One display controller at a time is active: the one whose items
// the edit menu shows.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outline_view/rl_text_suggestion_display_item.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
class TextView;
class View;
}

namespace outline_view {

class RLTextSuggestionDisplayController;

// The names to offer, in order; empty (or nullopt) shows nothing.
class RLTextSuggestionDisplayControllerDataSource {
public:
    virtual ~RLTextSuggestionDisplayControllerDataSource() = default;
    // nullopt: not answered, which offers the single "No DataSource Provided".
    virtual std::optional<std::vector<RLTextSuggestionDisplayItem>> textSuggestionDisplayControllerItems(
        RLTextSuggestionDisplayController& controller, unsigned suggestionType, const std::u16string& query) = 0;
};

class RLTextSuggestionDisplayController : public std::enable_shared_from_this<RLTextSuggestionDisplayController> {
public:
    RLTextSuggestionDisplayController() = default;
    ~RLTextSuggestionDisplayController();

    // The controller whose items the edit menu shows; nullptr when none.
    static RLTextSuggestionDisplayController* activeTextSuggestionDisplayController();
    static void setActiveTextSuggestionDisplayController(RLTextSuggestionDisplayController* controller);

    // Not owned: a data source that has gone away answers nothing.
    std::shared_ptr<RLTextSuggestionDisplayControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<RLTextSuggestionDisplayControllerDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }

    bool isSuggesting() const { return suggesting_; }
    // The text view while suggesting; nullptr once it is gone.
    platform::TextView* textView() const;
    const std::u16string& suggestionQuery() const { return suggestionQuery_; }
    unsigned suggestionType() const { return suggestionType_; }
    platform::Range suggestionRange() const { return suggestionRange_; }

    void beginSuggestingForTextView(platform::TextView& textView);
    // Takes away the menu's items and shows the new ones after 0.2 s.
    void reloadSuggestions(unsigned suggestionType, std::u16string query, platform::Range range);
    void endSuggesting();
    // Completes the word with the name and a space, as typed: the editor's
    // delegate sees the change like any other edit.
    void textSuggestionDisplayItemTapped(const RLTextSuggestionDisplayItem& item);

private:
    void showSuggestions();
    void removeMenuItems();

    std::weak_ptr<RLTextSuggestionDisplayControllerDataSource> dataSource_;
    std::weak_ptr<platform::View> textView_;
    bool suggesting_ = false;
    std::u16string suggestionQuery_;
    unsigned suggestionType_ = 0;
    platform::Range suggestionRange_{platform::kNotFound, 0};
};

}  // namespace outline_view
