#include "settings/lock/latchkeep.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/ui/application.hpp"
#include "settings/lock/latchkeep_splash_view_controller.hpp"
#include "settings/lock/testing/latchkeep_test_support.hpp"

namespace settings {
namespace {

void post(std::string_view name) { platform::NotificationCenter::defaultCenter().post(name); }

class LatchkeepBackgroundLockTest : public LatchkeepScreenTest, public testing::WithParamInterface<const char*> {
protected:
    LatchkeepBackgroundLockTest() : LatchkeepScreenTest(GetParam()) {}

    bool presentsItself() const { return !platform::Application::shared().device().systemAtLeast(13, 0); }
    bool covered() const {
        const auto& views = window->subviews();
        return lock().snapshotView() && std::find(views.begin(), views.end(), lock().snapshotView()) != views.end();
    }
    auto* presentedLockScreen() const { return dynamic_cast<LatchkeepSplashViewController*>(root->presentedViewController()); }
};

TEST_P(LatchkeepBackgroundLockTest, LeavingWithACodeCoversTheWindowUntilTheAppReturns) {
    lock().setPasscode(u"2580");
    post(platform::UIApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(covered());
    EXPECT_EQ(lock().snapshotView()->frame(), window->bounds());
    EXPECT_EQ(lock().snapshotView(), window->subviews().back());
    settle();
    EXPECT_EQ(presentedLockScreen() != nullptr, presentsItself());
    EXPECT_EQ(lock().backgroundLockVisible(), presentsItself());

    // The cover itself starts no unlock: only a presented lock screen asks for the code.
    LatchkeepSplashViewController* splash = presentedLockScreen();
    EXPECT_EQ(splash && codeScreen(*splash), presentsItself());

    std::shared_ptr<platform::View> cover = lock().snapshotView();
    post(platform::UIApplicationDidEnterBackgroundNotification);
    settle();
    if (presentsItself()) {
        EXPECT_EQ(lock().snapshotView(), cover);   // a live lock screen: no second lock
    }

    post(platform::UIApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(covered());   // until the next turn
    settle();
    EXPECT_FALSE(lock().snapshotView());
    EXPECT_EQ(std::count(window->subviews().begin(), window->subviews().end(), cover), 0);
    EXPECT_EQ(presentedLockScreen() != nullptr, presentsItself());
}

TEST_P(LatchkeepBackgroundLockTest, LaunchingWithACodeLocksWithoutACover) {
    lock().setPasscode(u"2580");
    post(platform::UIApplicationDidFinishLaunchingNotification);
    EXPECT_FALSE(lock().snapshotView());
    settle();
    EXPECT_EQ(presentedLockScreen() != nullptr, presentsItself());
}

TEST_P(LatchkeepBackgroundLockTest, WithoutACodeNothingLocks) {
    post(platform::UIApplicationDidFinishLaunchingNotification);
    post(platform::UIApplicationDidEnterBackgroundNotification);
    settle();
    EXPECT_FALSE(lock().snapshotView());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(lock().backgroundLockVisible());
}

TEST_P(LatchkeepBackgroundLockTest, LeavingCoversEveryWindowOnScreen) {
    auto second = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    second->setRootViewController(std::make_shared<platform::UIViewController>());
    second->makeKeyAndVisible();
    window->makeKeyAndVisible();
    auto hidden = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    settle();
    lock().setPasscode(u"2580");
    post(platform::UIApplicationDidEnterBackgroundNotification);
    const auto& covers = lock().snapshotCovers();
    ASSERT_EQ(covers.size(), 2u);
    EXPECT_EQ(covers[0].view, window->subviews().back());
    EXPECT_EQ(covers[1].view, second->subviews().back());
    EXPECT_EQ(covers[1].view->frame(), second->bounds());
    EXPECT_TRUE(hidden->subviews().empty());

    const std::shared_ptr<platform::View> secondCover = covers[1].view;
    post(platform::UIApplicationWillEnterForegroundNotification);
    settle();
    EXPECT_TRUE(lock().snapshotCovers().empty());
    EXPECT_EQ(std::count(second->subviews().begin(), second->subviews().end(), secondCover), 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, LatchkeepBackgroundLockTest, testing::Values("iphone8-12", "iphoneX-13"));

}  // namespace
}  // namespace settings
