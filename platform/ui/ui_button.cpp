#include "platform/ui/ui_button.hpp"

#include <algorithm>

namespace platform {

UIButton::UIButton(Rect frame)
    : Control(frame), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    setOpaque(false);
    titleLabel_->setAlignment(Alignment::Center);
    titleLabel_->setTextColor(Color::white(1));
    addSubview(imageView_);
    addSubview(titleLabel_);
}

template <class T>
std::optional<T> UIButton::lookUp(const std::map<ControlState, T>& values, ControlState state) {
    if (auto it = values.find(state); it != values.end()) return it->second;
    if (auto it = values.find(control_state::Normal); it != values.end()) return it->second;
    return std::nullopt;
}

void UIButton::setImage(std::optional<Image> image, ControlState state) {
    if (image) images_[state] = *image;
    else images_.erase(state);
    refresh();
}

void UIButton::setBackgroundImage(std::optional<Image> image, ControlState state) {
    if (image) backgrounds_[state] = *image;
    else backgrounds_.erase(state);
    setNeedsDisplay();
}

void UIButton::setTitle(std::u16string title, ControlState state) {
    titles_[state] = std::move(title);
    refresh();
}

void UIButton::setTitleColor(Color color, ControlState state) {
    titleColors_[state] = std::move(color);
    refresh();
}

void UIButton::setTitleShadowColor(Color color, ControlState state) { shadowColors_[state] = std::move(color); }

std::optional<Image> UIButton::image(ControlState state) const { return lookUp(images_, state); }
std::optional<Image> UIButton::backgroundImage(ControlState state) const { return lookUp(backgrounds_, state); }
std::u16string UIButton::title(ControlState state) const { return lookUp(titles_, state).value_or(u""); }
std::optional<Color> UIButton::titleColor(ControlState state) const { return lookUp(titleColors_, state); }
std::optional<Color> UIButton::titleShadowColor(ControlState state) const { return lookUp(shadowColors_, state); }

void UIButton::stateDidChange() {
    refresh();
    setNeedsDisplay();
}

void UIButton::refresh() {
    ControlState s = state();
    imageView_->setImage(image(s));
    titleLabel_->setText(title(s));
    if (auto color = titleColor(s)) titleLabel_->setTextColor(*color);
    setNeedsLayout();
}

Size UIButton::sizeThatFits(Size) const {
    auto img = image(state());
    Size imageSize = img ? img->size() : Size{};
    Size titleSize = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    return {imageSize.width + titleSize.width + contentEdgeInsets.left + contentEdgeInsets.right,
            std::max(imageSize.height, titleSize.height) + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

namespace {

// Edge insets move a part inside the content rectangle (its centre goes
// half the difference of opposite insets); the part keeps its size, unless
// the inset content is smaller, which it then fits.
Rect placedWithInsets(Rect part, EdgeInsets insets, Rect content) {
    Rect area = inset(content, insets);
    Size size{std::min(part.size.width, std::max(0.0, area.size.width)),
              std::min(part.size.height, std::max(0.0, area.size.height))};
    double midX = part.midX() + (insets.left - insets.right) / 2;
    double midY = part.midY() + (insets.top - insets.bottom) / 2;
    return Rect(midX - size.width / 2, midY - size.height / 2, size.width, size.height);
}

}  // namespace

void UIButton::layoutSubviews() {
    Rect content = inset(bounds(), contentEdgeInsets);
    auto img = image(state());
    Size imageSize = img ? img->size() : Size{};
    Size titleSize = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.size.width - imageSize.width));
    double x = content.midX() - (imageSize.width + titleSize.width) / 2;
    Rect imageFrame(x, content.midY() - imageSize.height / 2, imageSize.width, imageSize.height);
    Rect titleFrame(x + imageSize.width, content.midY() - titleSize.height / 2, titleSize.width, titleSize.height);
    imageView_->setFrame(placedWithInsets(imageFrame, imageEdgeInsets, content));
    titleLabel_->setFrame(placedWithInsets(titleFrame, titleEdgeInsets, content));
}

void UIButton::draw(Context& context, Rect) {
    if (auto background = backgroundImage(state())) context.drawImage(*background, bounds());
}

}  // namespace platform
