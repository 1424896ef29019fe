#pragma once
// Which parts of a window's picture changed since it was last looked at, so
// that a host repaints those and nothing while nothing changes. Each look
// lists the views the compositor would draw, with what decides their
// pixels (where they lie and draw, their drawing, alpha, background, corner,
// border and shadow), and compares the list with the one before: a view that
// came, went, changed or moved in front of another marks the area it
// covered and the area it covers.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class View;

class ScreenDamage {
public:
    // The areas of `root`'s picture (in its coordinates, whole points) that
    // may differ from the last look; the whole picture at the first look,
    // after forget() and when the root's size changed. Few rectangles:
    // overlapping ones are merged.
    std::vector<Rect> changedAreas(const View& root);
    // The next look reports the whole picture.
    void forget();

private:
    struct Shown {
        const View* view = nullptr;
        Rect area;            // where it may put pixels, clipped, in the root's coordinates
        Point drawingOrigin;  // where its drawing's origin lands
        Size size;
        double alpha = 1;
        std::optional<Color> background, borderColor, shadowColor;
        double cornerRadius = 0, borderWidth = 0;
        Size shadowOffset;
        double shadowRadius = 0, shadowOpacity = 0;
        bool clips = false;
        std::uint64_t drawing = 0;
        bool looksLike(const Shown& other) const;
    };
    struct Walk;
    void list(const Walk& walk, const View& view, double inheritedAlpha, Rect visible, Point offset, Rect clip);

    bool known_ = false;
    Size size_;
    std::uint64_t changeCount_ = 0;
    std::vector<Shown> shown_, previous_;
    std::unordered_map<const View*, std::size_t> previousAt_;
};

}  // namespace platform
