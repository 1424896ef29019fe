/*
 * Runs the screen inside a presented settings sheet and checks what its rows and switch do to the
 * lock, the user defaults and the alerts. open() puts the sheet and the screen in place; the tests
 * then tap rows or fire controls, let the interface catch up with wait() or settle(), and read the
 * results. Biometrics and passcode are set up before a screen is made wherever its texts or
 * colours matter, because the cells take those when built.
 */
#include "settings/screens/touch_id_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/lock/latchkeep_create_passcode_view_controller.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"
#include "settings/lock/testing/lock_screens_test_support.hpp"
#include "settings/testing/close_button_check.hpp"

namespace settings {
namespace {

// Black marks a passcode row that can act at the time it is built, grey one that can only explain
// itself.
const platform::Color kBlack = platform::Color::white(0);
const platform::Color kGrey = platform::Color::white(0.5);

class TouchIDViewControllerTest : public LockScreensTest {
protected:
    // The screen pushed onto the settings stack, as the advanced settings do.
    std::shared_ptr<TouchIDViewController> open() {
        // The sheet is up before the screen is pushed, so the screen sits above a root screen as
        // in real use. The final layout pass lets a test look up and tap rows straight away.
        auto screen = std::make_shared<TouchIDViewController>();
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::UIViewController>());
        EXPECT_TRUE(root->present(navigation, false));
        settle();
        navigation->push(screen, false);
        wait();
        screen->tableView().layoutIfNeeded();
        return screen;
    }

    static platform::Color textColor(const std::shared_ptr<platform::TableViewCell>& cell) {
        return cell->textLabel().textColor();
    }

    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(TouchIDViewControllerTest, ACreatedCodeEnablesTheSwitchWhileTheRowColoursStayAsBuilt) {
    biometrics(platform::BiometryType::TouchID);
    std::shared_ptr<TouchIDViewController> screen = open();
    platform::TableView& table = screen->tableView();
    ASSERT_EQ(table.numberOfRows(0), 3);
    EXPECT_EQ(table.cellForRow({0, 0}), screen->setPasscodeCell().get());
    EXPECT_EQ(screen->setPasscodeCell()->textLabel().text(), u"Set Passcode");
    EXPECT_EQ(screen->deletePasscodeCell()->textLabel().text(), u"Delete Passcode");
    EXPECT_EQ(screen->useTouchIDToggleCell()->textLabel().text(), u"Use Touch ID");
    // Nothing is stored yet, so setting is on offer and deleting is not. The switch is disabled by
    // the missing passcode alone, since Touch ID is available.
    EXPECT_EQ(textColor(screen->setPasscodeCell()), kBlack);
    EXPECT_EQ(textColor(screen->deletePasscodeCell()), kGrey);
    EXPECT_FALSE(screen->touchIDSwitch()->enabled());
    EXPECT_FALSE(screen->touchIDSwitch()->on());

    table.tapRow({0, 0});
    wait();
    auto* create = dynamic_cast<LatchkeepCreatePasscodeViewController*>(codeScreen(*screen));
    ASSERT_TRUE(create);
    // The code goes in twice, first chosen and then repeated; after that the create screen closes
    // by itself and the lock accepts the code.
    enter(*create, u"2468");
    enter(*create, u"2468");
    wait();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    ASSERT_TRUE(lock().isPasscodeSet());
    EXPECT_TRUE(lock().isPasscodeValid(u"2468"));

    // Stands in for a return to the app. The refresh enables the switch, but the cells were built
    // before the code existed and keep their colours.
    platform::NotificationCenter::defaultCenter().post(platform::UIApplicationDidBecomeActiveNotification);
    settle();
    EXPECT_TRUE(screen->touchIDSwitch()->enabled());
    EXPECT_EQ(textColor(screen->setPasscodeCell()), kBlack);
    EXPECT_EQ(textColor(screen->deletePasscodeCell()), kGrey);

    // Made anew, the screen colours its rows by the stored code.
    std::shared_ptr<TouchIDViewController> again = std::make_shared<TouchIDViewController>();
    // Asking for the view is enough to load it and build the cells, so this screen needs no sheet.
    again->view();
    EXPECT_EQ(textColor(again->setPasscodeCell()), kGrey);
    EXPECT_EQ(textColor(again->deletePasscodeCell()), kBlack);
}

TEST_F(TouchIDViewControllerTest, TheSwitchSetsTheFlagAndDeletingTheCodeTurnsItOff) {
    biometrics(platform::BiometryType::TouchID);
    lock().setPasscode(u"1357");
    std::shared_ptr<TouchIDViewController> screen = open();
    platform::Switch& toggle = *screen->touchIDSwitch();
    ASSERT_TRUE(toggle.enabled());
    EXPECT_FALSE(toggle.on());

    // Setting the switch from code is only half of a user's tap; the ValueChanged action has to be
    // sent as well, since that is what writes the flag.
    toggle.setOn(true);
    toggle.sendActions(platform::ControlEvent::ValueChanged);
    EXPECT_TRUE(platform::UserDefaults::standard().boolean(LatchkeepUserDefaultsKeyTouchIDActivated));
    EXPECT_TRUE(Latchkeep::shouldUseTouchID());

    // A count of 2 is planted so that the 0 expected below proves that deleting the passcode
    // resets it.
    platform::UserDefaults::standard().set(LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts,
                                           std::int64_t{2});
    screen->tableView().tapRow({0, 1});
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);   // no confirmation
    EXPECT_FALSE(lock().isPasscodeSet());
    EXPECT_FALSE(Latchkeep::shouldUseTouchID());
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), 0u);
    // The toggle was fetched before the deletion, so these checks also show that the same switch
    // object is updated, not replaced.
    EXPECT_FALSE(toggle.on());
    EXPECT_FALSE(toggle.enabled());
}

