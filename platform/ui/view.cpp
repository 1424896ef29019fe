/*
 * Holds a tree of rectangles and brings its layout and drawings up to date in passes. Changes to
 * geometry or the tree store the new state, drop cached lookups and set marks that climb the
 * superview_ links; the layout and display passes then come down through the marked branches only.
 * Parents own their children, while superview_, window_ and the mark lists are raw pointers, so
 * every path by which a view leaves its parent has to clear them. Hooks and callbacks may change
 * the tree midway, which is why the walks that call them use owning snapshots and check superview_
 * again.
 */
#include "platform/ui/view.hpp"

#include <algorithm>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Views change and draw on the main thread only.
std::uint64_t lastDisplayStamp = 0;

// The platform's autoresizing: the change of the superview's extent goes to
// the flexible parts (margin before, size, margin after) in proportion to
// their current extents, or evenly when those are all zero.
void resizeAxis(double& origin, double& size, double oldExtent, double newExtent, bool flexBefore, bool flexSize,
                bool flexAfter) {
    // With all three parts flexible, origin 10 and size 80 in an extent growing from 100 to 200
    // give a total of 100, so the origin moves by 10 and the size grows by 80: 20 and 160, with 20
    // left after.
    double delta = newExtent - oldExtent;
    int count = flexBefore + flexSize + flexAfter;
    // With nothing flexible, origin and size stay and the margin after takes the change. This also
    // keeps count from being a zero divisor below.
    if (delta == 0 || count == 0) return;
    double before = origin, after = oldExtent - origin - size;
    double total = (flexBefore ? before : 0) + (flexSize ? size : 0) + (flexAfter ? after : 0);
    double dBefore, dSize;
    if (total != 0) {
        dBefore = flexBefore ? delta * before / total : 0;
        dSize = flexSize ? delta * size / total : 0;
    } else {
        // A zero wide view with only its width flexible, in a superview growing from 0 to 320,
        // lands here and gets the whole 320.
        dBefore = flexBefore ? delta / count : 0;
        dSize = flexSize ? delta / count : 0;
    }
    origin += dBefore;
    size += dSize;
}

// Every view of the subtree, parents before children, kept alive while hooks run.
std::vector<std::shared_ptr<View>> subtree(View& root) {
    // A root that no shared_ptr owns is missing from the result, though its descendants are still
    // listed.
    std::vector<std::shared_ptr<View>> out;
    std::vector<View*> stack{&root};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        if (auto shared = v->weak_from_this().lock()) out.push_back(std::move(shared));
        const auto& children = v->subviews();
        // Pushed in reverse, so that the first child is popped first and the order is depth first
        // from back to front.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

// A controller may be the first responder too, and then its view stands for it. Other responders
// give null, which callers treat as lying outside the subtree.
View* viewOfResponder(Responder* responder) {
    if (auto* view = dynamic_cast<View*>(responder)) return view;
    if (auto* controller = dynamic_cast<UIViewController*>(responder)) return controller->viewIfLoaded().get();
    return nullptr;
}

}  // namespace

View::View(Rect frame) : frame_(frame), bounds_(0, 0, frame.size.width, frame.size.height) {}

// Children and recognizers may have other owners and outlive this view, so their raw pointers back
// to it are cleared. The window is cleared for the whole subtree, since the descendants are cut
// off from it as well.
View::~View() {
    if (auto* animator = Animator::current()) animator->removeAnimations(*this);
    for (auto& recognizer : recognizers_) recognizer->view_ = nullptr;
    for (auto& child : subviews_) {
        child->superview_ = nullptr;
        std::vector<View*> stack{child.get()};
        while (!stack.empty()) {
            View* v = stack.back();
            stack.pop_back();
            v->window_ = nullptr;
            for (auto& c : v->subviews_) stack.push_back(c.get());
        }
    }
}

