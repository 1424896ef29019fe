/*
 * Declares a row that joins a stepper to one key of a shared model: the constructor fixes the
 * range and texts, and each cell made later reads its number from the model.
 */
#pragma once
// A settings row with a numeric up/down stepper over a number setting.

#include <memory>
#include <string>

#include "settings/table/if_cell_controller.hpp"
#include "settings/table/up_down_stepper.hpp"

namespace settings {

class IFCellModel;

class IFUpDownCellController : public IFCellController {
public:
    // Leaves 20 more than the stepper's default height of 70.
    static constexpr double kRowHeight = 90;

    IFUpDownCellController(std::u16string label, float stepValue, float minValue, float maxValue,
                           UpDownStepper::ValueFormatter valueFormatter, std::u16string units, std::string key,
                           std::shared_ptr<IFCellModel> model);

    // Read when a cell is made; a later change does not reach a stepper already shown.
    bool enabled = true;
    IFUpdateAction updateAction;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<double> heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }

private:
    void store(UpDownStepper& stepper);

    std::u16string label_;
    float step_, minimum_, maximum_;
    UpDownStepper::ValueFormatter valueFormatter_;
    std::u16string units_;
    std::string key_;
    std::shared_ptr<IFCellModel> model_;
};

}  // namespace settings