TEST_F(TouchIDViewControllerTest, TheSwitchStaysDisabledWhileBiometricsAreUnavailable) {
    biometrics(platform::BiometryType::TouchID, false);
    // With a passcode in place, the unavailable biometrics are the only thing that can hold the
    // switch back.
    lock().setPasscode(u"1357");
    std::shared_ptr<TouchIDViewController> screen = open();
    EXPECT_FALSE(screen->touchIDSwitch()->enabled());

    // The screen does not observe the biometrics themselves; it notices the change only when the
    // write below triggers a refresh.
    biometrics(platform::BiometryType::TouchID, true);
    platform::UserDefaults::standard().set("SomeOtherKey", true);   // any defaults change refreshes
    settle();
    EXPECT_TRUE(screen->touchIDSwitch()->enabled());
}

TEST_F(TouchIDViewControllerTest, RowsThatCannotActExplainWhy) {
    struct Row {
        bool passcodeSet;
        int row;
        std::u16string title;
        std::optional<std::u16string> message;
    };
    for (const Row& row : std::vector<Row>{
             {true, 0, u"Passcode already exists", u"To set a new one, first delete the existing one"},
             {false, 1, u"No passcode", std::nullopt}}) {
        // Narrowing each character to a byte is enough here because the titles are plain ASCII.
        SCOPED_TRACE(std::string(row.title.begin(), row.title.end()));
        // Both branches set the state outright, because the lock is shared and the passcode from
        // the first round would otherwise reach the second.
        if (row.passcodeSet)
            lock().setPasscode(u"1357");
        else
            lock().deletePasscode();
        std::shared_ptr<TouchIDViewController> screen = open();
        screen->tableView().tapRow({0, row.row});
        wait();
        auto* alert = dynamic_cast<platform::AlertController*>(screen->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), row.title);
        EXPECT_EQ(alert->message(), row.message);
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0].title, u"OK");
        // A refused tap must leave the lock exactly as it was.
        EXPECT_EQ(lock().isPasscodeSet(), row.passcodeSet);
        alert->chooseAction(0);
        wait();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // Takes the sheet down so that open() can present a new one from the same root in the next
        // round.
        root->dismiss(false);
        settle();
    }
}

TEST_F(TouchIDViewControllerTest, CloseEndsTheWholeSettingsSheet) {
    std::shared_ptr<TouchIDViewController> screen = open();
    ASSERT_TRUE(hasCloseButton(*screen));
    screen->navigationItem().rightItem->trigger();
    wait();
    // Checked on the root, since the button has to dismiss the whole sheet and not just pop the
    // pushed screen.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(TouchIDViewControllerTest, TheToggleRowNamesTheDevicesBiometrics) {
    struct Row {
        platform::BiometryType type;
        bool evaluable;
        std::u16string text;
    };
    // The last case shows that the text follows what can be used: Face ID that cannot be evaluated
    // falls back to the Touch ID wording. Each round makes a new screen because the text is fixed
    // at building.
    for (const Row& row : std::vector<Row>{{platform::BiometryType::FaceID, true, u"Use Face ID"},
                                           {platform::BiometryType::TouchID, true, u"Use Touch ID"},
                                           {platform::BiometryType::FaceID, false, u"Use Touch ID"}}) {
        biometrics(row.type, row.evaluable);
        auto screen = std::make_shared<TouchIDViewController>();
        screen->view();
        EXPECT_EQ(screen->useTouchIDToggleCell()->textLabel().text(), row.text);
    }
}

}  // namespace
}  // namespace settings
