#pragma once
// A context that keeps the calls made on it, to replay them later on another
// context: a view's cached drawing. Colours are resolved when recorded. It
// also keeps where the calls draw, so that a screen can tell which of its
// parts a new drawing changes.

#include <memory>
#include <optional>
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
    // A rectangle, in the list's coordinates, that holds every mark the
    // calls make (text with room for glyphs that reach past their advances);
    // null when nothing is drawn. A fill that only a clip would bound, with
    // none set, gives unbounded().
    Rect bounds() const { return bounds_; }
    static Rect unbounded();
    // Replays every call on `target`, inside one save and restore; the
    // alphas set by the calls are multiplied by `alpha`.
    void replay(Context& target, double alpha = 1) const;

private:
    struct Call;
    std::vector<Call> calls_;
    // Adds a rectangle of the current coordinates to the bounds, inside the current clip.
    void mark(Rect rect);
    AffineTransform transform_;
    // The clip in the list's coordinates; none while nothing clips.
    std::optional<Rect> clip_;
    struct Saved {
        AffineTransform transform;
        std::optional<Rect> clip;
    };
    std::vector<Saved> saved_;
    Rect bounds_ = Rect::null();
};

}  // namespace platform
