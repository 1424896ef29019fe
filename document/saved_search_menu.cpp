#include "document/saved_search_menu.hpp"

#include <algorithm>
#include <vector>

#include "browser/menu_view_item.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/saved_searches.hpp"

namespace document {
namespace {

const std::u16string* entryText(const platform::Value& entry, std::string_view key) {
    const platform::Value* value = entry.find(key);
    return value ? value->asString() : nullptr;
}

}  // namespace

platform::Array storedSavedSearches() {
    platform::CloudMirroredDefaults store(platform::UserDefaults::standard(),
                                          platform::CloudKeyValueStore::defaultStore());
    return shell::savedSearches(store);
}

void fillSavedSearchMenu(browser::MenuView& menu, const platform::Array& searches) {
    std::vector<std::u16string> names;
    for (const platform::Value& entry : searches)
        if (const std::u16string* name = entryText(entry, shell::SavedSearchNameKey)) names.push_back(*name);
    std::stable_sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        return platform::lower(a) < platform::lower(b);
    });
    menu.addItem(browser::MenuViewItem::menuViewItem(
        platform::localized(names.empty() ? u"Add using Search button" : u"Saved Search..."), 0, false));
    for (const std::u16string& name : names) menu.addItem(browser::MenuViewItem::menuViewItem(name, 1, true));
}

std::optional<std::u16string> savedSearchQuery(const platform::Array& searches, std::u16string_view name) {
    std::optional<std::u16string> query;
    for (const platform::Value& entry : searches) {
        const std::u16string* entryName = entryText(entry, shell::SavedSearchNameKey);
        if (!entryName || *entryName != name) continue;
        const std::u16string* text = entryText(entry, shell::SavedSearchQueryKey);
        query = text ? *text : std::u16string();
    }
    return query;
}

}  // namespace document
