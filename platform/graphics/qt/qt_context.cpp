/*
 * Draws through a QPainter that the caller owns, turning the context's colours, paths, images and
 * text layouts into Qt's types. Drawing calls go to State::painter(), which is the caller's
 * painter until clipToMask() puts a layer on the stack, and then that layer's own. save() and
 * restore() keep a depth shared by these painters; restore() merges the layers made at the current
 * depth before it undoes the matching save. The destructor merges what is left, so the caller's
 * painter must still be active then.
 */
#include "platform/graphics/qt/qt_context.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/graphics/qt/qt_font.hpp"
#include "platform/graphics/qt/qt_image.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform {
namespace {

QColor toQColor(const Color& color) {
    Rgba c = *color.rgba();
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(c.alpha));
}

QRectF toQRect(Rect r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }

QPainterPath toQPath(const Path& path, FillRule rule) {
    QPainterPath out;
    out.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const Path::Subpath& s : path.subpaths()) {
        // front() needs a point, so an empty subpath is skipped.
        if (s.points.empty()) continue;
        out.moveTo(s.points.front().x, s.points.front().y);
        for (std::size_t i = 1; i < s.points.size(); ++i) out.lineTo(s.points[i].x, s.points[i].y);
        if (s.closed) out.closeSubpath();
    }
    return out;
}

