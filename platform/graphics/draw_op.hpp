#pragma once
// What a RecordingContext records. Every operation keeps the state it was
// drawn in: the transform, the clip and the alpha, with colours resolved.

#include <optional>
#include <string>
#include <variant>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/path.hpp"
#include "platform/graphics/text_style.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

struct DrawState {
    AffineTransform transform;
    std::optional<Rect> clip;   // bounds of the clip in device space; none: unclipped
    bool masked = false;        // a mask clip is in force
    double alpha = 1;
};

struct FillRectOp : DrawState {
    Rect rect;
    Color color;
    Rect deviceRect() const { return transform.apply(rect); }
};
struct FillPathOp : DrawState {
    Path path;
    Color color;
};
struct StrokePathOp : DrawState {
    Path path;
    Color color;
    double width = 1;
};
struct GradientOp : DrawState {
    Color c0, c1;
    double s0 = 0, s1 = 1;
    Point from, to;
    bool extendBefore = false, extendAfter = false;
};
struct ImageOp : DrawState {
    Image image;
    Rect rect;
    double imageAlpha = 1;
};
struct TextOp : DrawState {
    std::u16string text;      // the drawn lines joined by "\n"
    TextStyle style;          // with colours resolved
    Point origin;
    Size size;
};
struct ClipOp : DrawState {
    enum class Kind { Rect, Path, Mask } kind = Kind::Rect;
    Rect rect;
    Path path;
    FillRule rule = FillRule::Winding;
};

using DrawOp = std::variant<FillRectOp, FillPathOp, StrokePathOp, GradientOp, ImageOp, TextOp, ClipOp>;

}  // namespace platform
