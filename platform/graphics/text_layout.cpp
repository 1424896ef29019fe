/*
 * Splits a text at its terminators, has the engine break each paragraph, and keeps the result as
 * lines whose offsets count from the start of the whole text. layOut runs once, from the
 * constructor; the caret, hit-test, selection and paging methods then only read what it left.
 * heightOf counts lines the same way but builds none. Even an empty text gives one paragraph, and
 * an empty paragraph one line, which is why the lookups index lines_ without checking.
 */
#include "platform/graphics/text_layout.hpp"

#include <algorithm>

#include "platform/graphics/context.hpp"
#include "platform/graphics/graphics_environment.hpp"

namespace platform {
namespace {

struct Paragraph {
    std::size_t start, length;
};

bool isTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

// Paragraphs without their terminators; a final terminator opens no new one.
std::vector<Paragraph> paragraphs(std::u16string_view text) {
    std::vector<Paragraph> out;
    std::size_t s = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isTerminator(text[i])) continue;
        out.push_back({s, i - s});
        // A CR LF pair ends one paragraph, not two: "a\r\nb" gives {0, 1} and {3, 1}.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        s = i + 1;
    }
    // An empty text still gives {0, 0}, while "a\n" gives just {0, 1}.
    if (s < text.size() || out.empty()) out.push_back({s, text.size() - s});
    return out;
}

constexpr char16_t kEllipsis[] = u"\u2026";

// A style that shortens without a line limit gives each paragraph one line.
bool shortensEachParagraph(const TextStyle& style) {
    // With a line limit the text wraps as usual instead, and only the last line kept is shortened.
    return (style.lineBreak == LineBreak::TruncateTail || style.lineBreak == LineBreak::Clip) && style.maxLines == 0;
}

}  // namespace

TextLayout::TextLayout(std::u16string text, TextStyle style, double width)
    : TextLayout(std::move(text), std::move(style), width, GraphicsEnvironment::current().textEngine()) {}

// Only the engine's address is kept, and copies of the layout share it, so the engine must outlive
// them all.
TextLayout::TextLayout(std::u16string text, TextStyle style, double width, const TextEngine& engine)
    : text_(std::move(text)), style_(std::move(style)), width_(width), engine_(&engine) {
    layOut();
}

double TextLayout::heightOf(std::u16string_view text, const TextStyle& style, double width) {
    return heightOf(text, style, width, GraphicsEnvironment::current().textEngine());
}

double TextLayout::heightOf(std::u16string_view text, const TextStyle& style, double width, const TextEngine& engine) {
    // As layOut counts its lines: shortening never changes how many there are.
    const bool wordWrap = style.lineBreak != LineBreak::CharWrap;
    std::size_t lines = 0;
    for (const Paragraph& p : paragraphs(text)) {
        if (shortensEachParagraph(style))
            ++lines;
        else
            lines += engine.lineCount(text.substr(p.start, p.length), style.font, width, wordWrap);
    }
    // The limit caps the total over all paragraphs, not each one's count.
    if (style.maxLines > 0) lines = std::min(lines, static_cast<std::size_t>(style.maxLines));
    return static_cast<double>(lines) * engine.metrics(style.font).lineHeight();
}

