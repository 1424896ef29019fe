#pragma once
// A rectangle of the window: geometry, the subview tree, layout at the end
// of the turn, cached drawing, hit testing and coordinate conversion.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/appearance.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/display_list.hpp"
#include "platform/geometry/geometry.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/responder.hpp"

namespace platform {

class GestureRecognizer;
class UIViewController;
class Window;

namespace autoresizing {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t FlexibleLeftMargin = 1;
inline constexpr std::uint32_t FlexibleWidth = 2;
inline constexpr std::uint32_t FlexibleRightMargin = 4;
inline constexpr std::uint32_t FlexibleTopMargin = 8;
inline constexpr std::uint32_t FlexibleHeight = 16;
inline constexpr std::uint32_t FlexibleBottomMargin = 32;
}  // namespace autoresizing

enum class ContentMode { ScaleToFill, Redraw, Center, Left };

// Counters for idempotence tests.
struct ViewStats {
    int frameSets = 0, layoutPasses = 0, draws = 0;
};

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    ~View() override;

    // Geometry. Setting a value it already has does nothing at all.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }   // the origin is the scroll offset
    void setBounds(Rect bounds);
    Point center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(Point center);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);

    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    bool userInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool multipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool enabled) { autoresizesSubviews_ = enabled; }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    std::uint32_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(std::uint32_t mask) { autoresizingMask_ = mask; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }

    std::u16string accessibilityLabel, accessibilityHint;
    std::uint64_t accessibilityTraits = 0;

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    Window* window() const { return window_; }
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    bool isDescendant(const View& of) const;

    // Adding a view that has a superview takes it out of there first; adding
    // an existing subview brings it to the front.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void exchangeSubviews(std::size_t a, std::size_t b);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    // Resigns a first responder inside first; the view lives until the turn ends.
    void removeFromSuperview();

    // Layout: runs at the end of the turn, parents before children.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out now, from the top-most ancestor that needs it down through this view.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Default: the current size.
    virtual Size sizeThatFits(Size) const { return bounds_.size; }
    void sizeToFit();

    // Display: draw runs for marked views only, in the display pass; its
    // output is kept and composited every frame.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    virtual void draw(Context& context, Rect dirty);
    const DisplayList& displayList() const { return displayList_; }
    // Changes with every new drawing, and no two drawings of the process
    // share one: 0 before the first.
    std::uint64_t displayStamp() const { return displayStamp_; }
    // Where the view may put pixels, in its superview's coordinates: its
    // frame, and its drawing where that reaches past the frame of a view
    // that does not clip.
    Rect drawnFrame() const;
    // Counts the changes of any view that may change what a screen shows
    // (geometry, alpha, visibility, background, clipping, the subview trees,
    // new drawings), so that a screen finds nothing to do at once while
    // nothing changed. The layer's corner and border are read with the
    // view's next such change: set them before the view shows.
    static std::uint64_t pictureChangeCount() { return pictureChanges_; }

    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}
    virtual void traitCollectionDidChange() {}
    // The window's override, else the screen's.
    Appearance appearance() const;

    // Conversion to and from another view of any window (nullptr: this view's window).
    Point convert(Point point, const View* to) const;
    Rect convert(Rect rect, const View* to) const;
    Point convertFrom(Point point, const View* from) const;
    Rect convertFrom(Rect rect, const View* from) const;

    // Skips hidden views, views with alpha below 0.01 and views with
    // interaction off; tries subviews front to back. The point is in this
    // view's coordinates.
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    // The subviews that may show inside `rect` (in this view's bounds
    // coordinates), back to front: those whose drawn frames meet it, and those
    // that draw subviews beyond their own frame. Many subviews are searched
    // through an index by their tops, so the cost follows what is found.
    std::vector<View*> subviewsMeeting(Rect rect) const;

    // Resigns the first responder inside this view (force: even if it refuses).
    bool endEditing(bool force);

    const ViewStats& stats() const { return stats_; }
    // The controller whose root view this is.
    UIViewController* viewController() const { return viewController_; }

    Responder* nextResponder() const override;
    Window* responderWindow() const override { return window_; }

    // The layout and display passes (the run loop's turn observers call them on each window).
    void layoutSubtreeIfNeeded();
    void displaySubtreeIfNeeded();
    // Whether anything in this subtree awaits layout.
    bool subtreeNeedsLayout() const { return subtreeNeedsLayout_; }

    // The class name for tree dumps.
    virtual std::string className() const { return "View"; }
    // A popup floating over the window closes itself on the desktop's Escape
    // and answers true; other views answer false.
    virtual bool closeForEscape() { return false; }

    // Recognizers here see the touches of this view and its subviews first.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

protected:
    // A new bounds origin (a scroll).
    virtual void boundsOriginDidChange() {}

private:
    friend class Window;
    friend class UIViewController;
    void insertAt(std::shared_ptr<View> view, std::size_t index);
    void detachFromSuperview(bool keepAlive);
    // A responder that took the keys from inside a view while it was leaving
    // `window` (a row editor's end of editing handing them to its outline)
    // gives them up once that view is out: a window's first responder is in it.
    static void resignFirstResponderLeftBehind(Window& window);
    void setWindowRecursive(Window* window);
    void callWillMoveToWindow(Window* window);
    void callDidMoveToWindow();
    void resizeSubviews(Size oldSize);
    void markAncestorsForLayout();
    void markAncestorsForDisplay();
    void propagateAppearanceChange();
    // Resigns the window's first responder if it lies in this subtree; true when it did.
    bool resignFirstResponderInside(bool force);
    void runLayoutSubviews();

    Rect frame_, bounds_;
    double alpha_ = 1;
    bool hidden_ = false, opaque_ = true, clipsToBounds_ = false, userInteractionEnabled_ = true,
         multipleTouchEnabled_ = false, autoresizesSubviews_ = true;
    std::optional<Color> backgroundColor_;
    int tag_ = 0;
    std::uint32_t autoresizingMask_ = autoresizing::None;
    ContentMode contentMode_ = ContentMode::ScaleToFill;

    View* superview_ = nullptr;
    Window* window_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    UIViewController* viewController_ = nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;

    bool needsLayout_ = true, subtreeNeedsLayout_ = true;
    bool needsDisplay_ = true, subtreeNeedsDisplay_ = true;
    // The children whose subtrees await a pass, so that a pass visits only
    // marked branches however many subviews there are.
    std::vector<View*> layoutMarked_, displayMarked_;
    bool inLayoutMarked_ = false, inDisplayMarked_ = false;
    void forgetMarksInSuperview();
    DisplayList displayList_;
    std::uint64_t displayStamp_ = 0;
    Layer layer_{*this};
    ViewStats stats_;

    struct SubviewIndex {
        bool valid = false;
        std::vector<std::pair<double, std::size_t>> byTop;   // (minY, subview index), sorted
        std::vector<std::size_t> unbounded;                  // draw beyond their frames
        double tallest = 0;
    };
    mutable SubviewIndex subviewIndex_;
    // Every change of the subviews passes here.
    void invalidateIndex() {
        subviewIndex_.valid = false;
        ++pictureChanges_;
    }
    static inline std::uint64_t pictureChanges_ = 0;
    void invalidateSuperviewIndex() {
        if (superview_) superview_->invalidateIndex();
    }
};

}  // namespace platform
