#pragma once
// A settings row that shows a stored colour and opens the colour picker on
// it; every colour the picker reports is stored at once.

#include <memory>
#include <string>

#include "settings/color_picker/hex_color_wheel_delegate.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace settings {

class IFCellModel;

class IFColorCellController : public IFCellController, public HexColorWheelDelegate {
public:
    IFColorCellController(std::u16string label, std::string key, std::shared_ptr<IFCellModel> model);
    ~IFColorCellController() override;

    IFUpdateAction updateAction;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    // Pushes the picker with the stored colour, the row number as its tag and
    // the screen's own close button.
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void colorPicker(HexColorViewController& picker, const platform::Color& color, std::int64_t userTag) override;

private:
    std::u16string label_;
    std::string key_;
    std::shared_ptr<IFCellModel> model_;
    std::weak_ptr<HexColorViewController> picker_;
};

}  // namespace settings
