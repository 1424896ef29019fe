#include "browser/searchbar.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "browser/testing/bar_test_support.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::Rect;

// A 400 × 44 bar with padding 3 at the top, 2 at the bottom and 10 at the sides.
class SearchbarTest : public platform::UiTestContext {
protected:
    SearchbarTest() {
        bar->setFrame(Rect(0, 0, 400, 44));
        bar->setPadding({3, 10, 2, 10});
        bar->setSearchView(field);
    }
    void layOut() {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }

    std::shared_ptr<Searchbar> bar = std::make_shared<Searchbar>();
    std::shared_ptr<platform::View> field = std::make_shared<platform::View>(Rect(0, 0, 100, 30));
};

TEST_F(SearchbarTest, FieldIsCentredVerticallyBetweenTheButtons) {
    auto left = sideButton(30, {0, -5, 0, 10});
    auto right = sideButton(40, {0, 10, 0, 15});
    bar->setLeftButton(left);
    bar->setRightButton(right);
    layOut();
    // 39 points of content for a 30-point field: 3 + 4.5, rounded half away from zero.
    EXPECT_EQ(field->frame(), Rect(40, 8, 310, 30));
    EXPECT_EQ(left->frame(), Rect(0, 3, 40, 39));
    EXPECT_EQ(left->imageEdgeInsets, (EdgeInsets{0, 5, 0, 10}));
    EXPECT_EQ(right->frame(), Rect(350, 3, 50, 39));
    EXPECT_EQ(right->imageEdgeInsets, (EdgeInsets{0, 10, 0, 25}));

    bar->setLeftButton(nullptr);
    layOut();
    EXPECT_EQ(field->frame(), Rect(10, 8, 340, 30));
}

TEST_F(SearchbarTest, SingleDocumentWindowMovesNoButton) {
    shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeNewCloud);
    auto left = sideButton(30);
    bar->setLeftButton(left);
    layOut();
    EXPECT_EQ(left->frame(), Rect(0, 3, 40, 39));
    EXPECT_EQ(field->frame(), Rect(40, 8, 350, 30));
}

TEST_F(SearchbarTest, FieldAlreadyInPlaceIsNotTouched) {
    layOut();
    int frameSets = field->stats().frameSets;
    layOut();
    EXPECT_EQ(field->stats().frameSets, frameSets);
}

TEST_F(SearchbarTest, ShowingAFieldReplacesAndOwnsIt) {
    EXPECT_EQ(field->accessibilityLabel, u"Search");
    EXPECT_EQ(field->superview(), bar.get());

    auto named = std::make_shared<platform::View>();
    named->accessibilityLabel = u"Filter";
    std::weak_ptr<platform::View> owned = named;
    bar->setSearchView(std::move(named));
    EXPECT_EQ(field->superview(), nullptr);
    ASSERT_FALSE(owned.expired());
    EXPECT_EQ(bar->searchView(), owned.lock());
    EXPECT_EQ(owned.lock()->accessibilityLabel, u"Filter");

    bar->setSearchView(nullptr);
    EXPECT_EQ(bar->searchView(), nullptr);
    settle();
    EXPECT_TRUE(owned.expired());
}

}  // namespace
}  // namespace browser
