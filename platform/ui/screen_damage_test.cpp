// A picture kept between looks and brought up to date only where the damage
// says must equal a picture drawn afresh, whatever changed in the tree.
#include "platform/ui/screen_damage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

constexpr int kSide = 80;

// Draws a square of its colour at an offset, which may lie outside its frame.
class Marked : public View {
public:
    Marked(Rect frame, Color color, Point at = {0, 0}) : View(frame), color_(color), at_(at) {}
    void redraw(Color color, Point at) {
        color_ = color;
        at_ = at;
        setNeedsDisplay();
    }
    void draw(Context& c, Rect) override { c.fillRect(Rect(at_.x, at_.y, 8, 8), color_); }

private:
    Color color_;
    Point at_;
};

class ScreenDamageTest : public UiTestContext {
protected:
    ScreenDamageTest() {
        window->setBackgroundColor(Color::white(1));
        back->setBackgroundColor(Color::rgba(0, 0, 1));
        front->setBackgroundColor(Color::rgba(1, 0, 0));
        scroller->setClipsToBounds(true);
        scroller->setBackgroundColor(Color::rgba(0, 1, 0));
        content->setBackgroundColor(Color::rgba(0.5, 0.5, 0));
        scroller->addSubview(content);
        for (auto v : {back, front, std::shared_ptr<View>(marked), scroller}) window->addSubview(v);
        settle();
        refresh();
    }

    // Repaints what the damage names onto the kept picture; the areas painted.
    std::vector<Rect> refresh() {
        settle();
        std::vector<Rect> areas = damage.changedAreas(*window);
        for (const Rect& area : areas) {
            Context& c = kept.context();
            c.save();
            c.clipRect(area);
            composite(*window, c, area);
            c.restore();
        }
        return areas;
    }

    ::testing::AssertionResult keptLooksFresh() {
        BitmapContext fresh({kSide, kSide});
        composite(*window, fresh.context());
        Image a = kept.image(), b = fresh.image();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y)))
                    return ::testing::AssertionFailure() << "the kept picture differs at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, kSide, kSide));
    std::shared_ptr<View> back = std::make_shared<View>(Rect(5, 5, 20, 20));
    std::shared_ptr<View> front = std::make_shared<View>(Rect(15, 15, 20, 20));
    std::shared_ptr<Marked> marked = std::make_shared<Marked>(Rect(40, 5, 10, 10), Color::rgba(0, 0, 0));
    std::shared_ptr<View> scroller = std::make_shared<View>(Rect(5, 45, 70, 30));
    std::shared_ptr<View> content = std::make_shared<View>(Rect(0, 10, 70, 10));
    ScreenDamage damage;
    BitmapContext kept{{kSide, kSide}};
};

TEST_F(ScreenDamageTest, TheKeptPictureFollowsEveryKindOfChange) {
    struct Change {
        std::string what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a background", [&] { back->setBackgroundColor(Color::rgba(1, 1, 0)); }},
        {"a move", [&] { front->setFrame(Rect(30, 20, 20, 20)); }},
        {"a view hidden", [&] { back->setHidden(true); }},
        {"a view shown again", [&] { back->setHidden(false); }},
        {"an alpha", [&] { front->setAlpha(0.4); }},
        {"a new drawing", [&] { marked->redraw(Color::rgba(1, 0, 1), {1, 1}); }},
        {"a drawing past the frame", [&] { marked->redraw(Color::rgba(0, 0, 0), {20, 20}); }},
        {"that drawing back inside", [&] { marked->redraw(Color::rgba(0, 0, 0), {0, 0}); }},
        {"a new drawing under a view in front of it",
         [&] {
             marked->setFrame(Rect(20, 20, 10, 10));
             refresh();
             marked->redraw(Color::rgba(0, 1, 0), {2, 2});
         }},
        {"a new drawing and a move in one look",
         [&] {
             marked->redraw(Color::rgba(1, 0, 0), {0, 0});
             marked->setFrame(Rect(40, 5, 10, 10));
         }},
        {"an order", [&] { window->bringSubviewToFront(back.get()); }},
        {"a scroll", [&] { scroller->setBounds(Rect(0, 8, 70, 30)); }},
        {"a view with a shadow moves",
         [&] {
             back->layer().shadow = Shadow{Color::rgba(0, 0, 0), {4, 4}, 4, 0.8};
             back->setFrame(Rect(8, 8, 20, 20));
         }},
        {"a view added", [&] { content->addSubview(std::make_shared<Marked>(Rect(2, 0, 10, 10), Color::white(0))); }},
        {"a view removed", [&] { front->removeFromSuperview(); }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_FALSE(refresh().empty()) << change.what;
        EXPECT_TRUE(keptLooksFresh()) << change.what;
    }
}

TEST_F(ScreenDamageTest, OnlyWhatChangedIsRepainted) {
    EXPECT_TRUE(refresh().empty()) << "nothing changed";
    marked->redraw(Color::rgba(0, 1, 1), {0, 0});
    const std::vector<Rect> areas = refresh();
    ASSERT_EQ(areas.size(), 1u);
    // The marked view's 10 x 10 frame, widened to whole points with one for antialiasing.
    EXPECT_EQ(areas[0], Rect(39, 4, 12, 12));
    EXPECT_TRUE(refresh().empty()) << "and nothing the next time";
    marked->setHidden(true);
    refresh();
    marked->redraw(Color::rgba(1, 1, 0), {0, 0});
    EXPECT_TRUE(refresh().empty()) << "a new drawing of a hidden view";
}

TEST_F(ScreenDamageTest, AWholePictureAtTheFirstLookAndAfterAResize) {
    ScreenDamage first;
    EXPECT_EQ(first.changedAreas(*window), std::vector<Rect>{Rect(0, 0, kSide, kSide)});
    window->setFrame(Rect(0, 0, 60, 70));
    settle();
    EXPECT_EQ(first.changedAreas(*window), std::vector<Rect>{Rect(0, 0, 60, 70)});
    first.forget();
    EXPECT_EQ(first.changedAreas(*window), std::vector<Rect>{Rect(0, 0, 60, 70)});
}

}  // namespace
}  // namespace platform