QString toQString(std::u16string_view text) {
    // The length is given, so the view needs no terminating null; QString makes its own copy.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Mask clips have no counterpart in the painter: drawing after clipToMask goes
// to a layer that the mask cuts out when the state that made it is restored.
struct MaskLayer {
    // Both have the pixel size of the device and share its coordinates, so finishLayer() can
    // combine them at (0, 0) without a transform.
    QImage image, mask;
    std::unique_ptr<QPainter> painter;
    // The save depth at which the mask was set; the restore() that leaves this depth finishes the
    // layer.
    int depth;
};

struct QtContext::State {
    QPainter* base;
    // Heap-held: a painter keeps the address of the image it paints on.
    std::vector<std::unique_ptr<MaskLayer>> layers;
    int depth = 0;

    QPainter& painter() { return layers.empty() ? *base : *layers.back()->painter; }

    // Merges the top layer into what lies beneath. The layer is popped first so that painter()
    // then returns its parent, either the next layer down or the base painter.
    void finishLayer() {
        std::unique_ptr<MaskLayer> owned = std::move(layers.back());
        layers.pop_back();
        MaskLayer& layer = *owned;
        layer.painter->end();
        {
            QPainter cut(&layer.image);
            // Scales the layer's pixels by the mask's alpha: an opaque pixel under alpha 0.5 ends
            // up half transparent, and where the mask is clear nothing remains.
            cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cut.drawImage(0, 0, layer.mask);
        }
        QPainter& parent = painter();
        // The layer already holds device pixels drawn with the opacity in force, so applying the
        // parent's transform or opacity again would count them twice. The parent's clip still
        // applies.
        parent.save();
        parent.resetTransform();
        parent.setOpacity(1);
        parent.drawImage(0, 0, layer.image);
        parent.restore();
    }
};

QtContext::QtContext(QPainter& painter) : state_(std::make_unique<State>()) {
    state_->base = &painter;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QtContext::~QtContext() {
    while (!state_->layers.empty()) state_->finishLayer();
}

void QtContext::save() {
    state_->painter().save();
    ++state_->depth;
}

// For save, clipToMask, save, restore, restore: the layer has depth 1, so the first restore at
// depth 2 acts inside the layer, and the second merges it and then restores the painter that took
// the first save. A restore without a save does nothing.
void QtContext::restore() {
    if (state_->depth == 0) return;
    while (!state_->layers.empty() && state_->layers.back()->depth == state_->depth) state_->finishLayer();
    state_->painter().restore();
    --state_->depth;
}

void QtContext::translate(double x, double y) { state_->painter().translate(x, y); }
void QtContext::scale(double sx, double sy) { state_->painter().scale(sx, sy); }
// QPainter wants degrees: π / 2 becomes 90.
void QtContext::rotate(double radians) { state_->painter().rotate(radians * 180 / std::numbers::pi); }

AffineTransform QtContext::transform() const {
    QTransform t = state_->painter().worldTransform();
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

void QtContext::clipRect(Rect rect) { state_->painter().setClipRect(toQRect(rect), Qt::IntersectClip); }

void QtContext::clipPath(const Path& path, FillRule rule) {
    state_->painter().setClipPath(toQPath(path, rule), Qt::IntersectClip);
}

// Starts a layer that takes over the current painter's state, so drawing continues as before.
// Outside `rect` the mask stays transparent, so nothing drawn there survives the merge. Set at
// depth 0, the mask lasts until the context is destroyed.
void QtContext::clipToMask(const Image& mask, Rect rect) {
    QPainter& current = state_->painter();
    QPaintDevice* device = current.device();
    QSize size(device->width(), device->height());
    auto owned = std::make_unique<MaskLayer>();
    MaskLayer& layer = *owned;
    layer.depth = state_->depth;
    layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer.image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    layer.image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    layer.image.fill(Qt::transparent);
    layer.mask = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer.mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&layer.mask);
        maskPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The mask is placed with the transform in force now; later transforms move the drawing
        // but not the mask.
        maskPainter.setTransform(current.worldTransform());
        maskPainter.drawImage(toQRect(rect), wrapAsQImage(mask));
    }
    layer.painter = std::make_unique<QPainter>(&layer.image);
    layer.painter->setRenderHints(current.renderHints());
    layer.painter->setTransform(current.worldTransform());
    // clipPath() is in the painter's logical coordinates, so the transform has to be set on the
    // layer first.
    if (current.hasClipping()) layer.painter->setClipPath(current.clipPath());
    layer.painter->setOpacity(current.opacity());
    layer.painter->setFont(current.font());
    state_->layers.push_back(std::move(owned));
}

void QtContext::fillRect(Rect rect, const Color& color) { state_->painter().fillRect(toQRect(rect), toQColor(color)); }

void QtContext::fillPath(const Path& path, const Color& color) {
    state_->painter().fillPath(toQPath(path, FillRule::Winding), toQColor(color));
}

void QtContext::strokePath(const Path& path, const Color& color, double width) {
    QPen pen(toQColor(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    state_->painter().strokePath(toQPath(path, FillRule::Winding), pen);
}

// Fills a band across the gradient's direction, as wide as needed. The band's ends decide where
// paint stops, while the pad spread carries the end colours into the extended parts.
void QtContext::drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from, Point to,
                                   bool extendBefore, bool extendAfter) {
    double length = std::hypot(to.x - from.x, to.y - from.y);
    // With both points the same there is no direction to divide by the length for.
    if (length == 0) return;
    QLinearGradient gradient(from.x, from.y, to.x, to.y);
    gradient.setColorAt(std::clamp(s0, 0.0, 1.0), toQColor(c0));
    gradient.setColorAt(std::clamp(s1, 0.0, 1.0), toQColor(c1));
    gradient.setSpread(QGradient::PadSpread);
    // The band the gradient covers: from the start line to the end line,
    // continued beyond either for the extended ends, as far as the clip or
    // the device reaches. A band far wider costs the rasterizer every scanline of it.
    QPainter& painter = state_->painter();
    bool invertible = false;
    const QTransform toUser = painter.worldTransform().inverted(&invertible);
    if (!invertible) return;
    // clipBoundingRect() is in logical coordinates, so it is mapped to device pixels, the unit of
    // the other branch and of the margin below.
    const QRectF device = painter.hasClipping() ? painter.worldTransform().mapRect(painter.clipBoundingRect())
                                                : QRectF(0, 0, painter.device()->width(), painter.device()->height());
    // A few pixels more, so that no antialiased edge of the band falls inside.
    const QRectF reach = toUser.mapRect(device.adjusted(-2, -2, 2, 2));
    // Grows to the distance from `from` to the farthest corner in reach. With `from` (10, 10),
    // `to` (12, 10) and a 40 × 40 bitmap, the corner (42, 42) gives about 45.3, so a band extended
    // both ways runs from x = -35.3 to 57.3.
    double big = length;
    for (const QPointF& corner : {reach.topLeft(), reach.topRight(), reach.bottomLeft(), reach.bottomRight()})
        big = std::max(big, std::hypot(corner.x() - from.x, corner.y() - from.y));
    // (ux, uy) is the unit vector along the gradient and (vx, vy) the one across it.
    double ux = (to.x - from.x) / length, uy = (to.y - from.y) / length, vx = -uy, vy = ux;
    double t0 = extendBefore ? -big : 0, t1 = extendAfter ? length + big : length;
    QPolygonF band;
    band << QPointF(from.x + ux * t0 + vx * big, from.y + uy * t0 + vy * big)
         << QPointF(from.x + ux * t1 + vx * big, from.y + uy * t1 + vy * big)
         << QPointF(from.x + ux * t1 - vx * big, from.y + uy * t1 - vy * big)
         << QPointF(from.x + ux * t0 - vx * big, from.y + uy * t0 - vy * big);
    QPainterPath area;
    area.addPolygon(band);
    area.closeSubpath();
    painter.fillPath(area, gradient);
}

void QtContext::drawImage(const Image& image, Rect rect, double alpha) {
    QImage source = wrapAsQImage(image);
    if (source.isNull()) return;
    QPainter& p = state_->painter();
    p.save();
    // Multiplies with what setAlpha() set: 0.5 there and 0.5 here draw at 0.25.
    p.setOpacity(p.opacity() * alpha);
    EdgeInsets caps = image.capInsets();
    if (caps == EdgeInsets{}) {
        p.drawImage(toQRect(rect), source, QRectF(0, 0, source.width(), source.height()));
    } else {
        // Nine pieces: the corners keep their size, the edges and the centre stretch.
        const double s = image.scale();
        const double sw = source.width(), sh = source.height();
        // Caps are in points, so the source cuts are multiplied by the image's scale. A 3 pixel
        // image at scale 1 with caps of 1, drawn 30 wide, is cut at 0, 1, 2, 3 and placed at 0, 1,
        // 29, 30.
        double sx[4] = {0, caps.left * s, sw - caps.right * s, sw};
        double sy[4] = {0, caps.top * s, sh - caps.bottom * s, sh};
        double dx[4] = {rect.minX(), rect.minX() + caps.left, rect.maxX() - caps.right, rect.maxX()};
        double dy[4] = {rect.minY(), rect.minY() + caps.top, rect.maxY() - caps.bottom, rect.maxY()};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                QRectF target(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
                QRectF from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
                // A piece can be empty, or negative when the caps exceed the target: caps of 6 on
                // both sides of a width of 10 leave -2 for the middle.
                if (target.width() > 0 && target.height() > 0 && from.width() > 0 && from.height() > 0)
                    p.drawImage(target, source, from);
            }
    }
    p.restore();
}

void QtContext::drawText(const TextLayout& layout, Point origin) {
    const TextStyle& style = layout.style();
    QPainter& p = state_->painter();
    QFont font = toQFont(style.font);
    // Measured on measuringDevice() and not on the painter's device, so the line positions do not
    // depend on where the text is drawn.
    QFontMetricsF metrics(font, &measuringDevice());
    p.save();
    p.setFont(font);
    p.setPen(toQColor(style.color));
    for (const TextLayout::Line& line : layout.lines()) {
        // Qt places text by its baseline, while `origin` is the layout's top left corner.
        double x = origin.x + line.rect.origin.x, baseline = origin.y + line.baseline;
        p.drawText(QPointF(x, baseline), toQString(line.displayText));
        double thickness = metrics.lineWidth();
        if (style.underline)
            p.fillRect(QRectF(x, baseline + metrics.underlinePos(), line.rect.size.width, thickness),
                       toQColor(style.underlineColor.value_or(style.color)));
        // strikeOutPos() is a distance above the baseline and so is subtracted, whereas
        // underlinePos() above is one below it and is added.
        if (style.strike)
            p.fillRect(QRectF(x, baseline - metrics.strikeOutPos(), line.rect.size.width, thickness),
                       toQColor(style.strikeColor.value_or(style.color)));
    }
    p.restore();
}

// Replaces the opacity instead of multiplying it, and lasts until the enclosing restore().
void QtContext::setAlpha(double alpha) { state_->painter().setOpacity(alpha); }

}  // namespace platform