void View::setFrame(Rect frame) {
    // The early return lets a layout set the same frames again without marking anything, so
    // repeated passes settle.
    if (frame == frame_) return;
    ++pictureChanges_;
    Rect old = frame_;
    ++stats_.frameSets;
    frame_ = frame;
    invalidateSuperviewIndex();
    Size oldSize = bounds_.size;
    // Only the size follows the frame; the bounds origin, the scroll offset, stays.
    bounds_.size = frame.size;
    if (auto* animator = Animator::current()) animator->propertyChanged(*this, AnimatedProperty::Frame, old, frame);
    // A pure move leaves the inside of the view as it was, so subviews, layout and drawing are
    // touched only when the size differs.
    if (!(oldSize == frame.size)) {
        resizeSubviews(oldSize);
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
}

void View::setBounds(Rect bounds) {
    if (bounds == bounds_) return;
    ++pictureChanges_;
    Rect old = bounds_;
    bounds_ = bounds;
    auto* animator = Animator::current();
    if (animator) animator->propertyChanged(*this, AnimatedProperty::Bounds, old, bounds);
    if (!(old.size == bounds.size)) {
        // The centre stays where it is.
        Rect oldFrame = frame_;
        // A frame of (10, 10, 100, 50) whose bounds become 60 by 50 has its centre at (60, 35), so
        // the new frame is (30, 10, 60, 50).
        Point c = {oldFrame.midX(), oldFrame.midY()};
        frame_ = Rect(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width, bounds.size.height);
        invalidateSuperviewIndex();
        if (animator) animator->propertyChanged(*this, AnimatedProperty::Frame, oldFrame, frame_);
        resizeSubviews(old.size);
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
    // A new origin (a scroll) needs a layout as much as a new size, and moves what the view draws.
    if (!clipsToBounds_) invalidateSuperviewIndex();
    setNeedsLayout();
    // Called last, so an override sees the new frame and bounds with the layout already marked.
    if (!(old.origin == bounds.origin)) boundsOriginDidChange();
}

void View::setCenter(Point c) {
    setFrame(Rect(c.x - frame_.size.width / 2, c.y - frame_.size.height / 2, frame_.size.width, frame_.size.height));
}

// Alpha, visibility and background are not part of the kept drawing, so their setters count a
// picture change but don't mark the view for display.
void View::setAlpha(double alpha) {
    if (alpha == alpha_) return;
    ++pictureChanges_;
    double old = alpha_;
    alpha_ = alpha;
    if (auto* animator = Animator::current()) animator->propertyChanged(*this, AnimatedProperty::Alpha, old, alpha);
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    ++pictureChanges_;
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    ++pictureChanges_;
    clipsToBounds_ = clips;
    // Clipping decides both the drawn frame and whether the superview's index lists this view as
    // unbounded.
    invalidateSuperviewIndex();
}

void View::setBackgroundColor(std::optional<Color> color) {
    if (color == backgroundColor_) return;
    ++pictureChanges_;
    std::optional<Color> old = backgroundColor_;
    backgroundColor_ = color;
    if (auto* animator = Animator::current())
        animator->propertyChanged(*this, AnimatedProperty::BackgroundColor, old, color);
}

// Expects bounds_ to hold the new size already; the old one comes in as the argument.
void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    // A copy, with superview_ checked for each child, so the loop holds up if the list changes
    // while frames are being set.
    auto children = subviews_;
    for (auto& child : children) {
        std::uint32_t m = child->autoresizingMask_;
        if (m == autoresizing::None || child->superview_ != this) continue;
        Rect f = child->frame_;
        // The masked bits become bools on the way in, so that FlexibleTopMargin, 8, counts as one
        // part and not as eight.
        resizeAxis(f.origin.x, f.size.width, oldSize.width, bounds_.size.width, m & autoresizing::FlexibleLeftMargin,
                   m & autoresizing::FlexibleWidth, m & autoresizing::FlexibleRightMargin);
        resizeAxis(f.origin.y, f.size.height, oldSize.height, bounds_.size.height, m & autoresizing::FlexibleTopMargin,
                   m & autoresizing::FlexibleHeight, m & autoresizing::FlexibleBottomMargin);
        child->setFrame(f);
    }
}

View* View::viewWithTag(int tag) {
    for (auto& v : subtree(*this))
        if (v->tag_ == tag) return v.get();
    // Reached with a match only when this view has no shared owner, as subtree then leaves it out.
    return tag_ == tag ? this : nullptr;
}

// A view counts as its own descendant; the first responder checks rely on that.
bool View::isDescendant(const View& of) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == &of) return true;
    return false;
}

void View::addSubview(std::shared_ptr<View> view) {
    if (view && view->superview_ == this) {
        bringSubviewToFront(view.get());
        return;
    }
    insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    // Refuses null, the view itself and its own ancestors. Inserting an ancestor would close a
    // loop, and the walks up superview_ would never end.
    if (!view || view.get() == this || isDescendant(*view)) return;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index refers to the list before the removal. Moving A in [A, B, C] to index 2 erases
        // slot 0, lowers the index to 1 and gives [B, A, C]. A move within one parent calls no
        // hooks.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        invalidateIndex();
        return;
    }
    insertAt(std::move(view), index);
}

