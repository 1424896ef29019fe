#include "browser/press_indicator_view.hpp"

#include "platform/graphics/appearance.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_helpers.hpp"
#include "shell/image_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {

PressIndicatorView::PressIndicatorView() {
    refreshFromDefaults();
    sizeToFit();
}

PressIndicatorView* PressIndicatorView::inWindow(platform::Window& window) {
    // Only the window's own subviews: a deeper view may use the same tag.
    for (const auto& subview : window.subviews())
        if (subview->tag() == kTag)
            if (auto* indicator = dynamic_cast<PressIndicatorView*>(subview.get())) return indicator;
    return nullptr;
}

void PressIndicatorView::refreshFromDefaults() {
    // The tint is baked into the bitmap, so it is compared as resolved for this
    // view's appearance: a switch to dark with the same colour pair re-tints too.
    platform::AppearanceScope scope(appearance());
    shell::Theme& theme = shell::theme();
    platform::Color tint =
        shell::dm_colorWithColorLight(theme.inkColorByPercent(0.5), theme.darkInkColorByPercent(0.5)).resolvedCurrent();
    if (lastTintInkColor_ && *lastTintInkColor_ == tint) return;
    setImage(shell::colorizeImage(platform::Image::named("pressIndicator.png"), tint));
    lastTintInkColor_ = tint;
}

void PressIndicatorView::didMoveToWindow() {
    if (window()) refreshFromDefaults();
}

void PressIndicatorView::traitCollectionDidChange() { refreshFromDefaults(); }

}  // namespace browser
