/*
 * Loads the spinner's frames and redraws them in a shade of the theme's ink. The constructor fills
 * the normal frame list before its first refresh, because the refresh takes its input from that
 * list and then replaces both the normal and the highlighted one. An appearance change runs the
 * same refresh.
 */
#include "browser/sync_spinner_view.hpp"

#include <string>

#include "platform/graphics/appearance.hpp"
#include "platform/graphics/image.hpp"
#include "shell/color_helpers.hpp"
#include "shell/image_helpers.hpp"
#include "shell/theme.hpp"

namespace syncing {

namespace {
constexpr int kFrameCount = 9;
constexpr double kTurnSeconds = 0.75;
constexpr double kInkFraction = 0.15;
}  // namespace

SyncSpinnerView::SyncSpinnerView() {
    // A frame whose image isn't found is skipped, so the list can hold fewer than nine.
    for (int i = 0; i < kFrameCount; ++i)
        if (auto frame = platform::Image::named("spinner" + std::to_string(i) + ".png"))
            animationImages.push_back(*frame);
    animationDuration = kTurnSeconds;
    sizeToFit();
    refreshFromDefaults();
}

void SyncSpinnerView::refreshFromDefaults() {
    platform::AppearanceScope scope(appearance());
    shell::Theme& theme = shell::theme();
    platform::Color tint =
        shell::dm_colorWithColorLight(theme.inkColorByPercent(kInkFraction), theme.darkInkColorByPercent(kInkFraction));
    // Tinting keeps only each frame's alpha, so re-tinting tinted frames is exact.
    std::vector<platform::Image> tinted;
    tinted.reserve(animationImages.size());
    for (const platform::Image& frame : animationImages) tinted.push_back(*shell::colorizeImage(frame, tint));
    // Copied here and moved below, since both lists need the result.
    animationImages = tinted;
    highlightedAnimationImages = std::move(tinted);
    setNeedsDisplay();
}

void SyncSpinnerView::traitCollectionDidChange() { refreshFromDefaults(); }

}  // namespace syncing
