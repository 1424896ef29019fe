#pragma once
// The text engine of the app: the drawing library's line breaking and real
// font metrics on a 72-dpi device. Needs the GUI application object
// (ensureGuiApplication).

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics/text_engine.hpp"

namespace platform {

class QtTextEngine final : public TextEngine {
public:
    FontMetrics metrics(const Font& font) const override;
    double advance(std::u16string_view text, const Font& font) const override;
    std::vector<LineBreakResult> breakLines(std::u16string_view paragraph, const Font& font, double width,
                                            bool wordWrap) const override;
    std::size_t lineCount(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const override;

private:
    // The last paragraphs broken, kept because the same one is asked for again and again: a typed
    // key measures its row, lays out the row editor and draws the row's cell, all of one text.
    struct Broken {
        std::u16string paragraph;
        Font font;
        double width;
        bool wordWrap;
        std::size_t lineCount;
        std::vector<LineBreakResult> lines;   // empty while only counted
    };
    Broken* remembered(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const;
    Broken& remember(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const;
    mutable std::mutex brokenMutex_;
    mutable std::vector<Broken> broken_;   // the newest last
};

}  // namespace platform
