/*
 * Checks the route of a drop from the hit view to the delegate. The fixture builds a window with a
 * target view and a child inside it, and the tests attach interactions to the target only, so
 * drops on the child have to climb. A recording delegate with adjustable answers shows what it was
 * asked and what it performed, while simulated drops supply the items.
 */
#include "platform/ui/drop_interaction.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/drop_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Takes items only if one of them is text or a URL and the handles switch is on, so a test can
// make it refuse for either reason.
struct RecordingDelegate : DropDelegate {
    bool canHandle(DropInteraction&, const DropSession& session) override {
        return session.hasItemsConforming({"public.text", "public.url"}) && handles;
    }
    DropProposal sessionDidUpdate(DropInteraction& interaction, const DropSession& session) override {
        // Recorded while proposing, in the coordinates of the interaction's own view rather than
        // of the view that was hit.
        location = session.location(interaction.view().get());
        return {proposal};
    }
    void performDrop(DropInteraction&, const DropSession& session) override {
        ++performed;
        session.loadStrings([this](std::vector<std::u16string> strings) { loaded = std::move(strings); });
    }
    bool handles = true;
    DropOperation proposal = DropOperation::Copy;
    Point location;
    int performed = 0;
    // Optional, so that "not delivered yet" differs from "delivered an empty list".
    std::optional<std::vector<std::u16string>> loaded;
};

class DropInteractionTest : public UiTestContext {
protected:
    DropInteractionTest() {
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        target = std::make_shared<View>(Rect(20, 40, 200, 200));
        // The child's origin is (10, 10) inside the target and so (30, 50) in the window.
        child = std::make_shared<View>(Rect(10, 10, 50, 50));
        window->addSubview(target);
        target->addSubview(child);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> target, child;
    RecordingDelegate delegate;
};

TEST_F(DropInteractionTest, ADropOnASubviewReachesTheNearestInteractionAndLoadsLater) {
    DropInteraction interaction(*target, delegate);
    std::vector<DropItem> items{{"public.utf8-plain-text", u"- task"}, {"public.url", u"https://example.com/"}};
    EXPECT_TRUE(simulateDrop(*child, Point(5, 5), items));
    EXPECT_EQ(1, delegate.performed);
    // Point (5, 5) in the child plus the child's origin (10, 10) gives (15, 15) in the target.
    EXPECT_EQ(Point(15, 15), delegate.location);
    EXPECT_FALSE(delegate.loaded) << "the strings come on a later turn";
    runUntilIdle();
    ASSERT_TRUE(delegate.loaded);
    EXPECT_EQ((std::vector<std::u16string>{u"- task", u"https://example.com/"}), *delegate.loaded);
}

// Each row pairs the delegate's settings with what a drag reports and whether the drop goes
// through. In "refused" and "other type" the delegate would propose Copy, but canHandle says no
// first, so the drag reports Cancel. "forbidden" is passed on unchanged and still performs
// nothing.
TEST_F(DropInteractionTest, OnlyACopyOrMoveOfItemsTheDelegateTakesIsPerformed) {
    struct Case {
        const char* name;
        bool handles;
        DropOperation proposal;
        std::string type;
        DropOperation proposed;   // what a drag over the view is told
        bool performed;
    } cases[] = {
        {"copy", true, DropOperation::Copy, "public.utf8-plain-text", DropOperation::Copy, true},
        {"move", true, DropOperation::Move, "public.url", DropOperation::Move, true},
        {"cancel", true, DropOperation::Cancel, "public.utf8-plain-text", DropOperation::Cancel, false},
        {"forbidden", true, DropOperation::Forbidden, "public.utf8-plain-text", DropOperation::Forbidden, false},
        {"refused", false, DropOperation::Copy, "public.utf8-plain-text", DropOperation::Cancel, false},
        {"other type", true, DropOperation::Copy, "public.data", DropOperation::Cancel, false},
    };
    for (const Case& c : cases) {
        // A new delegate and interaction for each row start the count at zero, and the previous
        // row's interaction has left the registry by then.
        RecordingDelegate d;
        d.handles = c.handles;
        d.proposal = c.proposal;
        DropInteraction interaction(*target, d);
        std::vector<DropItem> items{{c.type, u"x"}};
        // Window point (50, 50) is (30, 10) in the target, right on the child's top edge;
        // whichever of the two views is hit, the search ends at the target's interaction.
        EXPECT_EQ(c.proposed, DropInteraction::update(*window, Point(50, 50), items).operation)
            << c.name;
        EXPECT_EQ(c.performed, simulateDrop(*target, Point(5, 5), items)) << c.name;
        EXPECT_EQ(c.performed ? 1 : 0, d.performed) << c.name;
    }
}

TEST_F(DropInteractionTest, WithoutALiveInteractionNothingTakesTheDrop) {
    EXPECT_FALSE(simulateDrop(*child, Point(5, 5), {{"public.utf8-plain-text", u"x"}}));
    {
        // The inner scope ends the interaction's life while the views stay, so the later checks
        // show that its destructor alone removes it from the search.
        DropInteraction interaction(*target, delegate);
        EXPECT_EQ(&interaction, DropInteraction::forView(child.get()));
    }
    EXPECT_EQ(nullptr, DropInteraction::forView(child.get()));
    EXPECT_FALSE(simulateDrop(*child, Point(5, 5), {{"public.utf8-plain-text", u"x"}}));
    EXPECT_EQ(0, delegate.performed);
}

}  // namespace
}  // namespace platform
