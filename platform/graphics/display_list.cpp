#include "platform/graphics/display_list.hpp"

#include <variant>

#include "platform/graphics/text_layout.hpp"

namespace platform {

namespace call {
struct Save {};
struct Restore {};
struct Translate { double x, y; };
struct Scale { double x, y; };
struct Rotate { double radians; };
struct ClipRect { Rect rect; };
struct ClipPath { Path path; FillRule rule; };
struct ClipMask { Image mask; Rect rect; };
struct FillRect { Rect rect; Color color; };
struct FillPath { Path path; Color color; };
struct StrokePath { Path path; Color color; double width; };
struct Gradient { Color c0; double s0; Color c1; double s1; Point from, to; bool before, after; };
struct DrawImage { Image image; Rect rect; double alpha; };
struct DrawText { std::shared_ptr<const TextLayout> layout; Point origin; };
struct SetAlpha { double alpha; };
}  // namespace call

struct DisplayList::Call {
    std::variant<call::Save, call::Restore, call::Translate, call::Scale, call::Rotate, call::ClipRect, call::ClipPath,
                 call::ClipMask, call::FillRect, call::FillPath, call::StrokePath, call::Gradient, call::DrawImage,
                 call::DrawText, call::SetAlpha>
        op;
};

DisplayList::DisplayList() = default;
DisplayList::~DisplayList() = default;
DisplayList::DisplayList(DisplayList&&) noexcept = default;
DisplayList& DisplayList::operator=(DisplayList&&) noexcept = default;

void DisplayList::save() {
    calls_.push_back({call::Save{}});
    saved_.push_back(transform_);
}
void DisplayList::restore() {
    if (saved_.empty()) return;
    calls_.push_back({call::Restore{}});
    transform_ = saved_.back();
    saved_.pop_back();
}
void DisplayList::translate(double x, double y) {
    calls_.push_back({call::Translate{x, y}});
    transform_ = transform_.translated(x, y);
}
void DisplayList::scale(double sx, double sy) {
    calls_.push_back({call::Scale{sx, sy}});
    transform_ = transform_.scaled(sx, sy);
}
void DisplayList::rotate(double radians) {
    calls_.push_back({call::Rotate{radians}});
    transform_ = transform_.rotated(radians);
}
void DisplayList::clipRect(Rect rect) { calls_.push_back({call::ClipRect{rect}}); }
void DisplayList::clipPath(const Path& path, FillRule rule) { calls_.push_back({call::ClipPath{path, rule}}); }
void DisplayList::clipToMask(const Image& mask, Rect rect) { calls_.push_back({call::ClipMask{mask, rect}}); }
void DisplayList::fillRect(Rect rect, const Color& color) {
    calls_.push_back({call::FillRect{rect, color.resolvedCurrent()}});
}
void DisplayList::fillPath(const Path& path, const Color& color) {
    calls_.push_back({call::FillPath{path, color.resolvedCurrent()}});
}
void DisplayList::strokePath(const Path& path, const Color& color, double width) {
    calls_.push_back({call::StrokePath{path, color.resolvedCurrent(), width}});
}
void DisplayList::drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from, Point to,
                                     bool extendBefore, bool extendAfter) {
    calls_.push_back({call::Gradient{c0.resolvedCurrent(), s0, c1.resolvedCurrent(), s1, from, to, extendBefore, extendAfter}});
}
void DisplayList::drawImage(const Image& image, Rect rect, double alpha) {
    calls_.push_back({call::DrawImage{image, rect, alpha}});
}
void DisplayList::drawText(const TextLayout& layout, Point origin) {
    // Keep the colours the drawing had now, whatever the appearance at replay.
    calls_.push_back({call::DrawText{std::make_shared<TextLayout>(layout.withResolvedColours()), origin}});
}
void DisplayList::setAlpha(double alpha) { calls_.push_back({call::SetAlpha{alpha}}); }

bool DisplayList::empty() const { return calls_.empty(); }
std::size_t DisplayList::size() const { return calls_.size(); }

void DisplayList::replay(Context& target, double alpha) const {
    target.save();
    target.setAlpha(alpha);
    int depth = 0;
    for (const Call& c : calls_) {
        std::visit(
            [&](const auto& op) {
                using T = std::decay_t<decltype(op)>;
                if constexpr (std::is_same_v<T, call::Save>) { target.save(); ++depth; }
                else if constexpr (std::is_same_v<T, call::Restore>) { if (depth > 0) { target.restore(); --depth; } }
                else if constexpr (std::is_same_v<T, call::Translate>) target.translate(op.x, op.y);
                else if constexpr (std::is_same_v<T, call::Scale>) target.scale(op.x, op.y);
                else if constexpr (std::is_same_v<T, call::Rotate>) target.rotate(op.radians);
                else if constexpr (std::is_same_v<T, call::ClipRect>) target.clipRect(op.rect);
                else if constexpr (std::is_same_v<T, call::ClipPath>) target.clipPath(op.path, op.rule);
                else if constexpr (std::is_same_v<T, call::ClipMask>) target.clipToMask(op.mask, op.rect);
                else if constexpr (std::is_same_v<T, call::FillRect>) target.fillRect(op.rect, op.color);
                else if constexpr (std::is_same_v<T, call::FillPath>) target.fillPath(op.path, op.color);
                else if constexpr (std::is_same_v<T, call::StrokePath>) target.strokePath(op.path, op.color, op.width);
                else if constexpr (std::is_same_v<T, call::Gradient>)
                    target.drawLinearGradient(op.c0, op.s0, op.c1, op.s1, op.from, op.to, op.before, op.after);
                else if constexpr (std::is_same_v<T, call::DrawImage>) target.drawImage(op.image, op.rect, op.alpha);
                else if constexpr (std::is_same_v<T, call::DrawText>) target.drawText(*op.layout, op.origin);
                else if constexpr (std::is_same_v<T, call::SetAlpha>) target.setAlpha(op.alpha * alpha);
            },
            c.op);
    }
    while (depth-- > 0) target.restore();
    target.restore();
}

}  // namespace platform
