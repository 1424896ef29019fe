/*
 * Keeps settings in a dictionary in memory: storing a value adds or replaces its entry, storing an
 * empty optional removes it, and reading a key without an entry gives nullopt.
 */
#include "settings/table/if_temporary_model.hpp"

#include <string>

namespace settings {

void IFTemporaryModel::setObject(std::optional<platform::Value> value, std::string_view key) {
    if (value)
        dictionary_.insert_or_assign(std::string(key), std::move(*value));
    else if (auto it = dictionary_.find(key); it != dictionary_.end())
        dictionary_.erase(it);
}

std::optional<platform::Value> IFTemporaryModel::objectForKey(std::string_view key) const {
    if (auto it = dictionary_.find(key); it != dictionary_.end()) return it->second;
    return std::nullopt;
}

}  // namespace settings
