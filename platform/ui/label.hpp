/*
 * Holds a text with its font, colours, alignment and line rules, and serves both measuring and
 * drawing from that one set of values. Setters change the values; sizeThatFits answers how much
 * room the text takes, and draw paints through layout(), so a caller can ask for the same lines
 * that end up on screen. Shrinking to fit goes through fittedFont, which returns a font of its own
 * and leaves the stored one as it was set.
 */
#pragma once
// A view that shows a text in one style, centred vertically.

#include <optional>
#include <string>

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class Label : public View {
public:
    explicit Label(Rect frame = {});

    const std::u16string& text() const { return text_; }
    void setText(std::u16string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color);
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);   // 0: as many as needed
    LineBreak lineBreak() const { return lineBreak_; }
    void setLineBreak(LineBreak lineBreak);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);   // a disabled label draws its text at half alpha

    // Whole points, as the platform answered.
    Size sizeThatFits(Size size) const override;
    void draw(Context& context, Rect dirty) override;
    // The layout that draw uses for the current bounds.
    TextLayout layout() const;

    std::string className() const override { return "Label"; }

private:
    // Takes the font as a parameter instead of reading font_, so a style can be built for a font
    // other than the stored one.
    TextStyle style(const Font& font) const;
    // Const and by value: font() keeps answering the font the caller set, whatever size the fit
    // gives.
    Font fittedFont() const;

    std::u16string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::dynamic(Color::white(0), Color::white(1));
    std::optional<Color> highlightedTextColor_;
    Alignment alignment_ = Alignment::Left;
    // One line unless changed; 0 lifts the limit.
    int numberOfLines_ = 1;
    LineBreak lineBreak_ = LineBreak::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool highlighted_ = false, enabled_ = true;
};

}  // namespace platform
