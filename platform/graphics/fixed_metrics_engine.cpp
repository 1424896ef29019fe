#include "platform/graphics/fixed_metrics_engine.hpp"

#include <cmath>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

bool isBreakSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// Width of [s, e) without its trailing spaces.
double contentWidth(std::u16string_view text, std::size_t s, std::size_t e, double unit) {
    while (e > s && isBreakSpace(text[e - 1])) --e;
    return static_cast<double>(e - s) * unit;
}

LineBreakResult makeLine(std::u16string_view text, std::size_t s, std::size_t e, double unit) {
    LineBreakResult line{s, e - s, contentWidth(text, s, e, unit), {}};
    for (std::size_t p = s;; p = nextGrapheme(text, p)) {
        line.carets.emplace_back(p, static_cast<double>(p - s) * unit);
        if (p >= e) break;
    }
    return line;
}

// Calls `line(start, end)` for each line the text breaks into at `width`.
template <typename OnLine>
void breakAt(std::u16string_view text, double unit, double width, bool wordWrap, OnLine line) {
    const std::size_t n = text.size();
    // A view laid out before it has a size can ask for a negative or NaN width: nothing fits, one grapheme a line.
    if (!(width > 0)) width = 0;
    std::size_t s = 0;
    while (true) {
        if (std::isinf(width) || contentWidth(text, s, n, unit) <= width) {
            line(s, n);
            return;
        }
        std::size_t end = 0;
        if (wordWrap) {
            // The last break opportunity (after a run of spaces) whose line still fits.
            for (std::size_t b = s + 1; b < n; ++b) {
                if (!isBreakSpace(text[b - 1]) || isBreakSpace(text[b])) continue;
                if (contentWidth(text, s, b, unit) > width) break;
                end = b;
            }
        }
        if (end == 0) {
            // Character wrap: as many graphemes as fit, at least one.
            end = nextGrapheme(text, s);
            for (std::size_t g = end; g < n;) {
                std::size_t next = nextGrapheme(text, g);
                if (static_cast<double>(next - s) * unit > width) break;
                end = g = next;
            }
        }
        line(s, end);
        if (end == n) return;   // the last grapheme alone was wider than the line
        s = end;
    }
}

}  // namespace

FontMetrics FixedMetricsEngine::metrics(const Font& font) const {
    double size = font.pointSize();
    return {1.0 * size, -0.25 * size, 0};
}

double FixedMetricsEngine::advance(std::u16string_view text, const Font& font) const {
    return static_cast<double>(text.size()) * 0.5 * font.pointSize();
}

std::vector<LineBreakResult> FixedMetricsEngine::breakLines(std::u16string_view text, const Font& font,
                                                            double width, bool wordWrap) const {
    const double unit = 0.5 * font.pointSize();
    std::vector<LineBreakResult> lines;
    breakAt(text, unit, width, wordWrap, [&](std::size_t s, std::size_t e) { lines.push_back(makeLine(text, s, e, unit)); });
    return lines;
}

std::size_t FixedMetricsEngine::lineCount(std::u16string_view text, const Font& font, double width,
                                          bool wordWrap) const {
    std::size_t count = 0;
    breakAt(text, 0.5 * font.pointSize(), width, wordWrap, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

}  // namespace platform
