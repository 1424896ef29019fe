/*
 * Pins down how View behaves inside a Window when a run loop is turned by hand. LoggingView writes
 * its hooks, layouts and draws into the fixture's journal, so a test can compare both what ran and
 * in which order. A typical step changes a view, checks what happened inside the call, lets a turn
 * end with runOneTurn and then checks what the end-of-turn pass did. Clearing the journal between
 * steps keeps earlier entries out of the next comparison. Geometry, hit testing and subview
 * queries are checked on plain views, several of them with no turn run at all, because those
 * answers do not wait for a pass.
 */
#include "platform/ui/view.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/testing/ui/view_tree_dump.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Logs its hooks and layout passes into a shared journal.
class LoggingView : public View {
public:
    // Several views share one journal by reference, so it shows the order across views as well as
    // within one.
    LoggingView(std::string name, std::vector<std::string>& log, Rect frame = {}) : View(frame), name_(std::move(name)), log_(log) {}
    void layoutSubviews() override {
        // The entry goes in before the callback runs, so whatever the callback sets off is logged
        // after this view's own layout.
        log_.push_back(name_ + ".layout");
        if (onLayout) onLayout();
    }
    // The "(nil)" suffix marks a null target, which tells leaving a superview from entering one.
    // The did hooks take no argument and log the same text both ways.
    void willMoveToSuperview(View* s) override { log_.push_back(name_ + (s ? ".willMoveToSuperview" : ".willMoveToSuperview(nil)")); }
    void didMoveToSuperview() override { log_.push_back(name_ + ".didMoveToSuperview"); }
    void willMoveToWindow(Window* w) override { log_.push_back(name_ + (w ? ".willMoveToWindow" : ".willMoveToWindow(nil)")); }
    void didMoveToWindow() override { log_.push_back(name_ + ".didMoveToWindow"); }
    void draw(Context& c, Rect) override {
        log_.push_back(name_ + ".draw");
        if (onDraw) onDraw(c);
    }
    void traitCollectionDidChange() override { log_.push_back(name_ + ".traits"); }
    std::function<void()> onLayout;
    std::function<void(Context&)> onDraw;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class ViewTest : public UiTestContext {
protected:
    ViewTest() : window(std::make_shared<Window>(Rect(0, 0, 400, 300))) {}
    std::shared_ptr<Window> window;
    std::vector<std::string> log;
    // Keeps the journal's order but drops hook, draw and trait entries, so layout checks do not
    // depend on what else a turn logs.
    std::vector<std::string> layouts() const {
        std::vector<std::string> out;
        for (const auto& entry : log)
            if (entry.ends_with(".layout")) out.push_back(entry);
        return out;
    }
};

TEST_F(ViewTest, LayoutRunsAtTheEndOfTheTurnParentsFirstAndOnlyWhereMarked) {
    auto parent = std::make_shared<LoggingView>("parent", log, Rect(0, 0, 100, 100));
    auto child = std::make_shared<LoggingView>("child", log, Rect(0, 0, 10, 10));
    parent->addSubview(child);
    window->addSubview(parent);
    EXPECT_TRUE(layouts().empty());   // not inside the call
    log.clear();
    runOneTurn();
    // Neither view was marked by hand: being new in the window is enough for one pass. The parent
    // goes first, since its layout may still change the child's frame.
    EXPECT_EQ(layouts(), (std::vector<std::string>{"parent.layout", "child.layout"}));

    log.clear();
    runOneTurn();
    EXPECT_TRUE(layouts().empty()) << "nothing was marked";

    // The mark does not climb: the parent stays out of the journal although its child is laid out.
    child->setNeedsLayout();
    runOneTurn();
    EXPECT_EQ(layouts(), (std::vector<std::string>{"child.layout"}));

    // A frame that does not change marks nothing and counts nothing.
    log.clear();
    // The count is compared with its value from before, because setting up may already have raised
    // it.
    int sets = child->stats().frameSets;
    child->setFrame(child->frame());
    runOneTurn();
    EXPECT_TRUE(layouts().empty());
    EXPECT_EQ(child->stats().frameSets, sets);

    // A move marks nothing; a new size marks the view itself.
    child->setFrame(Rect(5, 5, 10, 10));
    runOneTurn();
    EXPECT_TRUE(layouts().empty());
    // The width and height go from 10 to 12. The move before added no layout entry, so the journal
    // needs no clearing for the exact comparison below.
    child->setFrame(Rect(5, 5, 12, 12));
    runOneTurn();
    EXPECT_EQ(layouts(), (std::vector<std::string>{"child.layout"}));
}

TEST_F(ViewTest, LayoutIfNeededRunsSynchronouslyFromTheTopMostMarkedAncestor) {
    auto outer = std::make_shared<LoggingView>("outer", log, Rect(0, 0, 100, 100));
    auto inner = std::make_shared<LoggingView>("inner", log, Rect(0, 0, 50, 50));
    auto leaf = std::make_shared<LoggingView>("leaf", log, Rect(0, 0, 5, 5));
    outer->addSubview(inner);
    inner->addSubview(leaf);
    window->addSubview(outer);
    runOneTurn();
    log.clear();

    // The marks sit on outer and leaf, with inner unmarked between them. The call on leaf has to
    // look past inner to find outer, start there, and still leave inner out of the pass.
    outer->setNeedsLayout();
    leaf->setNeedsLayout();
    leaf->layoutIfNeeded();
    EXPECT_EQ(layouts(), (std::vector<std::string>{"outer.layout", "leaf.layout"}));
    log.clear();
    // The first call used up the marks, so a repeated call finds nothing to do.
    leaf->layoutIfNeeded();
    EXPECT_TRUE(layouts().empty());

    // Views laid out inside a pass may mark others; those are laid out in the same call.
    inner->onLayout = [&] { leaf->setFrame(Rect(0, 0, 6, 6)); };
    // Only inner is marked here. Its callback grows leaf from 5 to 6 points, which marks leaf
    // while the pass is already running.
    inner->setNeedsLayout();
    inner->layoutIfNeeded();
    EXPECT_EQ(layouts(), (std::vector<std::string>{"inner.layout", "leaf.layout"}));

    // Outside a window the end-of-turn pass does not run, layoutIfNeeded still does.
    auto loose = std::make_shared<LoggingView>("loose", log, Rect(0, 0, 5, 5));
    log.clear();
    runOneTurn();
    EXPECT_TRUE(layouts().empty());
    // The turn before left loose's initial mark in place, so a view that was never marked by hand
    // is still laid out here.
    loose->layoutIfNeeded();
    EXPECT_EQ(layouts(), (std::vector<std::string>{"loose.layout"}));
}

TEST_F(ViewTest, AutoresizingDistributesTheChangeOverTheFlexibleParts) {
    // The parent grows by 100 across and 50 down. The child's left margin, width and right margin
    // are 10, 30 and 60. With both margins flexible the 100 is shared 10 to 60, so x becomes 10 +
    // 100 * 10 / 70, about 24.29, and the width stays 30. Down, the parts are 20, 40 and 40; with
    // all three flexible y gains 10 and the height gains 20, giving 30 and 60.
    struct Case { std::uint32_t mask; Rect expected; } cases[] = {
        {autoresizing::None, Rect(10, 20, 30, 40)},
        {autoresizing::FlexibleWidth, Rect(10, 20, 130, 40)},
        {autoresizing::FlexibleLeftMargin, Rect(110, 20, 30, 40)},
        {autoresizing::FlexibleLeftMargin | autoresizing::FlexibleRightMargin, Rect(10 + 100.0 * 10 / 70, 20, 30, 40)},
        {autoresizing::FlexibleWidth | autoresizing::FlexibleHeight, Rect(10, 20, 130, 90)},
        {autoresizing::FlexibleTopMargin | autoresizing::FlexibleBottomMargin | autoresizing::FlexibleHeight,
         Rect(10, 20 + 50.0 * 20 / 100, 30, 40 + 50.0 * 40 / 100)},
    };
    // Fresh views for each mask, because a resize changes the child's frame and the next case
    // would start from the wrong numbers.
    for (const auto& c : cases) {
        auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
        auto child = std::make_shared<View>(Rect(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child must have its mask and its place in the parent before this call; the resize
        // reaches it inside setFrame, with no turn run.
        parent->setFrame(Rect(0, 0, 200, 150));
        // A tolerance is needed since shares such as 1000 / 70 have no exact binary value. The
        // mask is printed to tell which case failed.
        EXPECT_NEAR(child->frame().origin.x, c.expected.origin.x, 1e-9) << c.mask;
        EXPECT_NEAR(child->frame().origin.y, c.expected.origin.y, 1e-9) << c.mask;
        EXPECT_NEAR(child->frame().size.width, c.expected.size.width, 1e-9) << c.mask;
        EXPECT_NEAR(child->frame().size.height, c.expected.size.height, 1e-9) << c.mask;
    }
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<View>(Rect(0, 0, 100, 100));
    child->setAutoresizingMask(autoresizing::FlexibleWidth);
    // The parent's switch wins over the child's mask, which would otherwise have stretched the
    // child to 300.
    parent->setAutoresizesSubviews(false);
    parent->addSubview(child);
    parent->setFrame(Rect(0, 0, 300, 100));
    EXPECT_EQ(child->frame().size.width, 100);
}

TEST_F(ViewTest, BoundsOriginScrollsAndConversionFollowsIt) {
    auto scroller = std::make_shared<View>(Rect(50, 60, 100, 100));
    auto content = std::make_shared<View>(Rect(10, 200, 20, 20));
    scroller->addSubview(content);
    window->addSubview(scroller);
    runOneTurn();
    // Scrolling by 150 leaves the frame alone but marks the view for layout, unlike a move of its
    // frame.
    scroller->setBounds(Rect(0, 150, 100, 100));
    EXPECT_TRUE(scroller->needsLayout());
    EXPECT_EQ(scroller->frame(), Rect(50, 60, 100, 100));
    // A null target means the window's coordinates. The content's origin lies at x = 50 + 10 - 0 =
    // 60 and y = 60 + 200 - 150 = 110; the two checks after this one undo the same steps.
    EXPECT_EQ(content->convert(Point{0, 0}, nullptr), (Point{60, 110}));
    EXPECT_EQ(window->convert(Point{60, 110}, content.get()), (Point{0, 0}));
    EXPECT_EQ(content->convertFrom(Point{60, 110}, nullptr), (Point{0, 0}));
    EXPECT_EQ(scroller->convert(Rect(10, 200, 5, 5), window.get()), Rect(60, 110, 5, 5));
    // Between windows, through their frames on the screen.
    auto other = std::make_shared<Window>(Rect(100, 0, 50, 50));
    // The first window starts at the screen's origin, so the point is (60, 110) on the screen, and
    // the other window begins 100 further right: 60 - 100 = -40.
    EXPECT_EQ(content->convert(Point{0, 0}, other.get()), (Point{-40, 110}));
    // A bounds size change keeps the centre.
    scroller->setBounds(Rect(0, 150, 50, 50));
    // The centre was (100, 110). Half of the new size is 25, so the frame now starts at (75, 85).
    EXPECT_EQ(scroller->frame(), Rect(75, 85, 50, 50));
}

TEST_F(ViewTest, HitTestingSkipsHiddenTransparentAndInertViewsFrontToBack) {
    auto back = std::make_shared<View>(Rect(0, 0, 200, 200));
    auto front = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto nested = std::make_shared<View>(Rect(10, 10, 20, 20));
    front->addSubview(nested);
    window->addSubview(back);
    window->addSubview(front);

    // Three views overlap at this point. The front sibling is searched before the back one, and
    // its subview wins over the view itself.
    EXPECT_EQ(window->hitTest({15, 15}, nullptr), nested.get());
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), front.get());
    EXPECT_EQ(window->hitTest({150, 150}, nullptr), back.get());
    // A point no subview covers belongs to the window; one beyond its width of 400 belongs to
    // nothing.
    EXPECT_EQ(window->hitTest({350, 250}, nullptr), window.get());
    EXPECT_EQ(window->hitTest({450, 50}, nullptr), nullptr);

    front->setHidden(true);
    EXPECT_EQ(window->hitTest({15, 15}, nullptr), back.get());   // a hidden overlay lets touches through
    front->setHidden(false);
    // Alpha 0.01 is the first value that takes touches. The limit applies to the whole subtree:
    // nested is fully opaque and is still skipped with its parent.
    front->setAlpha(0.009);
    EXPECT_EQ(window->hitTest({15, 15}, nullptr), back.get());
    front->setAlpha(0.01);
    EXPECT_EQ(window->hitTest({15, 15}, nullptr), nested.get());
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({15, 15}, nullptr), back.get());
    front->setUserInteractionEnabled(true);
    // A subview outside its superview's bounds is not hit there.
    nested->setFrame(Rect(90, 90, 40, 40));
    // Nested spans 90 to 130 and contains the point, but front ends at 100, so the search never
    // goes down into it.
    EXPECT_EQ(window->hitTest({120, 120}, nullptr), back.get());
    window->bringSubviewToFront(back.get());
    EXPECT_EQ(window->hitTest({15, 15}, nullptr), back.get());
}