void TextLayout::layOut() {
    const Font& font = style_.font;
    FontMetrics metrics = engine_->metrics(font);
    lineHeight_ = metrics.lineHeight();
    ascender_ = metrics.ascender;
    const bool shortens = style_.lineBreak == LineBreak::TruncateTail || style_.lineBreak == LineBreak::Clip;
    const bool onePerParagraph = shortensEachParagraph(style_);
    // At infinite width a paragraph stays in one piece, and shorten cuts it to width_ afterwards.
    const double wrapWidth = onePerParagraph ? INFINITY : width_;
    const bool wordWrap = style_.lineBreak != LineBreak::CharWrap;

    std::vector<std::size_t> paragraphEnds;   // per line: where its paragraph ends
    for (const Paragraph& p : paragraphs(text_)) {
        std::u16string_view body(text_.data() + p.start, p.length);
        for (LineBreakResult& r : engine_->breakLines(body, font, wrapWidth, wordWrap)) {
            Line line;
            // The engine counts from the paragraph's start: offset 5 in a paragraph that starts at
            // 12 is 17 in the text. The carets below are moved the same way.
            line.start = p.start + r.start;
            line.length = r.length;
            line.displayText = text_.substr(line.start, line.length);
            line.rect.size = {r.width, lineHeight_};
            for (auto& [pos, x] : r.carets) line.carets.emplace_back(p.start + pos, x);
            lines_.push_back(std::move(line));
            paragraphEnds.push_back(p.start + p.length);
        }
    }

    // Shortens a line to what fits in the width from its start up to `end`.
    auto shorten = [&](Line& line, std::size_t end, bool ellipsis) {
        std::u16string_view rest(text_.data() + line.start, end - line.start);
        // The line's own carets stop where it wrapped, so the text up to `end` is measured again
        // as one unbroken line.
        auto all = engine_->breakLines(rest, font, INFINITY, true).front().carets;
        std::u16string suffix = ellipsis ? std::u16string(kEllipsis) : std::u16string();
        std::size_t keep = 0;
        double keptWidth = engine_->advance(suffix, font);
        for (auto& [pos, x] : all) {
            // Text and suffix are measured joined, because kerning can make the whole differ from
            // the sum of its parts.
            std::u16string candidate = std::u16string(rest.substr(0, pos)) + suffix;
            double w = engine_->advance(candidate, font);
            // Stops at the first cut that is too wide: at width 50, cuts of 42, 48 and 53 keep the
            // second. Position 0 is accepted whatever its width, so a very narrow line can come
            // down to the ellipsis alone.
            if (w > width_ && pos > 0) break;
            keep = pos;
            keptWidth = w;
        }
        // The length counts source text only. The ellipsis exists in displayText alone, and the
        // carets past the cut are dropped, so no position falls inside it.
        line.length = keep;
        line.displayText = std::u16string(rest.substr(0, keep)) + suffix;
        line.rect.size.width = keptWidth;
        line.carets.clear();
        for (auto& [pos, x] : all)
            if (pos <= keep) line.carets.emplace_back(line.start + pos, x);
    };

    const bool finite = !std::isinf(width_);
    if (onePerParagraph && finite) {
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].rect.size.width > width_)
                shorten(lines_[i], paragraphEnds[i], style_.lineBreak == LineBreak::TruncateTail);
    }
    if (style_.maxLines > 0 && lines_.size() > static_cast<std::size_t>(style_.maxLines)) {
        lines_.resize(style_.maxLines);
        Line& last = lines_.back();
        // The last line takes in the rest of its paragraph before it is cut, so it fills the
        // width. With TruncateTail the ellipsis is added even if the paragraph ends on this line,
        // as whole paragraphs may have been dropped after it.
        if (shortens && finite) shorten(last, paragraphEnds[lines_.size() - 1], style_.lineBreak == LineBreak::TruncateTail);
    }

    double widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.rect.size.width);
    // Without a finite width, lines align within the widest one: a line of 60 under one of 80 is
    // centred at x = 10.
    const double box = finite ? width_ : widest;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        double x = 0;
        if (style_.alignment == Alignment::Center) x = (box - line.rect.size.width) / 2;
        if (style_.alignment == Alignment::Right) x = box - line.rect.size.width;
        line.rect.origin = {x, static_cast<double>(i) * lineHeight_};
        line.baseline = line.rect.origin.y + ascender_;
        // Carets move with their line, so from here on their x is in layout coordinates and the
        // lookups add no origin. Shortening has to come before this, as it writes carets measured
        // from the line's own left edge.
        for (auto& caret : line.carets) caret.second += x;
    }
    size_ = {widest, static_cast<double>(lines_.size()) * lineHeight_};
}

std::size_t TextLayout::lineIndexFor(std::size_t position) const {
    std::size_t index = 0;
    // Takes the last line that starts at or before the position. With lines starting at 0 and 6,
    // position 6, where the first one wraps, belongs to the second.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].start <= position) index = i;
    return index;
}

Rect TextLayout::caretRect(std::size_t position) const {
    position = std::min(position, text_.size());
    const Line& line = lines_[lineIndexFor(position)];
    double x = line.rect.origin.x;
    // A position between two valid carets falls back to the one before it.
    for (auto& [pos, cx] : line.carets)
        if (pos <= position) x = cx;
    return Rect(x, line.rect.origin.y, 2, lineHeight_);
}

std::size_t TextLayout::closestPosition(Point point) const {
    long index = lineHeight_ > 0 ? static_cast<long>(std::floor(point.y / lineHeight_)) : 0;
    // Points above the first line or below the last count as being on that line.
    index = std::clamp(index, 0L, static_cast<long>(lines_.size()) - 1);
    const Line& line = lines_[index];
    std::size_t best = line.start;
    double bestDistance = INFINITY;
    for (auto& [pos, x] : line.carets) {
        double d = std::abs(point.x - x);
        // On a tie the earlier caret in the list stays, as only a smaller distance replaces it.
        if (d < bestDistance) {
            bestDistance = d;
            best = pos;
        }
    }
    return best;
}

