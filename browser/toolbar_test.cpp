#include "browser/toolbar.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

#include "browser/testing/bar_test_support.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/layer.hpp"

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::Rect;
using platform::View;
using Items = std::vector<std::shared_ptr<View>>;

// A 300 × 44 bar whose content, with 10 points of side padding, runs from 10 to 290.
class ToolbarTest : public platform::UiTestContext {
protected:
    explicit ToolbarTest(std::string_view preset = "ipad-12") : UiTestContext(preset) {
        bar->setFrame(Rect(0, 0, 300, 44));
        bar->setPadding({4, 10, 0, 10});
    }
    void layOut() {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }
    // Fixed widths 40, 50, 60 and 30 leave 100 points for three spaces.
    Items spacedItems() {
        return {first, Toolbar::flexibleSpace(), sideButton(50), Toolbar::flexibleSpace(), sideButton(60),
                Toolbar::flexibleSpace(), last};
    }

    std::shared_ptr<Toolbar> bar = std::make_shared<Toolbar>();
    std::shared_ptr<platform::UIButton> first = sideButton(40, {0, 15, 0, 15});
    std::shared_ptr<platform::UIButton> last = sideButton(30, {0, 15, 0, 15});
};

class PhoneToolbarTest : public ToolbarTest {
protected:
    PhoneToolbarTest() : ToolbarTest("iphone8-12") {}
};

TEST_F(ToolbarTest, FlexibleSpaceIsAHiddenViewOfFlexibleWidthOnly) {
    auto space = Toolbar::flexibleSpace();
    EXPECT_TRUE(space->hidden());
    EXPECT_EQ(space->autoresizingMask(), 2u);
}

TEST_F(ToolbarTest, SettingItemsReplacesTheOldOnesInOrder) {
    Items items = spacedItems();
    bar->setToolbarItems(items);
    std::vector<View*> added;
    for (const auto& subview : bar->subviews()) {
        View* view = subview.get();
        if (view != &bar->topDivider() && view != &bar->bottomDivider()) added.push_back(view);
    }
    ASSERT_EQ(added.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(added[i], items[i].get());

    auto only = sideButton(20);
    bar->setToolbarItems({only});
    for (const auto& item : items) EXPECT_EQ(item->superview(), nullptr);
    EXPECT_EQ(only->superview(), bar.get());

    bar->setToolbarItems({});
    EXPECT_EQ(only->superview(), nullptr);
    EXPECT_TRUE(bar->toolbarItems().empty());
    layOut();   // nothing to place
}

TEST_F(ToolbarTest, ItemsWiderThanTheBarPullTheFollowingOnesLeft) {
    auto middle = sideButton(200);
    bar->setToolbarItems({first, Toolbar::flexibleSpace(), middle, Toolbar::flexibleSpace(), last});
    layOut();
    // 280 − 270 = 10 over two spaces is 5; 280 − 310 = −30 over two is −15.
    EXPECT_EQ(middle->frame(), Rect(55, 0, 200, 40));
    middle->setFrame(Rect(0, 0, 240, 30));
    layOut();
    EXPECT_EQ(middle->frame(), Rect(35, 0, 240, 40));
    EXPECT_EQ(last->frame(), Rect(260, 0, 30, 40));
}

TEST_F(ToolbarTest, EdgeItemsKeepTheWidthsRecordedWhenTheArrayWasSet) {
    bar->setToolbarItems(spacedItems());
    first->setFrame(Rect(0, 0, 100, 30));
    layOut();
    EXPECT_EQ(first->frame(), Rect(10, 0, 40, 40));
    EXPECT_EQ(last->frame(), Rect(259, 0, 30, 40));
}

TEST_F(PhoneToolbarTest, OneItemStaysWhereTheDistributionPutsIt) {
    bar->setToolbarItems({first});
    layOut();
    EXPECT_EQ(first->frame(), Rect(10, 0, 40, 40));
    EXPECT_EQ(first->imageEdgeInsets, (EdgeInsets{0, 15, 0, 15}));
}

TEST_F(ToolbarTest, AnimatedChangesChooseTheirTransitionByTheCounts) {
    struct Case {
        const char* name;
        bool before, after;
        std::optional<platform::TransitionType> type;
        platform::TransitionSubtype subtype;
    } cases[] = {
        {"some to some", true, true, platform::TransitionType::Fade, platform::TransitionSubtype::None},
        {"some to none", true, false, platform::TransitionType::Reveal, platform::TransitionSubtype::FromBottom},
        {"none to some", false, true, platform::TransitionType::MoveIn, platform::TransitionSubtype::FromTop},
        {"none to none", false, false, std::nullopt, platform::TransitionSubtype::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto toolbar = std::make_shared<Toolbar>();
        if (c.before) toolbar->setToolbarItems({sideButton(20), sideButton(20), sideButton(20)});
        toolbar->setToolbarItems(c.after ? Items{sideButton(30), sideButton(30), sideButton(30)} : Items{}, true);
        const platform::LayerAnimation* added = toolbar->layer().animation(Toolbar::TransitionKey);
        if (!c.type) {
            EXPECT_EQ(added, nullptr);
            continue;
        }
        ASSERT_NE(added, nullptr);
        const auto* transition = std::get_if<platform::Transition>(added);
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->type, *c.type);
        EXPECT_EQ(transition->subtype, c.subtype);
        EXPECT_EQ(transition->duration, 0.4);
        EXPECT_EQ(transition->timing, platform::Timing::EaseInEaseOut);
    }

    auto still = std::make_shared<Toolbar>();
    still->setToolbarItems({sideButton(20)});
    still->setToolbarItems({sideButton(20)}, false);
    EXPECT_EQ(still->layer().animation(Toolbar::TransitionKey), nullptr);
}

TEST_F(ToolbarTest, AnAnimatedChangeOfItemsShowsTheNewOnesAtOnceAndEndsOnTheClock) {
    Items before = spacedItems();
    bar->setToolbarItems(before);
    Items after{sideButton(20), Toolbar::flexibleSpace(), sideButton(20)};
    bar->setToolbarItems(after, true);
    for (const auto& item : before) EXPECT_EQ(item->superview(), nullptr);
    for (const auto& item : after) EXPECT_EQ(item->superview(), bar.get());
    layOut();
    EXPECT_EQ(after[2]->frame(), Rect(270, 0, 20, 40));

    advanceBy(0.39);
    EXPECT_NE(bar->layer().animation(Toolbar::TransitionKey), nullptr);
    advanceBy(0.02);
    EXPECT_EQ(bar->layer().animation(Toolbar::TransitionKey), nullptr);
    EXPECT_TRUE(bar->layer().animationKeys().empty());
}

TEST_F(ToolbarTest, LayoutStopsTheItemsAnimationsButKeepsTheBarsTransition) {
    bar->setToolbarItems(spacedItems());
    bar->setToolbarItems(spacedItems(), true);
    platform::BasicAnimation slide;
    slide.keyPath = "position";
    first->layer().addAnimation(slide, "slide");
    layOut();
    EXPECT_TRUE(first->layer().animationKeys().empty());
    EXPECT_NE(bar->layer().animation(Toolbar::TransitionKey), nullptr);
}

}  // namespace
}  // namespace browser
