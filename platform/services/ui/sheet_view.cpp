#include "platform/services/ui/sheet_view.hpp"

namespace platform {

SheetView::SheetView() : title_(std::make_shared<Label>()), message_(std::make_shared<Label>()) {
    setBackgroundColor(Color::dynamic(Color::white(0.97), Color::white(0.17)));
    layer().cornerRadius = 13;
    const Color ink = Color::dynamic(Color::white(0), Color::white(1));
    title_->setFont(Font::boldSystem(17));
    title_->setTextColor(ink);
    title_->setAlignment(Alignment::Center);
    title_->setNumberOfLines(0);
    message_->setFont(Font::system(13));
    message_->setTextColor(ink);
    message_->setAlignment(Alignment::Center);
    message_->setNumberOfLines(0);
    addSubview(title_);
    addSubview(message_);
}

UIButton& SheetView::addButton(std::u16string title, std::function<void()> action) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(std::move(title), control_state::Normal);
    button->setTitleColor(Color::rgba(0, 0.48, 1), control_state::Normal);
    button->setTitleColor(Color::white(0.6), control_state::Disabled);
    button->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) {
        if (action) action();
    });
    addSubview(button);
    buttons_.push_back(button);
    setNeedsLayout();
    return *button;
}

void SheetView::setAccessory(std::shared_ptr<View> accessory, double height) {
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(accessory);
    accessoryHeight_ = accessory_ ? height : 0;
    if (accessory_) addSubview(accessory_);
    setNeedsLayout();
}

double SheetView::textHeight(const Label& label, double width) const {
    return label.text().empty() ? 0 : label.sizeThatFits({width, 10000}).height;
}

Size SheetView::sizeThatFits(Size) const {
    const double width = kWidth - 2 * kMargin;
    double height = kMargin + textHeight(*title_, width) + 8 + textHeight(*message_, width) + 8;
    if (accessory_) height += accessoryHeight_ + 8;
    height += static_cast<double>(buttons_.size()) * kButtonHeight + kMargin / 2;
    return {kWidth, height};
}

void SheetView::layoutSubviews() {
    const double width = bounds().size.width - 2 * kMargin;
    double y = kMargin;
    const double titleHeight = textHeight(*title_, width);
    title_->setFrame({{kMargin, y}, {width, titleHeight}});
    y += titleHeight + 8;
    const double messageHeight = textHeight(*message_, width);
    message_->setFrame({{kMargin, y}, {width, messageHeight}});
    y += messageHeight + 8;
    if (accessory_) {
        accessory_->setFrame({{kMargin, y}, {width, accessoryHeight_}});
        y += accessoryHeight_ + 8;
    }
    for (const auto& button : buttons_) {
        button->setFrame({{0, y}, {bounds().size.width, kButtonHeight}});
        y += kButtonHeight;
    }
}

}  // namespace platform
