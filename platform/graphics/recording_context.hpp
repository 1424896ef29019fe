/*
 * Code that draws through a Context can be pointed at this one, and the caller then reads the list
 * back whole through ops() or by type through opsOf. The state in force lives in state_, and save
 * and restore move copies of it on and off saved_. Recorded operations hold their own copies, so
 * neither call alters them.
 */
#pragma once
// A context that records its operations instead of drawing them, so tests
// assert on what was drawn rather than on pixels.

#include <vector>

#include "platform/graphics/context.hpp"
#include "platform/graphics/draw_op.hpp"

namespace platform {

class RecordingContext final : public Context {
public:
    void save() override;
    void restore() override;
    void translate(double x, double y) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    AffineTransform transform() const override { return state_.transform; }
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

    // Later drawing calls show up through this reference, but they may move the elements, so don't
    // hold a pointer to one across them.
    const std::vector<DrawOp>& ops() const { return ops_; }
    // Copies the matches out in recording order. Op must be one of the types DrawOp can hold, or
    // std::get_if does not compile.
    template <class Op>
    std::vector<Op> opsOf() const {
        std::vector<Op> out;
        for (const DrawOp& op : ops_)
            if (auto* p = std::get_if<Op>(&op)) out.push_back(*p);
        return out;
    }
    // Only the operations go: the transform, clip, alpha and saved states carry over into whatever
    // is recorded next.
    void clear() { ops_.clear(); }

private:
    void intersectClip(Rect deviceBounds);
    // A new operation carrying the current state.
    template <class Op>
    Op stamped() const;
    DrawState state_;
    std::vector<DrawState> saved_;
    std::vector<DrawOp> ops_;
};

}  // namespace platform
