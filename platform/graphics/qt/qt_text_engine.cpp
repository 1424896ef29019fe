/*
 * Measures text and breaks paragraphs into lines with QTextLayout, on a shared device where a
 * point is a pixel. breakLines and lineCount look first in a small store of recent paragraphs,
 * guarded by one mutex, and lay out the text when it isn't there. A count alone is stored without
 * lines; a later breakLines fills them into the same entry. The fonts and the measuring device
 * made here also serve the rich text engine.
 */
#include "platform/graphics/qt/qt_text_engine.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "platform/graphics/qt/qt_font.hpp"

namespace platform {
namespace {

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Lays the paragraph out in lines of `width` points (INFINITY: one line),
// calling `onLine` with each line as it is made.
template <typename OnLine>
void layOutLines(QTextLayout& layout, double width, bool wordWrap, OnLine onLine) {
    QTextOption option;
    const bool wraps = !std::isinf(width);
    // Word wrap still breaks inside a word that is wider than the line.
    option.setWrapMode(!wraps ? QTextOption::NoWrap
                              : wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no text until its width is set, so this must come before onLine and before
        // the next createLine. An unwrapped line gets a huge finite width instead of infinity.
        line.setLineWidth(wraps ? width : 1e9);
        onLine(line);
    }
    layout.endLayout();
}

}  // namespace

QFont toQFont(const Font& font) {
    QFont out(QString::fromStdString(font.familyName()));
    // With a style name set, Qt matches by it; without one, the weight and slant below choose the
    // face.
    if (!font.face().style.empty()) out.setStyleName(QString::fromStdString(font.face().style));
    out.setWeight(static_cast<QFont::Weight>(font.face().weight));
    out.setItalic(font.face().italic);
    out.setPointSizeF(font.pointSize());
    // Unhinted outlines keep advances fractional and the same at every scale.
    out.setHintingPreference(QFont::PreferNoHinting);
    return out;
}

QPaintDevice& measuringDevice() {
    // Made once, on first use. One pixel is enough, since measuring needs its resolution and not
    // its area: 2835 dots per meter times 0.0254 is 72.009, which Qt rounds to 72.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        return image;
    }();
    return device;
}

FontMetrics QtTextEngine::metrics(const Font& font) const {
    QFontMetricsF fm(toQFont(font), &measuringDevice());
    // Qt gives the descent as a positive distance; here it is negative, below the baseline: an
    // ascent of 11 and a descent of 3 become 11 and -3.
    return {fm.ascent(), -fm.descent(), fm.leading()};
}

double QtTextEngine::advance(std::u16string_view text, const Font& font) const {
    QFontMetricsF fm(toQFont(font), &measuringDevice());
    return fm.horizontalAdvance(toQString(text));
}

namespace {

constexpr std::size_t kParagraphsRemembered = 8;

std::vector<LineBreakResult> brokenLines(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) {
    QTextLayout layout(toQString(paragraph), toQFont(font), &measuringDevice());
    std::vector<LineBreakResult> lines;
    layOutLines(layout, width, wordWrap, [&](const QTextLine& line) {
        LineBreakResult out;
        out.start = static_cast<std::size_t>(line.textStart());
        out.length = static_cast<std::size_t>(line.textLength());
        out.width = line.naturalTextWidth();
        // Includes the line's end, so a wrap position has a caret on both lines: at the end of one
        // and the start of the next. Positions inside a character are left out: a lone surrogate
        // pair gets carets at 0 and 2, not at 1.
        for (std::size_t p = out.start; p <= out.start + out.length; ++p)
            if (p == paragraph.size() || layout.isValidCursorPosition(static_cast<int>(p)))
                out.carets.emplace_back(p, line.cursorToX(static_cast<int>(p)));
        lines.push_back(std::move(out));
    });
    // Callers can count on at least one line with a caret at 0, and countedLines keeps to the same
    // minimum.
    if (lines.empty()) lines.push_back({0, 0, 0, {{0, 0.0}}});
    return lines;
}

std::size_t countedLines(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) {
    QTextLayout layout(toQString(paragraph), toQFont(font), &measuringDevice());
    std::size_t count = 0;
    layOutLines(layout, width, wordWrap, [&](const QTextLine&) { ++count; });
    return std::max<std::size_t>(count, 1);
}

}  // namespace

// Searches from the newest entry, and a match needs the same text, font, width and wrapping. The
// caller must hold the mutex, and the pointer holds until remember next changes the vector.
QtTextEngine::Broken* QtTextEngine::remembered(std::u16string_view paragraph, const Font& font, double width,
                                               bool wordWrap) const {
    for (auto it = broken_.rbegin(); it != broken_.rend(); ++it)
        if (it->width == width && it->wordWrap == wordWrap && it->paragraph == paragraph && it->font == font)
            return &*it;
    return nullptr;
}

QtTextEngine::Broken& QtTextEngine::remember(std::u16string_view paragraph, const Font& font, double width,
                                             bool wordWrap) const {
    // Drops the entry added first, even if it was used lately: a ninth paragraph pushes out the
    // first.
    if (broken_.size() >= kParagraphsRemembered) broken_.erase(broken_.begin());
    return broken_.emplace_back(Broken{std::u16string(paragraph), font, width, wordWrap, 0, {}});
}

std::vector<LineBreakResult> QtTextEngine::breakLines(std::u16string_view paragraph, const Font& font, double width,
                                                      bool wordWrap) const {
    std::lock_guard lock(brokenMutex_);
    Broken* known = remembered(paragraph, font, width, wordWrap);
    // An entry without lines came from lineCount; it is filled in below instead of being stored
    // twice. The caller gets a copy, made while the lock is still held.
    if (known && !known->lines.empty()) return known->lines;
    Broken& entry = known ? *known : remember(paragraph, font, width, wordWrap);
    entry.lines = brokenLines(paragraph, font, width, wordWrap);
    entry.lineCount = entry.lines.size();
    return entry.lines;
}

std::size_t QtTextEngine::lineCount(std::u16string_view paragraph, const Font& font, double width,
                                    bool wordWrap) const {
    std::lock_guard lock(brokenMutex_);
    // Entries from breakLines serve here too, since it stores the count along with the lines.
    if (const Broken* known = remembered(paragraph, font, width, wordWrap)) return known->lineCount;
    const std::size_t count = countedLines(paragraph, font, width, wordWrap);
    remember(paragraph, font, width, wordWrap).lineCount = count;
    return count;
}

}  // namespace platform
