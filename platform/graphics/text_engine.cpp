/*
 * Supplies the default line count, which breaks the paragraph in full and counts the results.
 */
#include "platform/graphics/text_engine.hpp"

namespace platform {

TextEngine::~TextEngine() = default;

std::size_t TextEngine::lineCount(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const {
    return breakLines(paragraph, font, width, wordWrap).size();
}

}  // namespace platform
