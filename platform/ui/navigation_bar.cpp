/*
 * Shows a title between two optional item views over a filled background. show replaces the
 * contents and asks for layout; layoutSubviews then places the side views first and gives the
 * title what they leave. The bar shares ownership of the items and of their views until the next
 * show.
 */
#include "platform/ui/navigation_bar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/context.hpp"
#include "platform/ui/bar_button_item.hpp"

namespace platform {

NavigationBar::NavigationBar(Rect frame) : View(frame), titleLabel_(std::make_shared<Label>()) {
    titleLabel_->setAlignment(Alignment::Center);
    titleLabel_->setFont(Font::boldSystem(17));
    addSubview(titleLabel_);
    setAutoresizingMask(autoresizing::FlexibleWidth);
    // Its fill spans its width, which follows the window's.
    setContentMode(ContentMode::Redraw);
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::show(std::u16string title, std::shared_ptr<BarButtonItem> left, std::shared_ptr<BarButtonItem> right) {
    titleLabel_->setText(std::move(title));
    // Read only here, so a change to titleAttributes appears with the next show, and an unset
    // attribute leaves the label as it is.
    if (titleAttributes.font) titleLabel_->setFont(*titleAttributes.font);
    if (titleAttributes.color) titleLabel_->setTextColor(*titleAttributes.color);
    left_ = std::move(left);
    right_ = std::move(right);
    // Runs while leftView_ and rightView_ still name the old views. A view that has since moved to
    // another parent is left there.
    for (auto* view : {&leftView_, &rightView_})
        if (*view && (*view)->superview() == this) (*view)->removeFromSuperview();
    leftView_ = left_ ? left_->view() : nullptr;
    rightView_ = right_ ? right_->view() : nullptr;
    if (leftView_) addSubview(leftView_);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    double w = bounds().size.width, h = bounds().size.height;
    double leftEdge = kMargin, rightEdge = w - kMargin;
    if (leftView_) {
        Size size = leftView_->frame().size;
        // Rounding keeps the top on a whole point: a 31 point view in a 44 point bar gives 6.5,
        // placed at 7.
        leftView_->setFrame(Rect(kMargin, std::round((h - size.height) / 2), size.width, size.height));
        leftEdge = leftView_->frame().maxX() + kMargin;
    }
    if (rightView_) {
        Size size = rightView_->frame().size;
        rightView_->setFrame(Rect(w - kMargin - size.width, std::round((h - size.height) / 2), size.width, size.height));
        rightEdge = rightView_->frame().minX() - kMargin;
    }
    // Centred in the bar while the side items leave room.
    double side = std::max(leftEdge, w - rightEdge);
    // The wider side is reserved on both sides to keep the title centred. In a 320 point bar with
    // only a 50 point left view, leftEdge is 8 + 50 + 8 = 66, so the title gets 320 - 132 = 188
    // points from x = 66.
    double width = std::max(0.0, w - 2 * side);
    titleLabel_->setFrame(Rect(side, 0, width, h));
}

void NavigationBar::draw(Context& context, Rect) {
    Color tint = barTint.value_or(Color::dynamic(Color::white(0.97), Color::white(0.11)));
    context.fillRect(Rect(0, 0, bounds().size.width, bounds().size.height), tint);
}

}  // namespace platform
