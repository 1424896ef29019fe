/*
 * Keeps two parallel lists, the items and their views, and places the views along one row.
 * setItems swaps both lists and asks for a layout; layoutSubviews then measures the row once and
 * places it in a second walk over the same entries. An item without a view keeps a null slot, so
 * one index serves both lists.
 */
#include "platform/ui/ui_toolbar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/context.hpp"
#include "platform/ui/bar_button_item.hpp"

namespace platform {

UIToolbar::UIToolbar(Rect frame) : View(frame) {
    setAutoresizingMask(autoresizing::FlexibleWidth | autoresizing::FlexibleTopMargin);
    // Its fill spans its width, which follows the window's.
    setContentMode(ContentMode::Redraw);
}

UIToolbar::~UIToolbar() = default;

void UIToolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // A view that has since moved to another superview is left there.
    for (auto& view : views_)
        if (view && view->superview() == this) view->removeFromSuperview();
    items_ = std::move(items);
    views_.clear();
    for (auto& item : items_) {
        auto view = item ? item->view() : nullptr;
        if (view) addSubview(view);
        views_.push_back(view);
    }
    setNeedsLayout();
}

void UIToolbar::layoutSubviews() {
    double w = bounds().size.width, h = bounds().size.height;
    double fixed = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i]) continue;
        if (items_[i]->systemItem == SystemItem::FlexibleSpace) ++flexible;
        else if (items_[i]->systemItem == SystemItem::FixedSpace) fixed += items_[i]->width;
        else if (views_[i]) fixed += views_[i]->frame().size.width;
    }
    int gaps = std::max(0, static_cast<int>(items_.size()) - 1);
    // With a flexible space, a 320 wide bar and two views of 50 leave 320 - 16 - 100 = 204, so the
    // views start at 8 and 262 and end at 312. Too little room gives 0, and the row then runs past
    // the right edge.
    double spare = std::max(0.0, w - 2 * kMargin - fixed - (flexible ? 0 : gaps * kMargin));
    double flexWidth = flexible ? spare / flexible : 0;
    double x = kMargin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i]) continue;
        if (items_[i]->systemItem == SystemItem::FlexibleSpace) {
            x += flexWidth;
        } else if (items_[i]->systemItem == SystemItem::FixedSpace) {
            x += items_[i]->width;
        } else if (views_[i]) {
            Size size = views_[i]->frame().size;
            // Only the placed origin is rounded; x keeps its fraction, so rounding errors don't
            // add up along the row.
            views_[i]->setFrame(Rect(std::round(x), std::round((h - size.height) / 2), size.width, size.height));
            x += size.width + (flexible ? 0 : kMargin);
        }
    }
}

void UIToolbar::draw(Context& context, Rect) {
    Color tint = barTint.value_or(Color::dynamic(Color::white(0.97), Color::white(0.11)));
    context.fillRect(Rect(0, 0, bounds().size.width, bounds().size.height), tint);
}

}  // namespace platform
