#pragma once
// Told the face the user picked from the font lists.

#include "platform/graphics/font.hpp"

namespace settings {

struct FontPickerDelegate {
    virtual ~FontPickerDelegate() = default;
    virtual void fontPickerDidSelectFont(const platform::Font& font) = 0;
};

}  // namespace settings
