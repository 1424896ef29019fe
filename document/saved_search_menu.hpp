#pragma once
// The saved-search menu: the names of the stored searches, sorted
// case-insensitively, under "Saved Search..." (or "Add using Search button"
// when none is stored), and the query a chosen name stands for.

#include <optional>
#include <string>

#include "browser/menu_view.hpp"
#include "platform/foundation/value.hpp"

namespace document {

// The stored searches of the cloud-mirrored defaults.
platform::Array storedSavedSearches();

// Entries without a name are not listed.
void fillSavedSearchMenu(browser::MenuView& menu, const platform::Array& searches);

// The query of the last entry with that name; none when no entry has it any more.
std::optional<std::u16string> savedSearchQuery(const platform::Array& searches, std::u16string_view name);

}  // namespace document
