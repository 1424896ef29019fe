#pragma once
// A view that shows an image, or steps through animation frames on a timer.

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/ui/view.hpp"

namespace platform {

class Timer;

class ImageView : public View {
public:
    explicit ImageView(std::optional<Image> image = std::nullopt);
    ~ImageView() override;

    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);
    const std::optional<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::optional<Image> image);
    std::vector<Image> animationImages, highlightedAnimationImages;
    double animationDuration = 0;   // 0: 1/30 s per frame

    // Frames step on a run-loop timer; highlighting does not stop them.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    std::size_t currentFrame() const { return frame_; }

    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // What is shown now: a frame while animating, else the (highlighted) image.
    std::optional<Image> shownImage() const;
    Size sizeThatFits(Size) const override;
    void draw(Context& context, Rect dirty) override;

    std::string className() const override { return "ImageView"; }

private:
    std::optional<Image> image_, highlightedImage_;
    bool highlighted_ = false;
    std::shared_ptr<Timer> timer_;
    std::size_t frame_ = 0;
};

}  // namespace platform
