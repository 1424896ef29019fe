#include "platform/graphics/display_list.hpp"

#include <algorithm>
#include <variant>

#include "platform/graphics/text_layout.hpp"

namespace platform {

namespace {

// Glyphs may reach past their advances and line boxes (italics, accents,
// antialiasing): this much of a line's height is added around drawn text.
constexpr double kGlyphOverhang = 0.25;

Rect textBounds(const TextLayout& layout, Point origin) {
    Rect bounds = Rect::null();
    for (const TextLayout::Line& line : layout.lines()) bounds = unionRect(bounds, line.rect);
    if (bounds.isNull()) return bounds;
    const double room = layout.lineHeight() * kGlyphOverhang + 1;
    return inset(bounds.offsetBy(origin.x, origin.y), -room, -room);
}

}  // namespace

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

Rect DisplayList::unbounded() {
    constexpr double kFar = 1e9;
    return Rect(-kFar, -kFar, 2 * kFar, 2 * kFar);
}

void DisplayList::mark(Rect rect) {
    if (rect.isNull()) return;
    Rect drawn = transform_.apply(rect.standardized());
    if (clip_) drawn = intersection(drawn, *clip_);
    bounds_ = unionRect(bounds_, drawn);
}

void DisplayList::save() {
    calls_.push_back({call::Save{}});
    saved_.push_back({transform_, clip_});
}
void DisplayList::restore() {
    if (saved_.empty()) return;
    calls_.push_back({call::Restore{}});
    transform_ = saved_.back().transform;
    clip_ = saved_.back().clip;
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
void DisplayList::clipRect(Rect rect) {
    calls_.push_back({call::ClipRect{rect}});
    const Rect clip = rect.isNull() ? rect : transform_.apply(rect.standardized());
    clip_ = clip_ ? intersection(*clip_, clip) : clip;
}
void DisplayList::clipPath(const Path& path, FillRule rule) {
    calls_.push_back({call::ClipPath{path, rule}});
    const Rect box = path.bounds();
    const Rect clip = box.isNull() ? box : transform_.apply(box);
    clip_ = clip_ ? intersection(*clip_, clip) : clip;
}
void DisplayList::clipToMask(const Image& mask, Rect rect) {
    calls_.push_back({call::ClipMask{mask, rect}});
    const Rect clip = rect.isNull() ? rect : transform_.apply(rect.standardized());
    clip_ = clip_ ? intersection(*clip_, clip) : clip;
}
void DisplayList::fillRect(Rect rect, const Color& color) {
    calls_.push_back({call::FillRect{rect, color.resolvedCurrent()}});
    mark(rect);
}
void DisplayList::fillPath(const Path& path, const Color& color) {
    calls_.push_back({call::FillPath{path, color.resolvedCurrent()}});
    mark(inset(path.bounds(), -1, -1));
}
void DisplayList::strokePath(const Path& path, const Color& color, double width) {
    calls_.push_back({call::StrokePath{path, color.resolvedCurrent(), width}});
    // Half the width on each side, and room for the joins' miters.
    const double room = std::max(width, 0.0) * 2 + 1;
    mark(inset(path.bounds(), -room, -room));
}
void DisplayList::drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from, Point to,
                                     bool extendBefore, bool extendAfter) {
    calls_.push_back({call::Gradient{c0.resolvedCurrent(), s0, c1.resolvedCurrent(), s1, from, to, extendBefore, extendAfter}});
    // A gradient fills whatever the clip leaves.
    bounds_ = unionRect(bounds_, clip_ ? *clip_ : unbounded());
}
void DisplayList::drawImage(const Image& image, Rect rect, double alpha) {
    calls_.push_back({call::DrawImage{image, rect, alpha}});
    mark(inset(rect, -1, -1));
}
void DisplayList::drawText(const TextLayout& layout, Point origin) {
    // Keep the colours the drawing had now, whatever the appearance at replay.
    calls_.push_back({call::DrawText{std::make_shared<TextLayout>(layout.withResolvedColours()), origin}});
    mark(textBounds(layout, origin));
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
