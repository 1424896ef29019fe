#include "browser/path_view.hpp"

#include <cmath>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/image_view.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/image_helpers.hpp"

namespace browser {
namespace {

platform::Color ink() {
    shell::ApplicationViewController& hub = shell::applicationHub();
    return shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor());
}

}  // namespace

PathView::PathView() {
    returnKeyType = platform::ReturnKey::Done;
    setAlignment(platform::Alignment::Center);
    refreshKeyboardAppearance();
    allCapsObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(shell::AllCapsHeadingsChangedNotification), nullptr,
        [this](const platform::Notification&) { setNeedsDisplay(); });
    rendersText = false;
    refreshFromDefaults();
}

void PathView::refreshKeyboardAppearance() {
    const bool dark = platform::UserDefaults::standard().boolean(shell::DarkNightKeyboard) ||
                      shell::applicationHub().keyboardAppearance() == 1;
    keyboardAppearance = dark ? platform::KeyboardAppearance::Dark : platform::KeyboardAppearance::Default;
}

void PathView::refreshFromDefaults() {
    shell::ApplicationViewController& hub = shell::applicationHub();
    setFont(hub.font());
    setTextColor(ink());
    refreshKeyboardAppearance();
    setAlignment(platform::Alignment::Center);
    setPlaceholder(u"");
    auto mark = std::make_shared<platform::ImageView>(shell::colorizeImage(
        platform::Image::named("pulldown.png"),
        shell::dm_colorWithColorLight(hub.inkColorByPercent(0.15), hub.darkInkColorByPercent(0.15))));
    mark->setContentMode(platform::ContentMode::Center);
    mark->sizeToFit();
    setRightView(mark, platform::ViewMode::UnlessEditing);
    if (platform::UserDefaults::standard().boolean(shell::TintColorDefaultsKey))
        setTintColor(ink());
    else
        setTintColor(shell::dm_colorWithColorLight(hub.editorColor(), hub.darkEditorColor()));
    sizeToFit();
    setNeedsDisplay();
}

std::u16string PathView::shownTitle() const {
    return shell::applicationHub().allCapsHeadings() ? platform::upper(text()) : text();
}

platform::Rect PathView::rightViewRect(platform::Rect b) const {
    const double markWidth = rightView() ? rightView()->frame().width() : 0;
    const double titleWidth = platform::measureLine(platform::upper(text()), font()).width;
    const double x = titleWidth + (b.width() - markWidth - titleWidth) / 2 + 10;
    return platform::integral(platform::Rect(x, b.minY(), markWidth, b.height()));
}

void PathView::draw(platform::Context& context, platform::Rect dirty) {
    if (isEditing()) {
        TextField::draw(context, dirty);
        return;
    }
    platform::TextStyle style;
    style.font = font();
    style.color = ink();
    style.alignment = alignment();
    style.lineBreak = platform::LineBreak::TruncateTail;
    style.maxLines = 1;
    const platform::Rect b = bounds();
    platform::TextLayout layout(shownTitle(), style, b.width());
    context.drawText(layout, {b.minX(), b.minY() + std::floor((b.height() - layout.size().height) / 2)});
}

void PathView::didBecomeFirstResponder() {
    rendersText = true;
    refreshKeyboardAppearance();
    if (onEditingChanged) onEditingChanged(true);
    TextField::didBecomeFirstResponder();
    setNeedsDisplay();
}

void PathView::didResignFirstResponder() {
    rendersText = false;
    if (onEditingChanged) onEditingChanged(false);
    TextField::didResignFirstResponder();
    setNeedsDisplay();
}

void PathView::selectAllWithNoMenuController() { selectAll(false); }

}  // namespace browser
