/*
 * Keeps the saved queries as one array that is read whole, changed as a local copy and written
 * back whole. Adding goes through the same read as listing, so a missing or malformed value simply
 * starts a new array.
 */
#include "shell/saved_searches.hpp"

#include <algorithm>

#include "shell/defaults_keys.hpp"

namespace shell {

namespace {

// A missing or non-string value counts as an empty name, which puts such an entry at the front of
// the sort.
std::u16string entryString(const platform::Value& entry, std::string_view key) {
    const platform::Value* value = entry.find(key);
    return value && value->asString() ? *value->asString() : std::u16string();
}

// Both strings must match, so a query saved under a different name does not count as saved.
bool isEntry(const platform::Value& entry, const std::u16string& name, const std::u16string& query) {
    const platform::Value* n = entry.find(SavedSearchNameKey);
    const platform::Value* q = entry.find(SavedSearchQueryKey);
    return n && q && n->asString() && q->asString() && *n->asString() == name && *q->asString() == query;
}

}  // namespace

platform::Array savedSearches(platform::CloudMirroredDefaults& store) {
    auto value = store.read(StoredFilterKeyXYZ);
    if (!value || !value->asArray()) return {};
    return *value->asArray();
}

void addSavedSearch(platform::CloudMirroredDefaults& store, const std::u16string& query) {
    platform::Array entries = savedSearches(store);
    bool saved = std::any_of(entries.begin(), entries.end(),
                             [&](const platform::Value& entry) { return isEntry(entry, query, query); });
    if (!saved) {
        platform::Dict entry;
        entry.emplace(std::string(SavedSearchNameKey), query);
        entry.emplace(std::string(SavedSearchQueryKey), query);
        entries.emplace_back(std::move(entry));
    }
    // Runs even when nothing was added, so an unsorted array from elsewhere is put in order too.
    // The stable sort keeps entries with the same name in their existing order.
    std::stable_sort(entries.begin(), entries.end(), [](const platform::Value& a, const platform::Value& b) {
        return entryString(a, SavedSearchNameKey) < entryString(b, SavedSearchNameKey);
    });
    store.write(StoredFilterKeyXYZ, platform::Value(std::move(entries)));
    store.synchronize();
}

}  // namespace shell
