/*
 * Draws, pages and hit-tests a finished layout without changing it. Lines point into one flat list
 * of runs through firstRun and runCount, and a run is placed by its baseline. To draw page by
 * page, take the spans from paginate and hand them to drawLines one at a time; draw passes all the
 * lines at once.
 */
#include "platform/graphics/rich_text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/context.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform {

RichTextEngine::~RichTextEngine() = default;

namespace {

void drawRun(Context& context, const RichTextRun& run, Point offset) {
    // The infinite width keeps the run from wrapping again, as its place on the line is already
    // settled.
    TextLayout layout(run.text, run.style, INFINITY);
    const double baseline = layout.lines().empty() ? 0 : layout.lines().front().baseline;
    // drawText places a layout by its top left, so the baseline is taken off: a run with its
    // baseline at 30 and an ascent of 12 is drawn from 18.
    context.drawText(layout, {offset.x + run.baselineOrigin.x, offset.y + run.baselineOrigin.y - baseline});
}

}  // namespace

void RichTextLayout::draw(Context& context, Point origin) const {
    // A layout of rules alone has no line for drawLines to start from, so they are drawn here.
    if (lines.empty()) {
        for (const RichTextRule& rule : rules)
            context.fillRect({{origin.x + rule.rect.origin.x, origin.y + rule.rect.origin.y}, rule.rect.size}, rule.color);
        return;
    }
    // drawLines moves its first line up to the origin; adding that line's top back keeps the space
    // above it.
    drawLines(context, {origin.x, origin.y + lines.front().top}, 0, lines.size());
}

void RichTextLayout::drawLines(Context& context, Point origin, std::size_t first, std::size_t count) const {
    if (first >= lines.size()) return;
    const std::size_t last = std::min(lines.size(), first + count);
    const Point offset{origin.x, origin.y - lines[first].top};
    for (std::size_t i = first; i < last; ++i) {
        const RichTextLine& line = lines[i];
        for (std::size_t r = line.firstRun; r < line.firstRun + line.runCount && r < runs.size(); ++r)
            drawRun(context, runs[r], offset);
    }
    // A rule goes with the lines it follows.
    const double top = first == 0 ? -INFINITY : lines[first].top;
    // The range is half open and unbounded at the two ends of the layout, so consecutive spans
    // share no rule and lose none. A rule level with the next span's top goes with that span.
    const double bottom = last < lines.size() ? lines[last].top : INFINITY;
    for (const RichTextRule& rule : rules)
        if (rule.rect.origin.y >= top && rule.rect.origin.y < bottom)
            context.fillRect({{offset.x + rule.rect.origin.x, offset.y + rule.rect.origin.y}, rule.rect.size}, rule.color);
}

std::vector<std::pair<std::size_t, std::size_t>> RichTextLayout::paginate(double pageHeight) const {
    std::vector<std::pair<std::size_t, std::size_t>> pages;
    std::size_t first = 0;
    while (first < lines.size()) {
        const double top = lines[first].top;
        std::size_t end = first + 1;
        while (end < lines.size() && lines[end].top + lines[end].height - top <= pageHeight) ++end;
        pages.emplace_back(first, end - first);
        first = end;
    }
    return pages;
}

std::optional<std::string> RichTextLayout::linkAt(Point point) const {
    // Where link rects overlap, the earliest in the list wins.
    for (const RichTextLink& link : links)
        if (contains(link.rect, point)) return link.href;
    return std::nullopt;
}

}  // namespace platform
