/*
 * Answers the suggestion display with tag names picked for the typed word. The tree and the item
 * are asked for through functions at each query, so the names follow whatever is open and selected
 * at that moment.
 */
#include "document/tag_completion_source.hpp"

#include <algorithm>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "platform/foundation/text.hpp"

namespace document {

TagCompletionSource::TagCompletionSource(std::function<const model::Tree*()> tree,
                                         std::function<const model::Section*()> item)
    : tree_(std::move(tree)), item_(std::move(item)) {}

std::optional<std::vector<outline_view::RLTextSuggestionDisplayItem>>
TagCompletionSource::textSuggestionDisplayControllerItems(outline_view::RLTextSuggestionDisplayController&,
                                                          unsigned suggestionType, const std::u16string& query) {
    std::vector<outline_view::RLTextSuggestionDisplayItem> items;
    // Other suggestion types get an empty list, not an absent one.
    if (suggestionType != outline_view::RLTextSuggestionController::kTagSuggestion) return items;
    for (std::u16string& name : filteredNamesUsingQuery(query)) items.emplace_back(std::move(name));
    return items;
}

std::vector<std::u16string> TagCompletionSource::filteredNamesUsingQuery(const std::u16string& query) const {
    const model::Tree* tree = tree_();
    std::vector<std::u16string> names = tree ? tree->allTagNames() : std::vector<std::u16string>{};
    // The comparison is exact, so a default "Done" is still added when the document has "done".
    for (std::u16string& tag : outline_view::defaultTags())
        if (!tag.empty() && std::find(names.begin(), names.end(), tag) == names.end()) names.push_back(std::move(tag));
    if (const model::Section* item = item_())
        for (const model::Tag& tag : item->tags()) std::erase(names, tag.name());
    // Both sides are lowered: "TO" keeps "Today" and drops "done". The names themselves keep their
    // own case.
    const std::u16string prefix = platform::lower(query);
    std::erase_if(names, [&](const std::u16string& name) { return !platform::lower(name).starts_with(prefix); });
    return names;
}

}  // namespace document