void View::insertAt(std::shared_ptr<View> view, std::size_t index) {
    Window* newWindow = window_;
    Window* oldWindow = view->window_;
    bool windowChanges = oldWindow != newWindow;
    Appearance before = view->appearance();
    // Has to happen while window_ is still the old window, because the first responder is looked
    // up through it.
    if (windowChanges && view->window_) view->resignFirstResponderInside(true);

    view->willMoveToSuperview(this);
    if (windowChanges) view->callWillMoveToWindow(newWindow);
    if (View* old = view->superview_) {
        // Needs the old superview_, so it runs before the pointer changes. The old parent's mark
        // lists would otherwise keep a raw pointer to a view it no longer holds.
        view->forgetMarksInSuperview();
        old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
        old->invalidateIndex();
        // An unclipped view counts as unbounded in its superview's index only while it has
        // subviews, so losing the last one, or gaining the first below, makes that index stale.
        if (old->subviews_.empty()) old->invalidateSuperviewIndex();
        old->setNeedsLayout();
    }
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    invalidateIndex();
    if (subviews_.size() == 1) invalidateSuperviewIndex();
    view->superview_ = this;
    if (windowChanges) {
        if (!newWindow)
            if (auto* animator = Animator::current())
                for (auto& v : subtree(*view)) animator->removeAnimations(*v);
        // The whole subtree gets its window before the first didMoveToWindow runs, so a hook never
        // meets a half moved subtree.
        view->setWindowRecursive(newWindow);
        view->callDidMoveToWindow();
        if (oldWindow) resignFirstResponderLeftBehind(*oldWindow);
    }
    view->didMoveToSuperview();
    // Compared with the value taken before the move, so the subtree redraws only if its appearance
    // really differs.
    if (view->appearance() != before) view->propagateAppearanceChange();
    setNeedsLayout();
    // A view can arrive already marked, as a new one does. Its marks had no path to this tree
    // until now, and without one the passes would not reach it.
    if (view->subtreeNeedsLayout_) view->markAncestorsForLayout();
    if (view->subtreeNeedsDisplay_) view->markAncestorsForDisplay();
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
    if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
    invalidateIndex();
}

void View::bringSubviewToFront(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    // Rotating by one slot keeps the order of the others: [A, B, C] with A brought forward becomes
    // [B, C, A]. The end of the list is the front.
    if (it != subviews_.end()) std::rotate(it, it + 1, subviews_.end());
    invalidateIndex();
}

void View::sendSubviewToBack(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it != subviews_.end()) std::rotate(subviews_.begin(), it, it + 1);
    invalidateIndex();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Holds the view through the resign callbacks, which may drop its last other owner.
    auto self = weak_from_this().lock();
    if (window_) {
        resignFirstResponderInside(true);
        // The resign callbacks may have removed or moved us already.
        if (superview_ != parent) return;
    }
    detachFromSuperview(true);
}

void View::detachFromSuperview(bool keepAlive) {
    View* parent = superview_;
    auto self = weak_from_this().lock();
    // Both hooks run while the view is still attached. If one of them moves it, that move has done
    // the work and the rest is skipped.
    willMoveToSuperview(nullptr);
    if (window_) callWillMoveToWindow(nullptr);
    if (superview_ != parent) return;   // a hook moved us
    Appearance before = appearance();
    forgetMarksInSuperview();
    // This can destroy the parent's owning pointer; self keeps the object alive for the lines that
    // follow.
    parent->subviews_.erase(std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                                         [&](auto& v) { return v.get() == this; }));
    superview_ = nullptr;
    parent->invalidateIndex();
    if (parent->subviews_.empty()) parent->invalidateSuperviewIndex();
    parent->setNeedsLayout();
    if (Window* left = window_) {
        if (auto* animator = Animator::current())
            for (auto& v : subtree(*this)) animator->removeAnimations(*v);
        setWindowRecursive(nullptr);
        callDidMoveToWindow();
        resignFirstResponderLeftBehind(*left);
    }
    didMoveToSuperview();
    if (appearance() != before) propagateAppearanceChange();
    // Code further up the call stack may still use a raw pointer to this view, so its release
    // waits for the end of the turn.
    if (keepAlive && self && hasContext()) RunLoop::main().keepAliveUntilEndOfTurn(self);
}

