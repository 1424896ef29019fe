#include "browser/button.hpp"

#include "browser/press_indicator_view.hpp"
#include "platform/graphics/appearance.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_helpers.hpp"
#include "shell/image_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {

using platform::Control;
using platform::ControlEvent;
namespace control_state = platform::control_state;

namespace {

platform::Color inkPair() {
    shell::Theme& theme = shell::theme();
    return shell::dm_colorWithColorLight(theme.inkColor(), theme.darkInkColor());
}

platform::Color inkPairByPercent(double fraction) {
    shell::Theme& theme = shell::theme();
    return shell::dm_colorWithColorLight(theme.inkColorByPercent(fraction), theme.darkInkColorByPercent(fraction));
}

void fadePressIndicator(PressIndicatorView& indicator, const char* animationName, double alpha) {
    namespace animation = platform::animation;
    animation::begin(animationName);
    animation::setEnabled(true);
    animation::setDuration(0.1);
    indicator.setAlpha(alpha);
    animation::commit();
}

}  // namespace

Button::Button(platform::Rect frame) : UIButton(frame) {}

std::shared_ptr<Button> Button::buttonWithImage(std::optional<platform::Image> image, std::u16string accessibilityLabel,
                                                std::optional<std::u16string> accessibilityHint, Action action,
                                                platform::EdgeInsets edgeInsets) {
    auto button = std::make_shared<Button>();
    button->accessibilityLabel = std::move(accessibilityLabel);
    button->accessibilityHint = accessibilityHint.value_or(u"");
    button->imageEdgeInsets = edgeInsets;
    platform::Size size = image ? image->size() : platform::Size{};
    button->setFrame(platform::Rect(0, 0, size.width + edgeInsets.left + edgeInsets.right,
                                    size.height + edgeInsets.top + edgeInsets.bottom));
    button->setImage(std::move(image));
    button->addPressFeedback();
    if (action) button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    return button;
}

std::shared_ptr<Button> Button::buttonWithTitle(std::u16string title, Action action, platform::EdgeInsets edgeInsets) {
    auto button = std::make_shared<Button>();
    button->titleEdgeInsets = edgeInsets;
    button->setTitle(std::move(title), control_state::Normal);
    platform::Size needed = button->titleLabel().sizeThatFits({0, 0});
    button->setFrame(platform::Rect(0, 0, needed.width + edgeInsets.left + edgeInsets.right,
                                    needed.height + edgeInsets.top + edgeInsets.bottom));
    button->addPressFeedback();
    if (action) button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    return button;
}

void Button::addPressFeedback() {
    // The feedback goes first so that it runs before the caller's action.
    auto grow = [](Control& control) { static_cast<Button&>(control).pressGrow(); };
    auto shrink = [](Control& control) { static_cast<Button&>(control).pressShrink(); };
    addTarget(ControlEvent::TouchDown, grow);
    addTarget(ControlEvent::TouchDragEnter, grow);
    addTarget(ControlEvent::TouchDragExit, shrink);
    addTarget(ControlEvent::TouchUpInside, shrink);
    addTarget(ControlEvent::TouchCancel, shrink);
}

void Button::setImage(std::optional<platform::Image> image, platform::ControlState state) {
    UIButton::setImage(shell::colorizeImage(image, inkPair()), state);
}

void Button::setImage(std::optional<platform::Image> image) { setImage(std::move(image), control_state::Normal); }

void Button::setBrightness(double brightness) {
    brightness_ = brightness;
    refreshFromDefaults();
}

void Button::refreshFromDefaults() {
    if (brightness_ == 0) brightness_ = 1;
    // Tinting bakes the colour into the bitmap, for the appearance this button shows.
    platform::AppearanceScope scope(appearance());
    if (auto normal = image(control_state::Normal))
        UIButton::setImage(shell::colorizeImage(normal, inkPairByPercent(brightness_)), control_state::Normal);
    setTitleColor(inkPair(), control_state::Normal);
}

void Button::willMoveToSuperview(platform::View* newSuperview) {
    if (newSuperview) refreshFromDefaults();
}

void Button::draw(platform::Context& context, platform::Rect dirty) {
    UIButton::draw(context, dirty);
    refreshFromDefaults();
}

void Button::pressGrow() {
    platform::Window* window = this->window();
    if (!window) return;
    PressIndicatorView* indicator = PressIndicatorView::inWindow(*window);
    if (!indicator) {
        auto made = std::make_shared<PressIndicatorView>();
        made->setUserInteractionEnabled(false);
        made->setTag(PressIndicatorView::kTag);
        made->setAlpha(0);
        window->addSubview(made);
        indicator = made.get();
    }
    platform::Rect imageArea = platform::inset(bounds(), imageEdgeInsets);
    indicator->setCenter(convert(platform::Point{imageArea.midX(), imageArea.midY()}, nullptr));
    fadePressIndicator(*indicator, "pressIndicatorShow", 1);
}

void Button::pressShrink() {
    platform::Window* window = this->window();
    if (!window) return;
    if (PressIndicatorView* indicator = PressIndicatorView::inWindow(*window))
        fadePressIndicator(*indicator, "pressIndicatorHide", 0);
}

}  // namespace browser
