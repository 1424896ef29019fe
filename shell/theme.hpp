#pragma once
// What views read of the theme: the fonts, the row line height and the light
// and dark colours. The application delegate's hub serves it (before launch, a
// standing hub of the context: application_hub.hpp); a view that only reads
// the theme depends on this, not on the hub and its settings.

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace shell {

class Theme {
public:
    // The base font (the stored name at the stored size, else the system font),
    // and the fonts derived from its name and family.
    virtual platform::Font font() = 0;
    virtual platform::Font projectFont() = 0;   // bold, two points larger
    virtual platform::Font highFont() = 0;      // semi-bold or bold
    virtual platform::Font lightFont() = 0;     // light or thin
    virtual platform::Font italicFont() = 0;
    // The row line height in points.
    virtual double leading() = 0;

    virtual platform::Color inkColor() = 0;
    virtual platform::Color darkInkColor() = 0;
    virtual platform::Color paperColor() = 0;
    virtual platform::Color darkPaperColor() = 0;
    virtual platform::Color editorColor() = 0;
    virtual platform::Color darkEditorColor() = 0;
    // Opaque shades between the paper and the ink colour, for secondary text,
    // dividers, borders and disabled elements.
    virtual platform::Color inkColorByPercent(double fraction) = 0;
    virtual platform::Color darkInkColorByPercent(double fraction) = 0;
    // The warning colour of the folder listing and the title field.
    virtual platform::Color highlightColor() const = 0;

protected:
    ~Theme() = default;
};

// The theme of the hub that applicationHub() answers.
Theme& theme();

}  // namespace shell
