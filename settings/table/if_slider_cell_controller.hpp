#pragma once
// A settings row with a slider over a number setting; it stores every value
// the user drags through.

#include <memory>
#include <string>

#include "platform/geometry/size.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace platform {
class Slider;
}

namespace settings {

class IFCellModel;

class IFSliderCellController : public IFCellController {
public:
    static constexpr platform::Size kSliderSize{150, 27};

    IFSliderCellController(std::u16string label, float minValue, float maxValue, std::string key,
                           std::shared_ptr<IFCellModel> model);

    bool enabled = true;
    IFUpdateAction updateAction;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;

private:
    void store(platform::Slider& slider);

    std::u16string label_;
    float minimum_, maximum_;
    std::string key_;
    std::shared_ptr<IFCellModel> model_;
};

}  // namespace settings
