#pragma once
// A context that keeps the calls made on it, to replay them later on another
// context: a view's cached drawing. Colours are resolved when recorded.

#include <memory>
#include <vector>

#include "platform/graphics/context.hpp"

namespace platform {

class DisplayList final : public Context {
public:
    DisplayList();
    ~DisplayList() override;
    DisplayList(DisplayList&&) noexcept;
    DisplayList& operator=(DisplayList&&) noexcept;

    void save() override;
    void restore() override;
    void translate(double x, double y) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    AffineTransform transform() const override { return transform_; }
    void clipRect(Rect rect) override;
    void clipPath(const Path& path, FillRule rule) override;
    void clipToMask(const Image& mask, Rect rect) override;
    void fillRect(Rect rect, const Color& color) override;
    void fillPath(const Path& path, const Color& color) override;
    void strokePath(const Path& path, const Color& color, double width) override;
    void drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from, Point to,
                            bool extendBefore, bool extendAfter) override;
    void drawImage(const Image& image, Rect rect, double alpha = 1) override;
    void drawText(const TextLayout& layout, Point origin) override;
    void setAlpha(double alpha) override;

    bool empty() const;
    std::size_t size() const;
    // Replays every call on `target`, inside one save and restore; the
    // alphas set by the calls are multiplied by `alpha`.
    void replay(Context& target, double alpha = 1) const;

private:
    struct Call;
    std::vector<Call> calls_;
    AffineTransform transform_;
    std::vector<AffineTransform> saved_;
};

}  // namespace platform
