/*
 * Pairs a QImage with a painter scaled to points and the QtContext that draws through it;
 * snapshots are taken from the image.
 */
#include "platform/graphics/qt/bitmap_context.hpp"

#include <QImage>
#include <QPainter>

#include "platform/graphics/qt/qt_context.hpp"
#include "platform/graphics/qt/qt_font.hpp"
#include "platform/graphics/qt/qt_image.hpp"

namespace platform {

struct BitmapContext::State {
    QImage image;
    QPainter painter;
    std::unique_ptr<QtContext> context;
    double scale;
};

BitmapContext::BitmapContext(SizeI pixels, double scale) : state_(std::make_unique<State>()) {
    state_->scale = scale;
    // At least one pixel each way, because a QPainter cannot begin on a null image.
    state_->image = QImage(std::max(pixels.width, 1), std::max(pixels.height, 1), QImage::Format_ARGB32_Premultiplied);
    state_->image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    state_->image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    state_->image.fill(Qt::transparent);
    state_->painter.begin(&state_->image);
    state_->painter.scale(scale, scale);
    state_->context = std::make_unique<QtContext>(state_->painter);
}

BitmapContext::~BitmapContext() {
    // The context goes first: its destructor may still paint unfinished mask layers through the
    // painter, which must not have ended.
    state_->context.reset();
    state_->painter.end();
}

Context& BitmapContext::context() { return *state_->context; }

Image BitmapContext::image(double scale) const { return imageFromQImage(state_->image, scale); }

Image BitmapContext::image() const { return image(state_->scale); }

}  // namespace platform