bool View::resignFirstResponderInside(bool force) {
    if (!window_) return false;
    Responder* first = window_->firstResponder();
    if (!first) return false;
    View* view = viewOfResponder(first);
    if (!view || !view->isDescendant(*this)) return false;
    if (force) {
        first->forceResign();
        return true;
    }
    return first->resignFirstResponder();
}

bool View::endEditing(bool force) {
    if (!window_ || !window_->firstResponder()) return true;
    View* view = viewOfResponder(window_->firstResponder());
    // Nothing to resign counts as success. It is checked here because resignFirstResponderInside
    // answers false both for that and for a refusal.
    if (!view || !view->isDescendant(*this)) return true;
    return resignFirstResponderInside(force);
}

void View::resignFirstResponderLeftBehind(Window& window) {
    Responder* first = window.firstResponder();
    View* view = first ? viewOfResponder(first) : nullptr;
    // Compares windows, so it works only after setWindowRecursive has updated the subtree that
    // left.
    if (view && view->window() != &window) first->forceResign();
}

void View::setWindowRecursive(Window* window) {
    std::vector<View*> stack{this};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        v->window_ = window;
        for (auto& c : v->subviews_) stack.push_back(c.get());
    }
}

void View::callWillMoveToWindow(Window* window) {
    // The snapshot fixes who is told: a view that a hook takes out of the subtree still gets its
    // call.
    for (auto& v : subtree(*this)) v->willMoveToWindow(window);
}

void View::callDidMoveToWindow() {
    for (auto& v : subtree(*this)) v->didMoveToWindow();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    markAncestorsForLayout();
}

// Marks this view's subtree and the path up to the first ancestor already marked,
// listing each view with its superview on the way.
void View::markAncestorsForLayout() {
    subtreeNeedsLayout_ = true;
    for (View* v = this; View* parent = v->superview_; v = parent) {
        // The flag keeps a view from being listed twice by its parent, without a search of the
        // list.
        if (!v->inLayoutMarked_) {
            parent->layoutMarked_.push_back(v);
            v->inLayoutMarked_ = true;
        }
        // The check follows the listing, because a parent already marked through a sibling still
        // needs this child in its list. Above a marked parent the path is already complete, so the
        // climb can stop.
        if (parent->subtreeNeedsLayout_) break;
        parent->subtreeNeedsLayout_ = true;
    }
}

void View::markAncestorsForDisplay() {
    subtreeNeedsDisplay_ = true;
    for (View* v = this; View* parent = v->superview_; v = parent) {
        if (!v->inDisplayMarked_) {
            parent->displayMarked_.push_back(v);
            v->inDisplayMarked_ = true;
        }
        if (parent->subtreeNeedsDisplay_) break;
        parent->subtreeNeedsDisplay_ = true;
    }
}

// The lists hold raw pointers that takeMarked reads, so a view has to be struck off before it
// leaves its parent and may be destroyed.
void View::forgetMarksInSuperview() {
    if (!superview_) return;
    if (inLayoutMarked_) std::erase(superview_->layoutMarked_, this);
    if (inDisplayMarked_) std::erase(superview_->displayMarked_, this);
    inLayoutMarked_ = inDisplayMarked_ = false;
}

namespace {
// The listed children that are still children, kept alive for the pass.
std::vector<std::shared_ptr<View>> takeMarked(View& parent, std::vector<View*>& marked) {
    std::vector<std::shared_ptr<View>> out;
    // The list is emptied before any child runs, so marks made during the pass collect in a fresh
    // one.
    for (View* child : std::exchange(marked, {}))
        if (child->superview() == &parent)
            if (auto shared = child->weak_from_this().lock()) out.push_back(std::move(shared));
    return out;
}
}  // namespace

void View::runLayoutSubviews() {
    // Cleared before the hook, so a setNeedsLayout made inside layoutSubviews survives and asks
    // for another pass.
    needsLayout_ = false;
    ++stats_.layoutPasses;
    AppearanceScope scope(appearance());
    layoutSubviews();
}

