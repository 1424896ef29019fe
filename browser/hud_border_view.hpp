#pragma once
// The frame behind a popup: a faint rounded rectangle with a thin outline in
// the theme's ink, casting a soft shadow.

#include "platform/ui/view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class HUDBorderView : public platform::View, public shell::RefreshesFromDefaults {
public:
    static constexpr int kCornerRadius = 10;

    HUDBorderView();

    void draw(platform::Context& context, platform::Rect dirty) override;
    void refreshFromDefaults() override { setNeedsDisplay(); }
    std::string className() const override { return "HUDBorderView"; }
};

}  // namespace browser
