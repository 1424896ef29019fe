/*
 * Draws a string inside a view's bounds, centred vertically. The setters store a property and ask
 * for a redraw. Drawing then builds a fresh TextLayout from the current style and bounds,
 * shrinking the font first if that is enabled, so no layout is cached that could go stale.
 */
#include "platform/ui/label.hpp"

#include <cmath>

namespace platform {

Label::Label(Rect frame) : View(frame) {
    setOpaque(false);
    // Its text is placed by its bounds: centred, aligned or wrapped afresh at each size.
    setContentMode(ContentMode::Redraw);
    setUserInteractionEnabled(false);
}

void Label::setText(std::u16string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}
void Label::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}
void Label::setTextColor(Color color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = std::move(color);
    setNeedsDisplay();
}
void Label::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    setNeedsDisplay();
}
void Label::setLineBreak(LineBreak lineBreak) {
    lineBreak_ = lineBreak;
    setNeedsDisplay();
}
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}
void Label::setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = factor;
    setNeedsDisplay();
}
void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}
void Label::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    setNeedsDisplay();
}

TextStyle Label::style(const Font& font) const {
    TextStyle s;
    s.font = font;
    // Without a highlighted colour, a highlighted label keeps its normal one.
    s.color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    s.alignment = alignment_;
    s.lineBreak = lineBreak_;
    s.maxLines = numberOfLines_;
    return s;
}

// With adjustsFontSizeToFitWidth, one line shrinks down to the minimum scale to fit.
Font Label::fittedFont() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || minimumScaleFactor_ <= 0) return font_;
    double width = bounds().size.width;
    double natural = measureLine(text_, font_).width;
    if (natural <= width || natural <= 0) return font_;
    // Text 200 wide in 100 points needs a factor of 0.5. With a minimum of 0.8 it stops there, so
    // 20-point text becomes 16 and is still too wide, which leaves the rest to the line break
    // mode.
    double factor = std::max(minimumScaleFactor_, width / natural);
    return font_.withSize(font_.pointSize() * factor);
}

TextLayout Label::layout() const { return TextLayout(text_, style(fittedFont()), bounds().size.width); }

Size Label::sizeThatFits(Size size) const {
    // A width of zero or less means unlimited.
    double width = size.width > 0 ? size.width : INFINITY;
    // Measures with the full font, not the fitted one, so the answer is the room needed without
    // shrinking.
    TextLayout l(text_, style(font_), width);
    // Rounded up so that the text still fits: 41.2 becomes 42.
    return {std::ceil(l.size().width), std::ceil(l.size().height)};
}

void Label::draw(Context& context, Rect) {
    if (text_.empty()) return;
    TextLayout l = layout();
    // Text 20 high in 30 points starts at 5. Taller text gives a negative y and overflows equally
    // above and below.
    double y = (bounds().size.height - l.size().height) / 2;
    // Keeps the alpha of a disabled label from reaching later drawing.
    context.save();
    if (!enabled_) context.setAlpha(0.5);
    l.draw(context, {0, y});
    context.restore();
}

}  // namespace platform
