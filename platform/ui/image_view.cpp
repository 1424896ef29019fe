#include "platform/ui/image_view.hpp"

#include "platform/foundation/run_loop.hpp"

namespace platform {

ImageView::ImageView(std::optional<Image> image) : image_(std::move(image)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    if (image_) setFrame(Rect(Point{}, image_->size()));
}

ImageView::~ImageView() { stopAnimating(); }

void ImageView::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::optional<Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    const auto& frames = highlighted_ && !highlightedAnimationImages.empty() ? highlightedAnimationImages : animationImages;
    if (frames.empty() || timer_) return;
    double interval = animationDuration > 0 ? animationDuration / frames.size() : 1.0 / 30;
    frame_ = 0;
    timer_ = RunLoop::main().scheduleTimer(interval, true, [this](Timer&) {
        const auto& current = highlighted_ && !highlightedAnimationImages.empty() ? highlightedAnimationImages : animationImages;
        if (current.empty()) return;
        frame_ = (frame_ + 1) % current.size();
        setNeedsDisplay();
    });
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    frame_ = 0;
    setNeedsDisplay();
}

std::optional<Image> ImageView::shownImage() const {
    if (timer_) {
        const auto& frames = highlighted_ && !highlightedAnimationImages.empty() ? highlightedAnimationImages : animationImages;
        if (!frames.empty()) return frames[frame_ % frames.size()];
    }
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    // A view with animation frames only takes the size of its first frame.
    if (auto shown = shownImage()) return shown->size();
    if (!animationImages.empty()) return animationImages.front().size();
    return Size{};
}

void ImageView::draw(Context& context, Rect) {
    auto shown = shownImage();
    if (!shown) return;
    Rect b = bounds();
    Size s = shown->size();
    Rect target = b;
    switch (contentMode()) {
        case ContentMode::Center: target = Rect(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height); break;
        case ContentMode::Left: target = Rect(b.minX(), b.midY() - s.height / 2, s.width, s.height); break;
        default: break;
    }
    context.drawImage(*shown, target);
}

}  // namespace platform
