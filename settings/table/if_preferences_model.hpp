#pragma once
// The settings store over the standard user defaults. Every write is saved
// to disk at once, so a change survives the app being killed right after.

#include "settings/table/if_cell_model.hpp"

namespace settings {

class IFPreferencesModel : public IFCellModel {
public:
    void setObject(std::optional<platform::Value> value, std::string_view key) override;
    std::optional<platform::Value> objectForKey(std::string_view key) const override;
};

}  // namespace settings
