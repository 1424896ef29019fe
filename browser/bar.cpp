#include "browser/bar.hpp"

#include "platform/geometry/rounding.hpp"
#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"
#include "shell/window_mode_host.hpp"

namespace browser {

using platform::Rect;

namespace {

std::shared_ptr<platform::View> makeDivider() {
    auto divider = std::make_shared<platform::View>();
    divider->setUserInteractionEnabled(false);
    divider->setHidden(true);
    return divider;
}

}  // namespace

Bar::Bar() : topDivider_(makeDivider()), bottomDivider_(makeDivider()) {
    setOpaque(true);
    // Its fill covers what scrolls under it: drawn again at every new size, never left at the old one.
    setContentMode(platform::ContentMode::Redraw);
    addSubview(topDivider_);
    addSubview(bottomDivider_);
    refreshFromDefaults();
}

void Bar::setPadding(platform::EdgeInsets padding) {
    padding_ = padding;
    setNeedsLayout();
}

bool Bar::drawTopDivider() const { return !topDivider_->hidden(); }
void Bar::setDrawTopDivider(bool draw) { topDivider_->setHidden(!draw); }
bool Bar::drawBottomDivider() const { return !bottomDivider_->hidden(); }
void Bar::setDrawBottomDivider(bool draw) { bottomDivider_->setHidden(!draw); }

double Bar::barHeight() {
    return platform::roundF(static_cast<float>(shell::theme().leading() * 2));
}

void Bar::refreshFromDefaults() {
    shell::Theme& theme = shell::theme();
    platform::Color line = shell::dm_colorWithColorLight(theme.inkColorByPercent(0.8), theme.darkInkColorByPercent(0.8));
    topDivider_->setBackgroundColor(line);
    bottomDivider_->setBackgroundColor(line);
    setNeedsLayout();
    setNeedsDisplay();
    sizeToFit();
}

platform::Size Bar::sizeThatFits(platform::Size size) const { return {size.width, barHeight()}; }

Rect Bar::contentRect() const { return platform::inset(bounds(), padding_); }

bool Bar::inNewCloudWindow() const { return shell::isNewCloudMode(static_cast<const platform::View*>(this)); }

void Bar::layoutSubviews() {
    Rect content = contentRect();
    topDivider_->setFrame(Rect(content.minX(), content.minY(), content.width(), 1));
    // On the bar's last point row whatever the bottom padding.
    bottomDivider_->setFrame(Rect(content.minX(), bounds().maxY() - 1, content.width(), 1));
    bringSubviewToFront(topDivider_.get());
    bringSubviewToFront(bottomDivider_.get());
}

void Bar::replaceEdgeButton(EdgeButton& edge, std::shared_ptr<platform::UIButton> button) {
    if (edge.button) edge.button->removeFromSuperview();
    edge.button = std::move(button);
    if (edge.button) {
        edge.originalWidth = edge.button->frame().width();
        edge.originalInsets = edge.button->imageEdgeInsets;
    }
    setNeedsLayout();
    layoutIfNeeded();
    if (edge.button) addSubview(edge.button);
}

void Bar::setImageEdgeInsets(platform::UIButton& button, platform::EdgeInsets insets) {
    if (button.imageEdgeInsets == insets) return;
    button.imageEdgeInsets = insets;
    button.setNeedsLayout();
}

void Bar::placeLeftEdgeButton(const EdgeButton& edge, Rect frame) const {
    edge.button->setFrame(platform::integral(frame));
    platform::EdgeInsets insets = edge.originalInsets;
    insets.left += padding_.left;
    setImageEdgeInsets(*edge.button, insets);
}

Rect Bar::placeRightEdgeButton(const EdgeButton& edge, Rect rest) const {
    auto [slice, remainder] = platform::divide(rest, edge.originalWidth, platform::Edge::MaxX);
    double width = edge.originalWidth + padding_.right;
    edge.button->setFrame(platform::integral(Rect(bounds().maxX() - width, slice.minY(), width, slice.height())));
    platform::EdgeInsets insets = edge.originalInsets;
    insets.right += padding_.right;
    setImageEdgeInsets(*edge.button, insets);
    return remainder;
}

void Bar::draw(platform::Context& context, Rect dirty) {
    if (platform::View* behind = superview(); behind && behind->backgroundColor())
        context.fillRect(dirty, *behind->backgroundColor());
}

}  // namespace browser