std::vector<Rect> TextLayout::selectionRects(Range range) const {
    std::vector<Rect> out;
    if (range.length <= 0) return out;
    const std::size_t from = static_cast<std::size_t>(range.location), to = static_cast<std::size_t>(range.end());
    for (const Line& line : lines_) {
        std::size_t lineEnd = line.start + line.length;
        // The selection is cut to each line: [3, 8) over lines [0, 6) and [6, 11) gives [3, 6) and
        // [6, 8). A line with nothing selected, a blank one included, gives no rect.
        std::size_t a = std::max(from, line.start), b = std::min(to, lineEnd);
        if (a >= b) continue;
        double xa = line.rect.origin.x, xb = line.rect.origin.x;
        for (auto& [pos, x] : line.carets) {
            if (pos <= a) xa = x;
            if (pos <= b) xb = x;
        }
        out.push_back(Rect(xa, line.rect.origin.y, xb - xa, lineHeight_));
    }
    return out;
}

std::size_t TextLayout::nextCaretPosition(std::size_t position) const {
    // The end of the text is the answer when no later caret exists. The strict comparison steps
    // over a position that two lines share at a wrap.
    std::size_t best = text_.size();
    for (const Line& line : lines_)
        for (auto& [pos, x] : line.carets)
            if (pos > position && pos < best) best = pos;
    return best;
}

std::size_t TextLayout::previousCaretPosition(std::size_t position) const {
    std::size_t best = 0;
    for (const Line& line : lines_)
        for (auto& [pos, x] : line.carets)
            if (pos < position && pos > best) best = pos;
    return best;
}

std::size_t TextLayout::fittingLength(std::size_t start, double height) const {
    if (start >= text_.size()) return 0;
    // The small addition keeps rounding from losing a line when the height is a whole number of
    // lines but divides to just under it.
    std::size_t fit = lineHeight_ > 0 ? static_cast<std::size_t>(std::floor(height / lineHeight_ + 1e-9)) : 1;
    // At least one line is taken, so a page loop moves on even if the height is less than a line.
    fit = std::max<std::size_t>(fit, 1);
    // From one of this layout's own line starts the rest breaks as it does
    // here, so page loops need no new layout per page.
    if (style_.maxLines == 0) {
        // Line starts rise through the list, which the binary search relies on.
        auto line = std::lower_bound(lines_.begin(), lines_.end(), start,
                                     [](const Line& l, std::size_t position) { return l.start < position; });
        if (line != lines_.end() && line->start == start) {
            const auto index = static_cast<std::size_t>(line - lines_.begin());
            if (index + fit >= lines_.size()) return text_.size() - start;
            // With lines starting at 0, 6, 12 and 18, start 6 and room for two lines give 18 - 6 =
            // 12.
            return lines_[index + fit].start - start;
        }
    }
    TextStyle style = style_;
    style.maxLines = 0;
    // Any other start, or a layout whose line limit may have dropped lines, needs the remaining
    // text laid out afresh and without a limit.
    TextLayout rest(text_.substr(start), style, width_, *engine_);
    if (fit >= rest.lines_.size()) return text_.size() - start;
    // The new layout's text begins at `start`, so its line start is already the length wanted.
    return rest.lines_[fit].start;
}

void TextLayout::draw(Context& context, Point origin) const { context.drawText(*this, origin); }

TextLayout TextLayout::withResolvedColours() const {
    // Colours have no part in line breaking, so the copied lines stay valid and nothing is laid
    // out again.
    TextLayout copy = *this;
    copy.style_.color = style_.color.resolvedCurrent();
    if (style_.underlineColor) copy.style_.underlineColor = style_.underlineColor->resolvedCurrent();
    if (style_.strikeColor) copy.style_.strikeColor = style_.strikeColor->resolvedCurrent();
    return copy;
}

// Takes the text as a single line, with no splitting or wrapping; an empty text still has the
// font's line height.
Size measureLine(std::u16string_view text, const Font& font) {
    const TextEngine& engine = GraphicsEnvironment::current().textEngine();
    return {engine.advance(text, font), engine.metrics(font).lineHeight()};
}

}  // namespace platform
