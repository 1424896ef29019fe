/*
 * Lets QTextDocument parse and lay out HTML, then copies the result into plain runs, lines, links
 * and rules that no longer need Qt. Head content is first cut from the source, with the title and
 * style sheets kept aside. layOutHTML then walks block by block, line by line and fragment by
 * fragment, and makes a run for each piece of text that shows. Measuring is done at 72 dpi
 * throughout, so pixel sizes from Qt count as points.
 */
#include "platform/graphics/qt/qt_rich_text_engine.hpp"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPalette>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>

#include <cmath>
#include <cstdlib>

#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/graphics/qt/qt_font.hpp"

namespace platform {
namespace {

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString& text) { return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size()); }

Color toColor(const QColor& c) { return Color::rgba(c.redF(), c.greenF(), c.blueF(), c.alphaF()); }

QColor toQColor(const Color& color) {
    Rgba c = *color.resolvedCurrent().rgba();
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(c.alpha));
}

struct FontRequest {
    std::string family;
    double size;
    int weight;
    bool italic;
};

FontRequest requestOf(const QFont& font) {
    // QFontInfo gives the family Qt matched, which may differ from the one asked for. A font sized
    // in pixels has a point size of -1, so its pixel size is taken: 20px becomes 20 points at 72
    // dpi.
    return {QFontInfo(font).family().toStdString(), font.pointSizeF() > 0 ? font.pointSizeF() : std::max(1, font.pixelSize()),
            font.weight(), font.italic()};
}

// What the layout really used for a piece of a line: heading sizes, for
// one, are adjustments the format alone does not show.
FontRequest usedFont(const QTextLine& line, int start, int length, const QFont& formatFont) {
    FontRequest request = requestOf(formatFont);
    const QList<QGlyphRun> glyphs = line.glyphRuns(start, length);
    // Without glyphs or a valid raw font, the format's own request stands. Otherwise the first
    // glyph run speaks for the whole piece, even if later glyphs come from another font.
    if (glyphs.isEmpty()) return request;
    const QRawFont raw = glyphs.first().rawFont();
    if (!raw.isValid()) return request;
    return {raw.familyName().toStdString(), raw.pixelSize(), raw.weight(), raw.style() != QFont::StyleNormal};
}

// The installed face nearest to what the rich text asked for.
Font fontFor(const FontRequest& request) {
    std::optional<Face> best;
    // Lower is better. A wrong slant costs 10000, more than weights can differ: for a bold italic
    // request of 700, an italic face of 400 scores 300 and an upright one of 700 scores 10000.
    auto score = [&](const Face& f) {
        bool slanted = f.italic || f.style.find("Italic") != std::string::npos || f.style.find("Oblique") != std::string::npos;
        return (slanted == request.italic ? 0 : 10000) + std::abs(f.weight - request.weight);
    };
    // The strict comparison keeps the earlier face on a tie.
    for (const Face& f : GraphicsEnvironment::current().fonts().faces(request.family))
        if (!best || score(f) < score(*best)) best = f;
    if (best)
        if (auto named = Font::named(best->postscriptName, request.size)) return *named;
    // Reached when the family has no installed face or the face can't be opened by name. Weights
    // from 600 up become bold, and the upright face stays if there is no italic one.
    Font fallback = Font::system(request.size, request.weight >= 600 ? Font::Weight::Bold : Font::Weight::Regular);
    if (request.italic)
        if (auto slanted = fallback.italicFace()) return *slanted;
    return fallback;
}

// Drops the text a page never shows; the title and the style sheets are
// kept aside.
QString withoutHeadContent(QString html, QString& title, QString& styleSheets) {
    // Tag contents may span lines, and the lazy matches end at the nearest closing tag, so text
    // between two style elements survives.
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    static const QRegularExpression titleTag(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"), options);
    static const QRegularExpression styleTag(QStringLiteral("<style\\b[^>]*>(.*?)</style\\s*>"), options);
    static const QRegularExpression scriptTag(QStringLiteral("<script\\b[^>]*>.*?</script\\s*>"), options);
    // Setting the title as HTML decodes its entities, so “Help &amp; more” reads “Help & more”;
    // simplified() then joins runs of white space. The first title is kept, though the removal
    // below takes out each one.
    if (auto match = titleTag.match(html); match.hasMatch()) {
        QTextDocument decoder;
        decoder.setHtml(match.captured(1));
        title = decoder.toPlainText().simplified();
    }
    // Collected in source order, so that later rules still override earlier ones, and before the
    // removal below.
    for (auto it = styleTag.globalMatch(html); it.hasNext();) styleSheets += it.next().captured(1) + u'\n';
    html.remove(titleTag);
    html.remove(styleTag);
    html.remove(scriptTag);
    return html;
}

QString listMarker(const QTextList& list, const QTextBlock& block) {
    switch (list.format().style()) {
        case QTextListFormat::ListDisc: return QStringLiteral("\u2022");
        case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
        case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
        // Numbered and lettered lists get their text from Qt, such as “1.” for the first item.
        default: return list.itemText(block);
    }
}

// What a block shows as text: line separators and objects (images) dropped,
// no-break spaces as spaces.
QString shownText(QString text) {
    // Dropping objects shortens the text, so positions in a block must be worked out on the raw
    // text before this is called.
    text.remove(QChar(0xFFFC));
    text.replace(QChar(0x2028), u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// A block's text as read: blanks at a line's end are never seen.
QString readText(const QString& text) {
    // Works on each line of a block: “one ”, a line break and “two” with a tab after it become
    // “one” and “two”.
    QStringList lines = shownText(text).split(u'\n');
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) --end;
        line.truncate(end);
    }
    return lines.join(u'\n');
}

}  // namespace

