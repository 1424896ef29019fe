/*
 * Maps an optional value onto the standard user defaults: a present value is set, an absent one
 * removes its key, and both paths synchronise before returning.
 */
#include "settings/table/if_preferences_model.hpp"

#include "platform/foundation/user_defaults.hpp"

namespace settings {

void IFPreferencesModel::setObject(std::optional<platform::Value> value, std::string_view key) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (value)
        defaults.set(key, std::move(*value));
    else
        defaults.remove(key);
    defaults.synchronize();
}

std::optional<platform::Value> IFPreferencesModel::objectForKey(std::string_view key) const {
    return platform::UserDefaults::standard().object(key);
}

}  // namespace settings
