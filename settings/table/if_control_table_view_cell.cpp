/*
 * Swaps a row's control in and out of a table cell and keeps it centred at the right edge. A row
 * takes a cell from reusable, then sets its text and its control, and a layout action if it needs
 * one. Each layout pass runs that action, lets the base class place its own parts and then
 * positions the control.
 */
#include "settings/table/if_control_table_view_cell.hpp"

#include <cmath>

#include "shell/theme.hpp"

namespace settings {

IFControlTableViewCell::IFControlTableViewCell(platform::CellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    textLabel().setFont(shell::theme().font());
}

std::shared_ptr<IFControlTableViewCell> IFControlTableViewCell::reusable(platform::TableView& tableView,
                                                                       const std::string& reuseIdentifier) {
    auto waiting = std::dynamic_pointer_cast<IFControlTableViewCell>(tableView.dequeueReusableCell(reuseIdentifier));
    if (waiting) {
        // The old action belongs to the row that used the cell before; left in place, it would
        // keep running for a row that sets none.
        waiting->setLayoutAction({});
        return waiting;
    }
    return std::make_shared<IFControlTableViewCell>(platform::CellStyle::Default, reuseIdentifier);
}

void IFControlTableViewCell::setView(std::shared_ptr<platform::View> view) {
    if (view_ == view) return;
    if (view_) view_->removeFromSuperview();
    view_ = std::move(view);
    if (view_) contentView().addSubview(view_);
    setNeedsLayout();
}

void IFControlTableViewCell::layoutSubviews() {
    if (layoutAction_) layoutAction_();
    double labelWidth = textLabel().sizeThatFits({INFINITY, INFINITY}).width;
    TableViewCell::layoutSubviews();
    if (!view_) return;
    platform::Size content = contentView().bounds().size;
    platform::Size own = view_->frame().size;
    bool stretches = view_->autoresizingMask() & platform::autoresizing::FlexibleWidth;
    // With a content width of 320 and a label 100 wide, a stretching control gets 320 - (100 + 30)
    // = 190 and starts at 320 - 190 - 8 = 122.
    double width = stretches ? content.width - (labelWidth + kLabelGap) : own.width;
    double x = content.width - width - kRightMargin;
    double y = std::floor((content.height - own.height) / 2);
    view_->setFrame(platform::Rect(x, y, width, own.height));
}

}  // namespace settings
