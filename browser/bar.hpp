#pragma once
// The base of the pane's own bars: inner padding, optional 1-point dividers at
// the top and bottom of the content, a height that follows the theme's line
// height, and a background in the colour of the view behind it.

#include <memory>

#include "platform/ui/ui_button.hpp"
#include "platform/ui/view.hpp"
#include "shell/provides_padding.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class Bar : public platform::View, public shell::RefreshesFromDefaults, public shell::ProvidesPadding {
public:
    Bar();

    platform::EdgeInsets padding() const override { return padding_; }
    void setPadding(platform::EdgeInsets padding);

    // Stored as the dividers' visibility.
    bool drawTopDivider() const;
    void setDrawTopDivider(bool draw);
    bool drawBottomDivider() const;
    void setDrawBottomDivider(bool draw);
    const platform::View& topDivider() const { return *topDivider_; }
    const platform::View& bottomDivider() const { return *bottomDivider_; }

    // Twice the theme's leading, rounded in single precision.
    static double barHeight();

    // Re-colours the dividers and resizes the bar to the current line height.
    void refreshFromDefaults() override;
    // The offered width at the bar height.
    platform::Size sizeThatFits(platform::Size size) const override;
    void layoutSubviews() override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "Bar"; }

protected:
    // The bounds inset by the padding.
    platform::Rect contentRect() const;
    // Whether the bar's window shows a single document from the system browser.
    bool inNewCloudWindow() const;

    // A side button of the title and search bars, laid out from the frame
    // width and image insets it had when it was set.
    struct EdgeButton {
        std::shared_ptr<platform::UIButton> button;
        double originalWidth = 0;
        platform::EdgeInsets originalInsets;
    };
    // Takes the current button out, records the new one (or none), lays the
    // bar out at once and then adds the new button.
    void replaceEdgeButton(EdgeButton& edge, std::shared_ptr<platform::UIButton> button);
    // Gives the left button `frame`, made integral, and widens its recorded
    // left image inset by the left padding so the image stays in place.
    void placeLeftEdgeButton(const EdgeButton& edge, platform::Rect frame) const;
    // Image insets are a plain field of the button: it lays out again to show new ones.
    static void setImageEdgeInsets(platform::UIButton& button, platform::EdgeInsets insets);
    // Puts the right button against the bar's right edge over a slice cut off
    // `rest`; returns what is left of `rest`.
    platform::Rect placeRightEdgeButton(const EdgeButton& edge, platform::Rect rest) const;

private:
    platform::EdgeInsets padding_;
    std::shared_ptr<platform::View> topDivider_, bottomDivider_;
};

}  // namespace browser
