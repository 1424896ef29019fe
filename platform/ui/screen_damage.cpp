#include "platform/ui/screen_damage.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/appearance.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/presented_view.hpp"
#include "platform/ui/view.hpp"

namespace platform {
namespace {

// More rectangles than this are painted as the one that holds them all.
constexpr std::size_t kMostAreas = 8;

// Out to whole points, with one more for antialiased edges.
Rect widened(Rect r) {
    const double x0 = std::floor(r.minX()) - 1, y0 = std::floor(r.minY()) - 1;
    const double x1 = std::ceil(r.maxX()) + 1, y1 = std::ceil(r.maxY()) + 1;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool touches(Rect a, Rect b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

std::vector<Rect> merged(std::vector<Rect> areas, Rect within) {
    std::vector<Rect> out;
    for (Rect area : areas) {
        area = intersection(widened(area), within);
        if (area.isEmpty()) continue;
        // Whatever it meets is taken into it, and so on while it grows.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = out.begin(); it != out.end(); ++it) {
                if (!touches(*it, area)) continue;
                area = unionRect(area, *it);
                out.erase(it);
                grew = true;
                break;
            }
        }
        out.push_back(area);
    }
    if (out.size() > kMostAreas) {
        Rect all = Rect::null();
        for (const Rect& r : out) all = unionRect(all, r);
        out = {all};
    }
    return out;
}

}  // namespace

bool ScreenDamage::Shown::looksLike(const Shown& o) const {
    return area == o.area && drawingOrigin == o.drawingOrigin && size == o.size && alpha == o.alpha &&
           background == o.background && borderColor == o.borderColor && cornerRadius == o.cornerRadius &&
           borderWidth == o.borderWidth && clips == o.clips && drawing == o.drawing && shadowColor == o.shadowColor &&
           shadowOffset == o.shadowOffset && shadowRadius == o.shadowRadius && shadowOpacity == o.shadowOpacity;
}

void ScreenDamage::forget() { known_ = false; }

struct ScreenDamage::Walk {
    const Animator* animator;
    std::vector<const View*> animating;
};

// The same walk as the compositor's: what it skips cannot change the picture.
void ScreenDamage::list(const Walk& walk, const View& view, double inheritedAlpha, Rect visible, Point offset,
                        Rect clip) {
    if (view.hidden()) return;
    const PresentedView p = presented(view, walk.animator);
    const double alpha = inheritedAlpha * p.alpha;
    if (alpha <= 0) return;
    const bool clips = view.clipsToBounds();
    if (!intersects(visible, p.drawnFrame) && (clips || view.subviews().empty())) return;

    const Rect frame = p.frame.offsetBy(offset.x, offset.y);
    const Rect area = intersection(p.drawnFrame.offsetBy(offset.x, offset.y), clip);
    if (!area.isNull()) {
        Shown shown;
        shown.view = &view;
        shown.area = area;
        shown.drawingOrigin = {frame.origin.x - p.bounds.origin.x, frame.origin.y - p.bounds.origin.y};
        shown.size = p.frame.size;
        shown.alpha = alpha;
        if (p.background) shown.background = p.background->resolvedCurrent();
        if (view.layer().borderColor) shown.borderColor = view.layer().borderColor->resolvedCurrent();
        const Shadow& shadow = view.layer().shadow;
        if (shadow.color) shown.shadowColor = shadow.color->resolvedCurrent();
        shown.shadowOffset = shadow.offset;
        shown.shadowRadius = shadow.radius;
        shown.shadowOpacity = shadow.opacity;
        shown.cornerRadius = view.layer().cornerRadius;
        shown.borderWidth = view.layer().borderWidth;
        shown.clips = clips;
        shown.drawing = view.displayStamp();
        shown_.push_back(std::move(shown));
    }

    Rect inside = visible.offsetBy(-p.frame.origin.x + p.bounds.origin.x, -p.frame.origin.y + p.bounds.origin.y);
    if (clips) inside = intersection(inside, p.bounds);
    if (inside.isNull()) return;
    const Rect childClip = clips ? intersection(clip, frame) : clip;
    const Point childOffset{frame.origin.x - p.bounds.origin.x, frame.origin.y - p.bounds.origin.y};
    for (const View* child : shownSubviews(view, inside, walk.animating))
        list(walk, *child, alpha, inside, childOffset, childClip);
}

std::vector<Rect> ScreenDamage::changedAreas(const View& root) {
    Animator* animator = Animator::current();
    Walk walk{animator, animator ? animator->animatingViews() : std::vector<const View*>{}};
    const PresentedView p = presented(root, animator);
    const Rect whole(0, 0, p.frame.size.width, p.frame.size.height);
    // Nothing changed, and nothing moves by itself.
    if (known_ && size_ == p.frame.size && changeCount_ == View::pictureChangeCount() && walk.animating.empty())
        return {};
    changeCount_ = View::pictureChangeCount();
    std::swap(shown_, previous_);
    shown_.clear();
    // A window's views all have its appearance.
    AppearanceScope appearance(root.appearance());
    // The root's frame origin is the picture's origin.
    list(walk, root, 1, p.frame, {-p.frame.origin.x, -p.frame.origin.y}, whole);

    const bool sameSize = known_ && size_ == p.frame.size;
    known_ = true;
    size_ = p.frame.size;
    if (!sameSize) return whole.isEmpty() ? std::vector<Rect>{} : std::vector<Rect>{whole};

    // Most looks list the views in the last one's order: each is first looked for just after the one
    // before it, and the last look's views are mapped only when one is not there.
    previousAt_.clear();
    bool mapped = false;
    std::size_t next = 0;
    std::vector<bool> stillShown(previous_.size(), false);
    std::vector<Rect> areas;
    // A view seen before one it was behind has come in front of it: only where they meet changes.
    std::size_t furthest = 0;
    bool anyBefore = false;
    for (const Shown& now : shown_) {
        std::size_t at = previous_.size();
        if (next < previous_.size() && previous_[next].view == now.view && !stillShown[next]) {
            at = next;
        } else {
            if (!mapped) {
                for (std::size_t i = 0; i < previous_.size(); ++i) previousAt_.emplace(previous_[i].view, i);
                mapped = true;
            }
            auto found = previousAt_.find(now.view);
            if (found != previousAt_.end() && !stillShown[found->second]) at = found->second;
        }
        if (at == previous_.size()) {
            areas.push_back(now.area);
            continue;
        }
        next = at + 1;
        stillShown[at] = true;
        const Shown& before = previous_[at];
        const bool reordered = anyBefore && at < furthest;
        if (!now.looksLike(before) || reordered) {
            areas.push_back(before.area);
            areas.push_back(now.area);
        }
        furthest = std::max(furthest, at);
        anyBefore = true;
    }
    for (std::size_t i = 0; i < previous_.size(); ++i)
        if (!stillShown[i]) areas.push_back(previous_[i].area);
    return merged(std::move(areas), whole);
}

}  // namespace platform