TEST_F(ViewTest, MovesRunTheHooksInOrderAndRemovedViewsLiveToTheEndOfTheTurn) {
    auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto b = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(a);
    auto moving = std::make_shared<LoggingView>("v", log);
    a->addSubview(moving);
    // The window hooks run inside the pair of superview hooks, so didMoveToSuperview already sees
    // the new window.
    EXPECT_EQ(log, (std::vector<std::string>{"v.willMoveToSuperview", "v.willMoveToWindow", "v.didMoveToWindow",
                                             "v.didMoveToSuperview"}));
    log.clear();
    // A move between superviews is one change, not a removal and an addition: willMoveToSuperview
    // is logged once, and without "(nil)".
    b->addSubview(moving);   // b is in no window: taken out of a first
    EXPECT_EQ(moving->superview(), b.get());
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(moving->window(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"v.willMoveToSuperview", "v.willMoveToWindow(nil)", "v.didMoveToWindow",
                                             "v.didMoveToSuperview"}));
    log.clear();
    b->addSubview(moving);   // already there: only brought to the front
    EXPECT_TRUE(log.empty());

    std::weak_ptr<View> weak = moving;
    moving->removeFromSuperview();
    // Drops the test's own reference. What keeps the view alive after this is held by the platform
    // until the turn ends.
    moving.reset();
    EXPECT_FALSE(weak.expired()) << "removed views live until the turn ends";
    runOneTurn();
    EXPECT_TRUE(weak.expired());

    // Views start with tag 0 and the receiver is looked at first, so the window finds itself.
    EXPECT_EQ(window->viewWithTag(0), window.get());
    a->setTag(7);
    EXPECT_EQ(window->viewWithTag(7), a.get());
    EXPECT_EQ(window->viewWithTag(8), nullptr);
}

