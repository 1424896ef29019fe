#pragma once
// One mark of the code view: a hyphen while its digit is not typed, a
// filled circle once it is.

#include "platform/graphics/color.hpp"
#include "platform/graphics/path.hpp"
#include "platform/ui/view.hpp"

namespace settings {

class LatchkeepPasscodeCharacterView : public platform::View {
public:
    // The two shapes; only one shows at a time.
    struct Shape {
        platform::Path path;
        bool hidden = false;
    };

    explicit LatchkeepPasscodeCharacterView(platform::Rect frame = {});

    bool isEmpty() const { return isEmpty_; }
    // Redraws only on a change.
    void setIsEmpty(bool isEmpty);
    const platform::Color& fillColor() const { return fillColor_; }
    // The fill and stroke of both shapes.
    void setFillColor(platform::Color color);

    // A circle inset 2 pt in the width.
    const Shape& circle() const { return circle_; }
    // A bar across the width less 1 pt each side, through the middle seventh.
    const Shape& hyphen() const { return hyphen_; }

    void layoutSubviews() override;
    void draw(platform::Context& context, platform::Rect dirty) override;
    std::string className() const override { return "LatchkeepPasscodeCharacterView"; }

private:
    void makeShapes();
    void showState();

    bool isEmpty_ = true;
    platform::Color fillColor_ = platform::Color::white(0);
    Shape circle_, hyphen_;
    platform::Size shapesSize_;
};

}  // namespace settings
