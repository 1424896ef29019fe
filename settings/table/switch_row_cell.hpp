#pragma once
// A row whose switch sits where its screen places it, as the screens that
// lay out their own switch rows do. In a row too narrow for that place (a
// settings sheet on the desktop) the switch moves left to show whole.

#include <memory>
#include <string>

#include "platform/ui/switch.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace settings {

class SwitchRowCell : public platform::TableViewCell {
public:
    static constexpr double kRightMargin = 8;

    SwitchRowCell(platform::CellStyle style, std::string reuseIdentifier);

    // Puts the switch into the row at the place its frame gives.
    void holdSwitch(std::shared_ptr<platform::Switch> toggle);

    void layoutSubviews() override;
    std::string className() const override { return "SwitchRowCell"; }

private:
    std::shared_ptr<platform::Switch> switch_;
    double placeX_ = 0;
};

}  // namespace settings
