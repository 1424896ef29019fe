/*
 * Each drawing or clipping call becomes one entry in ops_, stamped with a full copy of the
 * transform, clip, alpha and mask flag in force at that moment. Calls such as translate, setAlpha
 * and restore change only state_ and leave no entry, so an operation can be read without replaying
 * the ones before it. Colours are resolved while recording, so a later change of appearance does
 * not reach them.
 */
#include "platform/graphics/recording_context.hpp"

#include "platform/graphics/text_layout.hpp"

namespace platform {

Context::~Context() = default;

template <class Op>
Op RecordingContext::stamped() const {
    Op op;
    // The cast assigns just the DrawState base, so the operation's own fields keep their initial
    // values until the caller fills them in.
    static_cast<DrawState&>(op) = state_;
    return op;
}

void RecordingContext::save() { saved_.push_back(state_); }

void RecordingContext::restore() {
    // A restore without a matching save leaves the state as it is.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

void RecordingContext::translate(double x, double y) { state_.transform = state_.transform.translated(x, y); }
void RecordingContext::scale(double sx, double sy) { state_.transform = state_.transform.scaled(sx, sy); }
void RecordingContext::rotate(double radians) { state_.transform = state_.transform.rotated(radians); }

void RecordingContext::intersectClip(Rect deviceBounds) {
    // With no clip yet, the new bounds are taken whole; after that a clip can only shrink.
    state_.clip = state_.clip ? intersection(*state_.clip, deviceBounds) : deviceBounds;
}

void RecordingContext::clipRect(Rect rect) {
    auto op = stamped<ClipOp>();
    op.kind = ClipOp::Kind::Rect;
    op.rect = rect;
    ops_.push_back(op);
    // The clip narrows after the stamp, so a ClipOp carries the clip that held before it. Its rect
    // stays in user coordinates, while state_.clip is in device coordinates.
    intersectClip(state_.transform.apply(rect));
}

void RecordingContext::clipPath(const Path& path, FillRule rule) {
    auto op = stamped<ClipOp>();
    op.kind = ClipOp::Kind::Path;
    op.path = path;
    op.rule = rule;
    ops_.push_back(op);
    // The tracked clip is a rectangle, so a path narrows it by its transformed bounds; the exact
    // outline and the rule are kept in the operation alone.
    intersectClip(path.transformed(state_.transform).bounds());
}

void RecordingContext::clipToMask(const Image&, Rect rect) {
    auto op = stamped<ClipOp>();
    op.kind = ClipOp::Kind::Mask;
    op.rect = rect;
    ops_.push_back(op);
    intersectClip(state_.transform.apply(rect));
    // The flag marks the operations that follow until a restore brings back a state saved before
    // the mask.
    state_.masked = true;
}

void RecordingContext::fillRect(Rect rect, const Color& color) {
    auto op = stamped<FillRectOp>();
    op.rect = rect;
    op.color = color.resolvedCurrent();
    ops_.push_back(op);
}

void RecordingContext::fillPath(const Path& path, const Color& color) {
    auto op = stamped<FillPathOp>();
    op.path = path;
    op.color = color.resolvedCurrent();
    ops_.push_back(op);
}

void RecordingContext::strokePath(const Path& path, const Color& color, double width) {
    auto op = stamped<StrokePathOp>();
    op.path = path;
    op.color = color.resolvedCurrent();
    op.width = width;
    ops_.push_back(op);
}

void RecordingContext::drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from,
                                          Point to, bool extendBefore, bool extendAfter) {
    auto op = stamped<GradientOp>();
    op.c0 = c0.resolvedCurrent();
    op.c1 = c1.resolvedCurrent();
    op.s0 = s0;
    op.s1 = s1;
    op.from = from;
    op.to = to;
    op.extendBefore = extendBefore;
    op.extendAfter = extendAfter;
    ops_.push_back(op);
}

void RecordingContext::drawImage(const Image& image, Rect rect, double alpha) {
    auto op = stamped<ImageOp>();
    op.image = image;
    op.rect = rect;
    op.imageAlpha = alpha;
    ops_.push_back(op);
}

void RecordingContext::drawText(const TextLayout& layout, Point origin) {
    auto op = stamped<TextOp>();
    for (const auto& line : layout.lines()) {
        // The address test matters when the first line is blank: op.text is still empty at the
        // second line, yet the newline between them must be recorded.
        if (!op.text.empty() || &line != &layout.lines().front()) op.text += u'\n';
        op.text += line.displayText;
    }
    op.style = layout.withResolvedColours().style();
    op.origin = origin;
    op.size = layout.size();
    ops_.push_back(op);
}

void RecordingContext::setAlpha(double alpha) { state_.alpha = alpha; }

}  // namespace platform