TEST_F(ViewTest, DrawingIsCachedAndMarksDuringDrawApplyOnceInTheNextPass) {
    auto view = std::make_shared<LoggingView>("v", log, Rect(0, 0, 10, 10));
    view->onDraw = [&](Context& c) { c.fillRect(view->bounds(), Color::white(0.5)); };
    window->addSubview(view);
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 1);
    EXPECT_EQ(view->displayList().size(), 1u);
    // Nothing was marked, so the recorded display list is used again and draw is not called.
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 1);

    // A mark set while drawing must outlive that draw without starting another in the same pass:
    // the count rises by one and the view stays marked.
    view->onDraw = [&](Context&) { view->setNeedsDisplay(); };
    view->setNeedsDisplay();
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 2);
    EXPECT_TRUE(view->needsDisplay());
    // Without this each later draw would mark the view again, and the count would never settle at
    // 3.
    view->onDraw = {};
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 3);
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 3);

    // A size change redraws only under the Redraw content mode.
    view->setFrame(Rect(0, 0, 20, 20));
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 3);
    view->setContentMode(ContentMode::Redraw);
    view->setFrame(Rect(0, 0, 30, 30));
    runOneTurn();
    EXPECT_EQ(view->stats().draws, 4);
}

TEST_F(ViewTest, AppearanceComesFromTheWindowOverrideElseTheScreen) {
    auto view = std::make_shared<LoggingView>("v", log, Rect(0, 0, 10, 10));
    Color seen;
    // The colour is resolved while drawing, so seen tells which appearance was current for that
    // draw.
    view->onDraw = [&](Context&) { seen = Color::dynamic(Color::white(1), Color::white(0)).resolvedCurrent(); };
    window->addSubview(view);
    runOneTurn();
    EXPECT_EQ(view->appearance(), Appearance::Light);
    EXPECT_EQ(seen, Color::white(1));
    log.clear();
    window->setOverrideAppearance(Appearance::Dark);
    EXPECT_EQ(view->appearance(), Appearance::Dark);
    // The trait change arrives inside the call, before a turn has run, so no draw entry is there
    // yet.
    EXPECT_EQ(log, (std::vector<std::string>{"v.traits"}));
    runOneTurn();
    EXPECT_EQ(seen, Color::white(0));   // redrawn with the dark variant
    log.clear();
    window->setOverrideAppearance(Appearance::Dark);   // no change: nothing sent
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewTest, SubviewsMeetingARectAgreeWithAFullScanAndFollowChanges) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 5000));
    std::vector<std::shared_ptr<View>> rows;
    for (int i = 0; i < 200; ++i) {
        // Uneven heights and overlaps, in no order of their tops.
        int k = (i * 37) % 200;
        // As 37 and 200 share no factor, k takes each value from 0 to 199 once, in a shuffled
        // order. Heights run from 15 to 45 while tops are 20 apart: row 6 has k = 22, starts at
        // 440 and reaches 485, over the next two tops.
        rows.push_back(std::make_shared<View>(Rect(0, k * 20, 100, 15 + (i % 7) * 5)));
        parent->addSubview(rows.back());
    }
    // The plain scan is the reference. Whole vectors are compared, so the subview order has to
    // match too, and an unclipped view with subviews counts as meeting any rectangle.
    auto check = [&](Rect query) {
        std::vector<View*> expected;
        for (const auto& v : parent->subviews())
            if (intersects(query, v->frame()) || (!v->clipsToBounds() && !v->subviews().empty())) expected.push_back(v.get());
        EXPECT_EQ(parent->subviewsMeeting(query), expected) << query.origin.y << "+" << query.size.height;
    };
    // Covers the first rows, a middle range, the end of the last row, a strip above everything and
    // the full height.
    for (Rect q : {Rect(0, 0, 100, 60), Rect(0, 1000, 100, 45), Rect(0, 3990, 100, 20), Rect(0, -50, 100, 10), Rect(0, 0, 100, 5000)})
        check(q);
    // Row 5 began at 185 * 20 = 3700, so an answer based on its old position would miss it.
    rows[5]->setFrame(Rect(0, 1010, 100, 10));   // moved into a queried range
    check(Rect(0, 1000, 100, 45));
    parent->bringSubviewToFront(rows[7].get());
    check(Rect(0, 0, 100, 5000));
    // Row 9 lies at 2660 to 2685, outside the query below. It is expected there only while it has
    // a subview and does not clip.
    rows[9]->addSubview(std::make_shared<View>(Rect(0, 0, 1, 1)));   // may now draw beyond its frame
    check(Rect(0, 2500, 100, 10));
    rows[9]->setClipsToBounds(true);
    check(Rect(0, 2500, 100, 10));
    rows[3]->removeFromSuperview();
    check(Rect(0, 0, 100, 5000));
}

TEST_F(ViewTest, TreeDumpShowsOneLinePerView) {
    auto a = std::make_shared<View>(Rect(1, 2, 3, 4));
    auto b = std::make_shared<View>(Rect(0, 0, 5, 5));
    b->setHidden(true);
    b->setAlpha(0.5);
    a->addSubview(b);
    window->addSubview(a);
    // Two spaces of indent per level, then the class name, the frame in the superview's
    // coordinates, the alpha and a word for hidden views.
    EXPECT_EQ(ViewTreeDump::dump(*window), "Window 0 0 400 300 1\n  View 1 2 3 4 1\n    View 0 0 5 5 0.5 hidden\n");
}

}  // namespace
}  // namespace platform
