#include "platform/ui/bar_button_item.hpp"

#include "platform/ui/ui_button.hpp"

namespace platform {
namespace {

const char16_t* systemTitle(SystemItem item) {
    switch (item) {
        case SystemItem::Done: return u"Done";
        case SystemItem::Cancel: return u"Cancel";
        case SystemItem::Edit: return u"Edit";
        case SystemItem::Save: return u"Save";
        case SystemItem::Add: return u"+";
        case SystemItem::FlexibleSpace:
        case SystemItem::FixedSpace: return u"";
    }
    return u"";
}

}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::system(SystemItem item, Action action) {
    auto result = std::make_shared<BarButtonItem>();
    result->systemItem = item;
    result->title = systemTitle(item);
    result->style = item == SystemItem::Done ? ItemStyle::Done : ItemStyle::Plain;
    result->action = std::move(action);
    return result;
}

std::shared_ptr<BarButtonItem> BarButtonItem::titled(std::u16string title, ItemStyle style, Action action) {
    auto result = std::make_shared<BarButtonItem>();
    result->title = std::move(title);
    result->style = style;
    result->action = std::move(action);
    return result;
}

std::shared_ptr<BarButtonItem> BarButtonItem::image(Image image, ItemStyle style, Action action) {
    auto result = std::make_shared<BarButtonItem>();
    result->itemImage = std::move(image);
    result->style = style;
    result->action = std::move(action);
    return result;
}

std::shared_ptr<BarButtonItem> BarButtonItem::custom(std::shared_ptr<View> view) {
    auto result = std::make_shared<BarButtonItem>();
    result->customView = std::move(view);
    return result;
}

void BarButtonItem::trigger() {
    if (!enabled || !action) return;
    auto keep = shared_from_this();
    Action run = action;   // the action may replace itself
    run(*this);
}

std::shared_ptr<View> BarButtonItem::view() {
    if (customView) return customView;
    if (isSpace()) return nullptr;
    if (!button_) {
        auto button = std::make_shared<UIButton>();
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto item = weak.lock()) item->trigger();
        });
        button_ = button;
    }
    auto* button = static_cast<UIButton*>(button_.get());
    button->setTitle(title, control_state::Normal);
    button->setImage(itemImage, control_state::Normal);
    button->setEnabled(enabled);
    // Titles are drawn in the system tint unless the item gives its own colour.
    button->setTitleColor(titleAttributes.color.value_or(Color::systemBlue()), control_state::Normal);
    Font font = titleAttributes.font.value_or(style == ItemStyle::Done ? Font::boldSystem(17) : Font::system(17));
    button->titleLabel().setFont(font);
    button->sizeToFit();
    return button_;
}

}  // namespace platform
