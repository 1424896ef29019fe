/*
 * Holds one switch and sets its horizontal position anew at each layout.
 */
#include "settings/table/switch_row_cell.hpp"

#include <algorithm>

namespace settings {

SwitchRowCell::SwitchRowCell(platform::CellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

void SwitchRowCell::holdSwitch(std::shared_ptr<platform::Switch> toggle) {
    if (switch_) switch_->removeFromSuperview();
    switch_ = std::move(toggle);
    if (!switch_) return;
    // Kept apart from the frame, which layout overwrites, so the switch returns to its place when
    // the row widens.
    placeX_ = switch_->frame().origin.x;
    contentView().addSubview(switch_);
    setNeedsLayout();
}

void SwitchRowCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!switch_) return;
    platform::Rect frame = switch_->frame();
    const double rightmost = contentView().bounds().size.width - frame.size.width - kRightMargin;
    // At a width of 320, a switch 94 wide goes no further right than 218.
    frame.origin.x = std::max(0.0, std::min(placeX_, rightmost));
    switch_->setFrame(frame);
}

}  // namespace settings
