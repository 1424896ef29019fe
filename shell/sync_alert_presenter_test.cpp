#include "shell/sync_alert_presenter.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace shell {
namespace {

using platform::AlertDriver;

class SyncAlertPresenterTest : public platform::UiTestContext {
protected:
    SyncAlertPresenterTest() : window(std::make_shared<platform::Window>(platform::Rect(0, 0, 1024, 768))) {
        window->setRootViewController(hub);
        window->makeKeyAndVisible();
        settle();
    }
    std::shared_ptr<platform::UIViewController> hub = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::Window> window;
    SyncAlertPresenter presenter{[this] { return hub.get(); }};
};

TEST_F(SyncAlertPresenterTest, TheFullSyncAlertShowsOverWhatTheHubPresentsAndFollowsTheSync) {
    auto sheet = std::make_shared<platform::UIViewController>();
    ASSERT_TRUE(hub->present(sheet, false));
    settle();
    int cancelled = 0;
    presenter.presentFullSyncAlert(u"Syncing", u"\"Documents\"", [&] { ++cancelled; });
    advanceBy(0.3);
    ASSERT_NE(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::alert()->presentingViewController(), sheet.get());
    presenter.setFullSyncAlertMessage(u"\"Projects\"");
    EXPECT_EQ(*AlertDriver::alert()->message(), u"\"Projects\"");
    EXPECT_TRUE(AlertDriver::tap(u"Cancel"));
    advanceBy(0.3);
    EXPECT_EQ(cancelled, 1);

    presenter.presentFullSyncAlert(u"Syncing", u"", [] {});
    advanceBy(0.3);
    ASSERT_NE(AlertDriver::alert(), nullptr);
    presenter.dismissFullSyncAlert();
    advanceBy(0.3);
    EXPECT_EQ(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::topPresented(), sheet.get());
}

TEST_F(SyncAlertPresenterTest, ARefusalShowsOnTheHubWithOneCancel) {
    presenter.presentCancelAlert(u"Not linked", u"Link your Dropbox account first.");
    advanceBy(0.3);
    ASSERT_NE(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::alert()->presentingViewController(), hub.get());
    EXPECT_EQ(AlertDriver::actionTitles(), (std::vector<std::u16string>{u"Cancel"}));
}

// "Sync All Now" is pressed in the settings sheet: the refusal and the errors show over it.
TEST_F(SyncAlertPresenterTest, TheRefusalAndTheErrorsShowOverASheetTheHubPresents) {
    auto sheet = std::make_shared<platform::UIViewController>();
    ASSERT_TRUE(hub->present(sheet, false));
    settle();
    presenter.presentCancelAlert(u"Not linked", u"Link your Dropbox account first.");
    advanceBy(0.3);
    ASSERT_NE(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::alert()->presentingViewController(), sheet.get());
    EXPECT_TRUE(AlertDriver::tap(u"Cancel"));
    advanceBy(0.3);
    EXPECT_TRUE(presenter.presentSyncError(u"Syncing is off", u"The sync records could not be opened."));
    advanceBy(0.3);
    ASSERT_NE(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::alert()->presentingViewController(), sheet.get());
}

TEST_F(SyncAlertPresenterTest, ASyncErrorShowsOnTheHubWithOneOK) {
    EXPECT_TRUE(presenter.presentSyncError(u"Syncing is off", u"The sync records could not be opened."));
    advanceBy(0.3);
    ASSERT_NE(AlertDriver::alert(), nullptr);
    EXPECT_EQ(AlertDriver::alert()->presentingViewController(), hub.get());
    EXPECT_EQ(*AlertDriver::alert()->message(), u"The sync records could not be opened.");
    EXPECT_EQ(AlertDriver::actionTitles(), (std::vector<std::u16string>{u"OK"}));
    EXPECT_TRUE(AlertDriver::tap(u"OK"));
    advanceBy(0.3);
    EXPECT_EQ(AlertDriver::alert(), nullptr);
}

TEST_F(SyncAlertPresenterTest, NothingShowsWithoutAHub) {
    SyncAlertPresenter withoutWindow{[] { return static_cast<platform::UIViewController*>(nullptr); }};
    withoutWindow.presentFullSyncAlert(u"Syncing", u"", [] {});
    withoutWindow.setFullSyncAlertMessage(u"x");
    withoutWindow.dismissFullSyncAlert();
    withoutWindow.presentCancelAlert(u"Not linked", u"");
    EXPECT_FALSE(withoutWindow.presentSyncError(u"Syncing is off", u""));   // told again at the next chance
    advanceBy(0.3);
    EXPECT_EQ(AlertDriver::alert(), nullptr);
}

}  // namespace
}  // namespace shell
