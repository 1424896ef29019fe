#pragma once
// The saved searches: under StoredFilterKeyXYZ in the cloud-mirrored
// defaults, an array of dictionaries with the two strings "nameText" (shown
// in the list and menu) and "searchText" (the query applied).

#include <string>
#include <string_view>

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/value.hpp"

namespace shell {

inline constexpr std::string_view SavedSearchNameKey = "nameText";
inline constexpr std::string_view SavedSearchQueryKey = "searchText";

// The stored array; empty when there is none.
platform::Array savedSearches(platform::CloudMirroredDefaults& store);

// Adds the query under its own name unless an equal entry is saved, sorts
// the array by name (code-unit order, case-sensitive), stores it and
// synchronises the store.
void addSavedSearch(platform::CloudMirroredDefaults& store, const std::u16string& query);

}  // namespace shell
