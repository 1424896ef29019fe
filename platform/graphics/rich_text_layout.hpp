#pragma once
// HTML laid out at a width by the back end's rich-text engine, as runs of
// one style each, placed on lines: drawn through any Context, paged by
// whole lines, and hit-tested for links. Points, origin at the top left.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/text_style.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class Context;

struct RichTextRun {
    std::u16string text;
    TextStyle style;
    Point baselineOrigin;   // the left end of the run on its baseline
};

struct RichTextLine {
    double top = 0, height = 0;
    std::size_t firstRun = 0, runCount = 0;
};

struct RichTextLink {
    Rect rect;
    std::string href;   // as written
};

struct RichTextRule {
    Rect rect;
    Color color;
};

struct RichTextLayout {
    Size size;                 // the laid-out width and height
    std::u16string title;      // the document's <title>, never drawn
    std::u16string plainText;  // each block on a line of its own; list items with their markers
    std::vector<RichTextLine> lines;   // top to bottom
    std::vector<RichTextRun> runs;     // list markers included
    std::vector<RichTextLink> links;
    std::vector<RichTextRule> rules;   // horizontal rules

    void draw(Context& context, Point origin) const;
    // Lines [first, first + count), moved up so that line `first` starts at origin.
    void drawLines(Context& context, Point origin, std::size_t first, std::size_t count) const;
    // The lines of each page of this height, [first, count): a page always
    // takes at least one line, so every line lands on a page.
    std::vector<std::pair<std::size_t, std::size_t>> paginate(double pageHeight) const;
    std::optional<std::string> linkAt(Point point) const;
};

struct RichTextDefaults {
    Font font = Font::system(15);
    Color color = Color::white(0);
};

class RichTextEngine {
public:
    virtual ~RichTextEngine();
    virtual RichTextLayout layOutHTML(std::u16string_view html, const RichTextDefaults& defaults, double width) const = 0;
};

}  // namespace platform
