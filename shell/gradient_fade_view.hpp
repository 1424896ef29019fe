#pragma once
// The fade strip: the background colour of its superview fading to
// transparent, laid over content that scrolls under a bar. Not flipped it
// is solid at its top edge (under the header bars); flipped, at its bottom
// edge (above the tool bar). It never takes touches.

#include "platform/ui/view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace shell {

class GradientFadeView : public platform::View, public RefreshesFromDefaults {
public:
    explicit GradientFadeView(platform::Rect frame = {});

    bool flipped() const { return flipped_; }
    void setFlipped(bool flipped);

    // Shown again, it redraws: the superview's colour may have changed meanwhile.
    void setHidden(bool hidden);

    void refreshFromDefaults() override;
    void didMoveToWindow() override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "GradientFadeView"; }

private:
    bool flipped_ = false;
};

}  // namespace shell
