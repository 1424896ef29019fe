#pragma once
// A settings cell with a control at its right: a switch, text field,
// stepper, slider, swatch or value text. A control that stretches in width
// takes the room the label leaves.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace settings {

class IFControlTableViewCell : public platform::TableViewCell {
public:
    static constexpr double kLabelGap = 30, kRightMargin = 8;

    IFControlTableViewCell(platform::CellStyle style, std::string reuseIdentifier);
    // A waiting cell of the table under the identifier, else a new one.
    static std::shared_ptr<IFControlTableViewCell> reusable(platform::TableView& tableView,
                                                           const std::string& reuseIdentifier);

    const std::shared_ptr<platform::View>& view() const { return view_; }
    // Takes the previous control out of the cell.
    void setView(std::shared_ptr<platform::View> view);
    // Runs first at each layout, to bring the control in step with its
    // setting; the row that fills the cell replaces it.
    void setLayoutAction(std::function<void()> action) { layoutAction_ = std::move(action); }

    void layoutSubviews() override;
    std::string className() const override { return "IFControlTableViewCell"; }

private:
    std::shared_ptr<platform::View> view_;
    std::function<void()> layoutAction_;
};

}  // namespace settings
