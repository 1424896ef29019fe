#include "shell/snapshot_fade.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/snapshot_view.hpp"

namespace shell {
namespace {

class SnapshotFadeTest : public platform::UiTestContext {
protected:
    SnapshotFadeTest() {
        window->setRootViewController(outgoing);
        outgoing->view()->setBackgroundColor(platform::Color::rgba(1, 0, 0));
        window->makeKeyAndVisible();
        settle();
    }
    platform::SnapshotView* snapshotOn(platform::UIViewController& controller) {
        for (const auto& view : controller.view()->subviews())
            if (auto* snapshot = dynamic_cast<platform::SnapshotView*>(view.get())) return snapshot;
        return nullptr;
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    std::shared_ptr<platform::UIViewController> outgoing = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::UIViewController> incoming = std::make_shared<platform::UIViewController>();
};

TEST_F(SnapshotFadeTest, TheOldScreenCoversTheNewRootUntilItHasFadedOut) {
    bringInWithSnapshotFade(*window, incoming);
    EXPECT_EQ(incoming, window->rootViewController());
    platform::SnapshotView* snapshot = snapshotOn(*incoming);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot, incoming->view()->subviews().back().get()) << "in front of the new root's views";
    EXPECT_FALSE(snapshot->picture().empty()) << "it holds the outgoing root's drawing";

    settle();
    advanceBy(kSnapshotFadeDelay + kSnapshotFadeDuration / 2);
    EXPECT_TRUE(platform::animation::isAnimating(*snapshot)) << "fading";
    EXPECT_TRUE(snapshotOn(*incoming));
    advanceBy(kSnapshotFadeDuration);
    settle();
    EXPECT_FALSE(snapshotOn(*incoming)) << "removed when the fade ends";
}

TEST_F(SnapshotFadeTest, ZeroDurationTakesThePictureAwayAtOnce) {
    bringInWithSnapshotFade(*window, incoming, 0, 0);
    EXPECT_EQ(incoming, window->rootViewController());
    settle();
    EXPECT_FALSE(snapshotOn(*incoming));
}

}  // namespace
}  // namespace shell
