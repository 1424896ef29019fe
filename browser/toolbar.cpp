#include "browser/toolbar.hpp"

#include "platform/ui/application.hpp"
#include "platform/geometry/rounding.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_context.hpp"

namespace browser {

using platform::Rect;
using platform::View;

namespace {

// Clear of the rounded corners and the sensor housing of a notch phone in landscape.
constexpr double kNotchLandscapeLeftX = 15;
constexpr double kNotchLandscapeRightShift = 20;

bool isFlexibleSpace(const View& item) { return item.autoresizingMask() & platform::autoresizing::FlexibleWidth; }

platform::EdgeInsets imageInsets(const View& item) {
    auto* button = dynamic_cast<const platform::UIButton*>(&item);
    return button ? button->imageEdgeInsets : platform::EdgeInsets{};
}

}  // namespace

Toolbar::Toolbar() { setDrawTopDivider(true); }

std::shared_ptr<View> Toolbar::flexibleSpace() {
    auto space = std::make_shared<View>();
    space->setHidden(true);
    space->setAutoresizingMask(platform::autoresizing::FlexibleWidth);
    return space;
}

void Toolbar::setToolbarItems(std::vector<std::shared_ptr<View>> items) {
    for (const auto& item : toolbarItems_) item->removeFromSuperview();
    toolbarItems_ = std::move(items);
    for (const auto& item : toolbarItems_) addSubview(item);
    if (toolbarItems_.empty()) return;
    const View& first = *toolbarItems_.front();
    const View& last = *toolbarItems_.back();
    leftWidth_ = first.frame().width();
    leftInsets_ = imageInsets(first);
    rightWidth_ = last.frame().width();
    rightInsets_ = imageInsets(last);
}

void Toolbar::setToolbarItems(std::vector<std::shared_ptr<View>> items, bool animated) {
    bool hadItems = !toolbarItems_.empty(), hasItems = !items.empty();
    setToolbarItems(std::move(items));
    if (!animated || (!hadItems && !hasItems)) return;
    platform::Transition transition;
    transition.duration = kTransitionDuration;
    transition.timing = platform::Timing::EaseInEaseOut;
    if (hadItems && hasItems) {
        transition.type = platform::TransitionType::Fade;
    } else if (hadItems) {
        transition.type = platform::TransitionType::Reveal;
        transition.subtype = platform::TransitionSubtype::FromBottom;
    } else {
        transition.type = platform::TransitionType::MoveIn;
        transition.subtype = platform::TransitionSubtype::FromTop;
    }
    layer().addAnimation(transition, std::string(TransitionKey));
}

void Toolbar::layoutSubviews() {
    Bar::layoutSubviews();
    const Rect content = contentRect();
    const std::size_t count = toolbarItems_.size();
    auto recordedWidth = [&](std::size_t i) {
        if (i == 0) return leftWidth_;
        if (i + 1 == count) return rightWidth_;
        return toolbarItems_[i]->frame().width();
    };

    double freeWidth = content.width();
    int spaces = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (isFlexibleSpace(*toolbarItems_[i]))
            ++spaces;
        else
            freeWidth -= recordedWidth(i);
    }
    double share = spaces ? platform::floorF(static_cast<float>(freeWidth / spaces)) : 0;

    double x = content.minX();
    for (std::size_t i = 0; i < count; ++i) {
        View& item = *toolbarItems_[i];
        if (isFlexibleSpace(item)) {
            x += share;
            continue;
        }
        item.setFrame(platform::integral(Rect(x, 0, recordedWidth(i), content.height())));
        x += item.frame().width();
    }

    platform::UiContext* ui = platform::UiContext::current();
    bool isPad = ui && ui->device().idiom == platform::Idiom::Pad;
    if (!isPad && count >= 2) {
        const platform::EdgeInsets p = padding();
        bool notchLandscape = ui && platform::isNotchPhone(ui->device()) &&
                              platform::isLandscape(platform::Application::shared().statusBarOrientation());
        View& first = *toolbarItems_.front();
        first.setFrame(platform::integral(
            Rect(notchLandscape ? kNotchLandscapeLeftX : 0, content.minY(), leftWidth_ + p.left, content.height())));
        platform::EdgeInsets left = leftInsets_;
        left.left += p.left;
        if (auto* button = dynamic_cast<platform::UIButton*>(&first)) setImageEdgeInsets(*button, left);

        View& last = *toolbarItems_.back();
        double width = rightWidth_ + p.right;
        double lastX = bounds().maxX() - width - (notchLandscape ? kNotchLandscapeRightShift : 0);
        last.setFrame(platform::integral(Rect(lastX, content.minY(), width, content.height())));
        platform::EdgeInsets right = rightInsets_;
        right.right += p.right;
        if (auto* button = dynamic_cast<platform::UIButton*>(&last)) setImageEdgeInsets(*button, right);
    }

    // Items jump to their places even inside the keyboard's or focus mode's animations.
    for (const auto& item : toolbarItems_) item->layer().removeAllAnimations();
}

}  // namespace browser
