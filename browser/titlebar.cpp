#include "browser/titlebar.hpp"

#include <algorithm>

#include "browser/path_view_wrapper.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/ui/ui_context.hpp"

namespace browser {

using platform::Rect;

namespace {

constexpr double kTitleInsetWithoutButtons = 32;
constexpr double kNewCloudTitleInset = 40;
// A single document's left button reaches further, on a phone past the screen's edge.
constexpr double kNewCloudLeftExtension = 100;
constexpr double kNewCloudPhoneLeftX = -20;

bool deviceIsPhone() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && ui->device().idiom == platform::Idiom::Phone;
}

}  // namespace

Titlebar::Titlebar() { setDrawBottomDivider(true); }

void Titlebar::setPathViewWrapper(const std::shared_ptr<PathViewWrapper>& wrapper, bool becomeFirstResponder) {
    std::shared_ptr<PathViewWrapper> previous = pathViewWrapper_.lock();
    if (wrapper) {
        platform::TextField& field = wrapper->pathView();
        if (field.accessibilityLabel.empty()) field.accessibilityLabel = platform::localized(u"Title");
        if (previous) wrapper->setFrame(previous->frame());
        addSubview(wrapper);
        if (becomeFirstResponder) {
            field.becomeFirstResponder();
            wrapper->selectAllWithNoMenuController();
        }
    }
    if (previous && previous != wrapper) previous->removeFromSuperview();
    pathViewWrapper_ = wrapper;
}

void Titlebar::layoutSubviews() {
    Bar::layoutSubviews();
    const platform::EdgeInsets pad = padding();
    const bool newCloud = inNewCloudWindow();
    Rect rest = contentRect();
    if (left_.button) {
        auto [slice, remainder] = platform::divide(rest, left_.originalWidth, platform::Edge::MinX);
        rest = remainder;
        double x = newCloud && deviceIsPhone() ? kNewCloudPhoneLeftX : 0;
        double width = left_.originalWidth + pad.left + (newCloud ? kNewCloudLeftExtension : 0);
        placeLeftEdgeButton(left_, Rect(x, slice.minY(), width, slice.height()));
    }
    if (right_.button) placeRightEdgeButton(right_, rest);

    std::shared_ptr<PathViewWrapper> wrapper = pathViewWrapper_.lock();
    if (!wrapper) return;
    // The wider button's width on both sides keeps the title centred.
    double side = std::max(left_.button ? left_.originalWidth : 0, right_.button ? right_.originalWidth : 0);
    if (side == 0) side = kTitleInsetWithoutButtons;
    if (newCloud) side += kNewCloudTitleInset;
    Rect content = contentRect();
    // A bar narrower than the insets leaves the title no width rather than a null frame.
    double width = std::max(0.0, content.width() - 2 * side);
    wrapper->setFrame(platform::integral(Rect(content.minX() + side, content.minY(), width, content.height())));
}

}  // namespace browser
