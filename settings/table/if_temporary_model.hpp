#pragma once
// An in-memory settings store, for read-only rows and for values a screen
// collects itself before it acts on them.

#include "settings/table/if_cell_model.hpp"

namespace settings {

class IFTemporaryModel : public IFCellModel {
public:
    IFTemporaryModel() = default;
    explicit IFTemporaryModel(platform::Dict entries) : dictionary_(std::move(entries)) {}

    void setObject(std::optional<platform::Value> value, std::string_view key) override;
    std::optional<platform::Value> objectForKey(std::string_view key) const override;

    // The live entries.
    platform::Dict& dictionary() { return dictionary_; }

private:
    platform::Dict dictionary_;
};

}  // namespace settings
