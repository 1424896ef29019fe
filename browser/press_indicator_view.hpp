#pragma once
// The soft round disc that shows under a pressed Button: one per window, a
// direct subview of the window with the tag 35, made at the first press and
// kept; only its alpha changes.

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/ui/image_view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace platform {
class Window;
}

namespace browser {

class PressIndicatorView : public platform::ImageView, public shell::RefreshesFromDefaults {
public:
    static constexpr int kTag = 35;

    // The image tinted with the half-strength ink, and sized to it.
    PressIndicatorView();

    // The window's indicator, if it has one yet.
    static PressIndicatorView* inWindow(platform::Window& window);

    // Re-tints the image, only when the tint differs from the last one applied.
    void refreshFromDefaults() override;
    void didMoveToWindow() override;
    void traitCollectionDidChange() override;

    // As applied: resolved for the appearance it was drawn in.
    const std::optional<platform::Color>& lastTintInkColor() const { return lastTintInkColor_; }

    std::string className() const override { return "PressIndicatorView"; }

private:
    std::optional<platform::Color> lastTintInkColor_;
};

}  // namespace browser
