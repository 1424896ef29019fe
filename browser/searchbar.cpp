#include "browser/searchbar.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/geometry/rounding.hpp"

namespace browser {

using platform::Rect;

Searchbar::Searchbar() { setDrawBottomDivider(true); }

void Searchbar::setSearchView(std::shared_ptr<platform::View> searchView) {
    if (searchView) {
        if (searchView->accessibilityLabel.empty()) searchView->accessibilityLabel = platform::localized(u"Search");
        addSubview(searchView);
    }
    if (searchView_ && searchView_ != searchView) searchView_->removeFromSuperview();
    searchView_ = std::move(searchView);
}

void Searchbar::layoutSubviews() {
    Bar::layoutSubviews();
    Rect rest = contentRect();
    if (left_.button) {
        auto [slice, remainder] = platform::divide(rest, left_.originalWidth, platform::Edge::MinX);
        rest = remainder;
        placeLeftEdgeButton(left_, Rect(0, slice.minY(), left_.originalWidth + padding().left, slice.height()));
    }
    if (right_.button) rest = placeRightEdgeButton(right_, rest);
    if (!searchView_) return;
    double height = searchView_->frame().height();
    double y = platform::roundHalfAway(rest.minY() + (rest.height() - height) * 0.5);
    Rect frame(rest.minX(), y, rest.width(), height);
    if (frame != searchView_->frame()) searchView_->setFrame(frame);
}

}  // namespace browser
