#pragma once
// The names tag completion offers while a tag is typed in the row editor:
// the document's tag names (sorted), then the default tags it lacks, less
// those the item already carries, that begin with the typed word in any
// case. Only "@" words get names.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outline_view/rl_text_suggestion_display_controller.hpp"

namespace model {
class Section;
class Tree;
}  // namespace model

namespace document {

class TagCompletionSource : public outline_view::RLTextSuggestionDisplayControllerDataSource {
public:
    // The open tree and the last selected item, each possibly none.
    TagCompletionSource(std::function<const model::Tree*()> tree, std::function<const model::Section*()> item);

    std::optional<std::vector<outline_view::RLTextSuggestionDisplayItem>> textSuggestionDisplayControllerItems(
        outline_view::RLTextSuggestionDisplayController& controller, unsigned suggestionType,
        const std::u16string& query) override;

    // The names in the order offered; all of them for a bare sigil.
    std::vector<std::u16string> filteredNamesUsingQuery(const std::u16string& query) const;

private:
    std::function<const model::Tree*()> tree_;
    std::function<const model::Section*()> item_;
};

}  // namespace document