void View::layoutSubtreeIfNeeded() {
    if (!subtreeNeedsLayout_) return;
    auto self = weak_from_this().lock();
    // Cleared first, because markAncestorsForLayout stops at a marked parent: a mark made during
    // this pass has to be able to climb past this view again.
    subtreeNeedsLayout_ = false;
    if (needsLayout_) runLayoutSubviews();
    // Runs after this view's own layout, which may have marked more children by resizing them.
    // With the flags down, a child can be listed again during the pass.
    for (View* child : layoutMarked_) child->inLayoutMarked_ = false;
    for (auto& child : takeMarked(*this, layoutMarked_))
        if (child->superview_ == this) child->layoutSubtreeIfNeeded();
}

void View::layoutIfNeeded() {
    // Ends as the highest ancestor that needs layout itself, or this view if none does. Starting
    // lower would lay this view out in a frame that the ancestor may still change.
    View* start = this;
    for (View* v = superview_; v; v = v->superview_)
        if (v->needsLayout_) start = v;
    auto keep = start->weak_from_this().lock();
    // Marks made by the layout itself get further passes, up to a bound that catches loops.
    for (int pass = 0; pass < 8 && start->subtreeNeedsLayout_; ++pass) start->layoutSubtreeIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    setFrame(Rect(frame_.origin, s));
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    markAncestorsForDisplay();
}

void View::draw(Context&, Rect) {}

Rect View::drawnFrame() const {
    const Rect shadow = layer_.shadowFrame(frame_);
    // The shadow counts even for a view that clips, as clipping only leaves out the drawing past
    // the frame.
    const Rect framed = shadow.isNull() ? frame_ : unionRect(frame_, shadow);
    if (clipsToBounds_) return framed;
    const Rect drawing = displayList_.bounds();
    if (drawing.isNull()) return framed;
    // Moves the drawing from bounds to superview coordinates. With the frame at (20, 30) and the
    // bounds origin at (0, 100), a drawing that starts at (0, 100) is found at (20, 30).
    return unionRect(framed, drawing.offsetBy(frame_.origin.x - bounds_.origin.x, frame_.origin.y - bounds_.origin.y));
}

void View::displaySubtreeIfNeeded() {
    if (!subtreeNeedsDisplay_) return;
    auto self = weak_from_this().lock();
    subtreeNeedsDisplay_ = false;
    if (needsDisplay_) {
        needsDisplay_ = false;
        // Drawn into a new list, so the old one is still there for the comparison of bounds below.
        DisplayList list;
        {
            AppearanceScope scope(appearance());
            draw(list, bounds_);
        }
        // A drawing that reaches past the frame changes where the superview finds this view.
        if (!clipsToBounds_ && !(list.bounds() == displayList_.bounds())) invalidateSuperviewIndex();
        displayList_ = std::move(list);
        displayStamp_ = ++lastDisplayStamp;
        ++pictureChanges_;
        ++stats_.draws;
    }
    // The same order as in the layout pass: flags down, list taken, then each child that is still
    // here.
    for (View* child : displayMarked_) child->inDisplayMarked_ = false;
    for (auto& child : takeMarked(*this, displayMarked_))
        if (child->superview_ == this) child->displaySubtreeIfNeeded();
}

Appearance View::appearance() const {
    if (window_) return window_->effectiveAppearance();
    if (auto* ui = UiContext::current()) return ui->screen().appearance();
    return Appearance::Light;
}

void View::propagateAppearanceChange() {
    for (auto& v : subtree(*this)) {
        {
            AppearanceScope scope(v->appearance());
            v->traitCollectionDidChange();
        }
        // The kept drawing was made under the old appearance, so each view has to draw again.
        v->setNeedsDisplay();
    }
}

namespace {

// A point of `view` in the coordinates of the root of its tree, and of the screen.
Point toRoot(const View* view, Point p, const View** root) {
    // Each step goes from a view to its superview: with the frame at (10, 20) and a bounds origin
    // of (0, 50), the point (5, 60) becomes (15, 30). The root's own offset is left out, so the
    // result is in its bounds coordinates.
    const View* v = view;
    for (; v->superview(); v = v->superview()) {
        p.x += v->frame().origin.x - v->bounds().origin.x;
        p.y += v->frame().origin.y - v->bounds().origin.y;
    }
    *root = v;
    return p;
}

Point rootToScreen(const View* root, Point p) {
    return {p.x - root->bounds().origin.x + root->frame().origin.x, p.y - root->bounds().origin.y + root->frame().origin.y};
}

Point screenTo(const View* view, Point p) {
    std::vector<const View*> chain;
    // The root is included here, as the point starts on the screen and the root's frame origin is
    // its place there.
    for (const View* v = view; v; v = v->superview()) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        p.x -= v->frame().origin.x - v->bounds().origin.x;
        p.y -= v->frame().origin.y - v->bounds().origin.y;
    }
    return p;
}

}  // namespace