RichTextLayout QtRichTextEngine::layOutHTML(std::u16string_view html, const RichTextDefaults& defaults,
                                            double width) const {
    ensureGuiApplication();
    QString title, styleSheets;
    QString source = withoutHeadContent(toQString(html), title, styleSheets);

    QTextDocument document;
    // Set before the content, so that the layout measures at 72 dpi from the start.
    document.documentLayout()->setPaintDevice(&measuringDevice());
    document.setDocumentMargin(0);
    document.setDefaultFont(toQFont(defaults.font));
    // The default color goes in front of the page's own sheets, so a body color there wins. The
    // sheet must be set before setHtml, which applies it while parsing.
    document.setDefaultStyleSheet(QStringLiteral("body { color: %1; }\n").arg(toQColor(defaults.color).name(QColor::HexArgb)) +
                                  styleSheets);
    document.setHtml(source);
    // A width of -1 turns wrapping off; zero, negative and infinite widths end up there, and the
    // reported width is then the document's own.
    document.setTextWidth(width > 0 && std::isfinite(width) ? width : -1);

    RichTextLayout out;
    out.title = toU16(title);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QSizeF size = layout->documentSize();
    out.size = {width > 0 && std::isfinite(width) ? width : size.width(), size.height()};
    const Color defaultColor = toColor(toQColor(defaults.color));

    QString plain;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        QTextLayout* lines = block.layout();
        if (!lines) continue;
        const QString marker = block.textList() ? listMarker(*block.textList(), block) : QString();
        if (block != document.begin()) plain += u'\n';
        // Qt keeps markers out of the block's text, so they are added here, as in “1. one”.
        plain += marker.isEmpty() ? readText(block.text()) : marker + u' ' + readText(block.text());

        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // Records where the line's runs begin; the count is filled in once they are made. If 4
            // runs exist before the line and 6 after it, firstRun is 4 and runCount 2, a marker
            // included.
            RichTextLine outLine{box.top() + line.y(), line.height(), out.runs.size(), 0};
            const double baseline = outLine.top + line.ascent();
            if (i == 0 && !marker.isEmpty()) {
                QFont font = block.charFormat().font().resolve(document.defaultFont());
                QFontMetricsF metrics(font, &measuringDevice());
                // Ends the marker one space left of the text: with text at 40, a space of 3 and a
                // bullet of 4, it starts at 33.
                const double x = box.left() + line.x() - metrics.horizontalAdvance(u' ') - metrics.horizontalAdvance(marker);
                TextStyle style;
                style.font = fontFor(requestOf(font));
                style.color = defaultColor;
                out.runs.push_back({toU16(marker), style, {x, baseline}});
            }
            const int lineStart = line.textStart(), lineEnd = line.textStart() + line.textLength();
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid()) continue;
                const int fragmentStart = fragment.position() - block.position();
                // Cuts the fragment to this line, in positions within the block. A fragment
                // covering 15 to 25 gives 15 to 20 on a line covering 10 to 20, and the rest on
                // the next line.
                const int start = std::max(lineStart, fragmentStart);
                const int end = std::min(lineEnd, fragmentStart + fragment.length());
                if (start >= end) continue;
                const QString text = shownText(fragment.text().mid(start - fragmentStart, end - start));
                const QTextCharFormat format = fragment.charFormat();
                const double x = box.left() + line.cursorToX(start), xEnd = box.left() + line.cursorToX(end);
                // Stands before the blank test, so a link around an image or a space still gets
                // its area. A link that wraps gets one on each line.
                if (format.isAnchor() && !format.anchorHref().isEmpty())
                    out.links.push_back({{{x, outLine.top}, {xEnd - x, outLine.height}}, format.anchorHref().toStdString()});
                // Skipping blanks shifts nothing, because each run takes its x from the line's
                // cursor positions.
                if (text.trimmed().isEmpty()) continue;
                // Properties the format leaves unset come from the default font.
                const QFont font = format.font().resolve(document.defaultFont());
                TextStyle style;
                style.font = fontFor(usedFont(line, start, end - start, font));
                style.color = format.foreground().style() != Qt::NoBrush ? toColor(format.foreground().color())
                                                                          : defaultColor;
                style.underline = format.fontUnderline() || font.underline();
                style.strike = format.fontStrikeOut() || font.strikeOut();
                out.runs.push_back({toU16(text), style, {x, baseline}});
            }
            outLine.runCount = out.runs.size() - outLine.firstRun;
            out.lines.push_back(outLine);
        }
        // Qt marks the block of a horizontal rule with this property. The rule is one point high
        // at the block's lower edge: a box from 100 to 112 puts it at 111.
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            out.rules.push_back({{{box.left(), box.bottom() - 1}, {box.width(), 1}}, defaultColor});
    }
    out.plainText = toU16(plain);
    return out;
}

}  // namespace platform
