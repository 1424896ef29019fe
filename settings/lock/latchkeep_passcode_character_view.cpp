/*
 * Draws one code mark from two paths built ahead for the current size. A change of size rebuilds
 * the paths in layoutSubviews, while a change of state only swaps which one is shown; both ask for
 * a redraw.
 */
#include "settings/lock/latchkeep_passcode_character_view.hpp"

#include <utility>

#include "platform/graphics/context.hpp"

namespace settings {

LatchkeepPasscodeCharacterView::LatchkeepPasscodeCharacterView(platform::Rect frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clear());
    makeShapes();
    showState();
}

void LatchkeepPasscodeCharacterView::setIsEmpty(bool isEmpty) {
    if (isEmpty == isEmpty_) return;
    isEmpty_ = isEmpty;
    showState();
    setNeedsDisplay();
}

void LatchkeepPasscodeCharacterView::setFillColor(platform::Color color) {
    fillColor_ = std::move(color);
    setNeedsDisplay();
}

void LatchkeepPasscodeCharacterView::layoutSubviews() {
    platform::View::layoutSubviews();
    if (bounds().size.width != shapesSize_.width || bounds().size.height != shapesSize_.height) {
        makeShapes();
        setNeedsDisplay();
    }
}

void LatchkeepPasscodeCharacterView::makeShapes() {
    platform::Size size = bounds().size;
    shapesSize_ = size;
    // A width of 20 gives radius 8 and a circle from 2 to 18. At 4 or less no radius is left, so
    // the path stays empty and draw skips it.
    double radius = size.width / 2 - 2;
    circle_.path = {};
    if (radius > 0)
        circle_.path.addEllipse({size.width / 2 - radius, size.height / 2 - radius, 2 * radius, 2 * radius});
    hyphen_.path = {};
    if (size.width > 2) hyphen_.path.addRect({1, size.height * 3 / 7, size.width - 2, size.height / 7});
}

void LatchkeepPasscodeCharacterView::showState() {
    circle_.hidden = isEmpty_;
    hyphen_.hidden = !isEmpty_;
}

void LatchkeepPasscodeCharacterView::draw(platform::Context& context, platform::Rect) {
    // The choice follows isEmpty_ directly; showState keeps the hidden flags in step with it.
    const Shape& shown = isEmpty_ ? hyphen_ : circle_;
    if (shown.path.isEmpty()) return;
    context.fillPath(shown.path, fillColor_);
    context.strokePath(shown.path, fillColor_, 1);
}

}  // namespace settings