Point View::convert(Point point, const View* to) const {
    const View* root = nullptr;
    Point inRoot = toRoot(this, point, &root);
    // Without a target and without a window, the result stays in the coordinates of the tree's
    // root.
    if (!to) to = window_;
    if (!to || to == root) return inRoot;
    return screenTo(to, rootToScreen(root, inRoot));
}

Rect View::convert(Rect rect, const View* to) const {
    if (rect.isNull()) return rect;
    // Conversion only shifts, so the size carries over unchanged.
    return Rect(convert(rect.origin, to), rect.size);
}

Point View::convertFrom(Point point, const View* from) const {
    if (!from) from = window_;
    // With no view to convert from, the point is taken to be in this view's coordinates already.
    if (!from) return point;
    const View* root = nullptr;
    Point inRoot = toRoot(from, point, &root);
    return screenTo(this, rootToScreen(root, inRoot));
}

Rect View::convertFrom(Rect rect, const View* from) const {
    if (rect.isNull()) return rect;
    return Rect(convertFrom(rect.origin, from), rect.size);
}

View* View::hitTest(Point point, const Event* event) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
    // Tested before the subviews, so one that reaches past this view gets no touches out there,
    // even where it shows.
    if (!pointInside(point, event)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* child = it->get();
        Point local{point.x - child->frame_.origin.x + child->bounds_.origin.x,
                    point.y - child->frame_.origin.y + child->bounds_.origin.y};
        if (View* hit = child->hitTest(local, event)) return hit;
    }
    return this;
}

std::vector<View*> View::subviewsMeeting(Rect rect) const {
    constexpr std::size_t kIndexedFrom = 32;
    std::vector<View*> out;
    auto shows = [&](const View& v) {
        // A view that doesn't clip may have descendants showing anywhere, so it is returned
        // whatever its own drawn frame is.
        return intersects(rect, v.drawnFrame()) || (!v.clipsToBounds_ && !v.subviews_.empty());
    };
    if (subviews_.size() < kIndexedFrom) {
        for (const auto& v : subviews_)
            if (shows(*v)) out.push_back(v.get());
        return out;
    }
    SubviewIndex& index = subviewIndex_;
    // A cache filled on demand. It depends on the order, drawn frames, clipping and emptiness of
    // the subviews, so a change to one of these has to invalidate it.
    if (!index.valid) {
        index.byTop.clear();
        index.unbounded.clear();
        index.tallest = 0;
        for (std::size_t i = 0; i < subviews_.size(); ++i) {
            const View& v = *subviews_[i];
            if (!v.clipsToBounds_ && !v.subviews_.empty()) index.unbounded.push_back(i);
            const Rect drawn = v.drawnFrame();
            index.byTop.emplace_back(drawn.minY(), i);
            index.tallest = std::max(index.tallest, drawn.height());
        }
        std::sort(index.byTop.begin(), index.byTop.end());
        index.valid = true;
    }
    std::vector<std::size_t> found = index.unbounded;
    // Sorted by top, a view that starts more than the tallest height above the rect can't reach
    // it. With a tallest of 50 and a rect from 200 to 300, only tops from 150 to 300 are looked
    // at.
    auto it = std::lower_bound(index.byTop.begin(), index.byTop.end(), std::pair{rect.minY() - index.tallest, std::size_t{0}});
    for (; it != index.byTop.end() && it->first <= rect.maxY(); ++it)
        if (intersects(rect, subviews_[it->second]->drawnFrame())) found.push_back(it->second);
    // Sorting by subview index brings back the back to front order, and unique drops views found
    // both as unbounded and by their frame.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::size_t i : found) out.push_back(subviews_[i].get());
    return out;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer || recognizer->view_ == this) return;
    // A recognizer belongs to one view at a time. The argument keeps it alive while the old view
    // lets go of it.
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    // May destroy the recognizer, so its view_ is cleared before this.
    recognizers_.erase(it);
}

// The point is in bounds coordinates, so in a scrolled view it is compared with the shifted
// origin.
bool View::pointInside(Point point, const Event*) const { return contains(bounds_, point); }

Responder* View::nextResponder() const {
    // A controller comes between its root view and that view's superview in the responder chain.
    if (viewController_) return viewController_;
    return superview_;
}

}  // namespace platform
