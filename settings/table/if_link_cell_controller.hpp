#pragma once
// A settings row that opens a child screen. The child is made once, with the
// row, and the same screen is pushed on every tap.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace platform {
class UIViewController;
}

namespace settings {

class IFCellModel;

class IFLinkCellController : public IFCellController {
public:
    static constexpr double kValueTextWidth = 255, kValueTextGap = 20, kValueTextHeight = 22, kInkShade = 0.6;

    IFLinkCellController(std::u16string label, std::shared_ptr<platform::UIViewController> controller,
                         std::shared_ptr<IFCellModel> model);

    // Shown at the right of the row.
    std::optional<std::u16string> choice;
    std::optional<platform::Image> image;

    const std::shared_ptr<platform::UIViewController>& controller() const { return controller_; }

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

private:
    std::u16string label_;
    std::shared_ptr<platform::UIViewController> controller_;
    std::shared_ptr<IFCellModel> model_;
};

}  // namespace settings
