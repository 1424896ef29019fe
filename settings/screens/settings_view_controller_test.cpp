/*
 * Drives the settings root through real containers and table taps, with the desktop's services
 * replaced by a fake that records mails and can be told to fail. The fixture builds the sheet with
 * sync objects but does not show it; a test calls present, taps rows by section and row, and reads
 * the resulting alert through sheetMessage. Taps need the sheet presented first, and transitions
 * must be finished before the outcome is checked. A second fixture runs on a phone, where the
 * orientation lock takes effect.
 */
#include "settings/screens/settings_view_controller.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/desktop/system_services.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/services/fake_reachability.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/help/help_section_controller.hpp"
#include "settings/help/privacy_section_controller_table_view_controller.hpp"
#include "settings/screens/advanced_settings_view_controller.hpp"
#include "settings/screens/alt_icon_settings_view_controller.hpp"
#include "settings/screens/dropbox_settings_view_controller.hpp"
#include "settings/screens/font_and_color_settings_view_controller.hpp"
#include "settings/screens/saved_search_view_controller.hpp"
#include "settings/screens/text_expander_settings_view_controller.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"
#include "sync/path_controller.hpp"
#include "sync/sync_coordinator.hpp"

namespace settings {
namespace {

using platform::UserDefaults;
using platform::Value;

// The coordinator is created with a presenter, but no test here looks at the sync alerts, so the
// calls are ignored.
class NoPresenter final : public syncing::SyncPresenter {
public:
    void presentFullSyncAlert(const std::u16string&, const std::u16string&, std::function<void()>) override {}
    void setFullSyncAlertMessage(const std::u16string&) override {}
    void dismissFullSyncAlert() override {}
    void presentCancelAlert(const std::u16string&, const std::u16string&) override {}
    void setNetworkActivityIndicatorVisible(bool) override {}
};

// Hands each mail to the mail program at once, or fails; or there is none. A page opens
// while the desktop has a browser.
class MailProgram final : public platform::SystemServices {
public:
    // The tests flip these between taps through the fixture's mail pointer, so one sheet can meet
    // several outcomes in turn.
    bool installed = true, works = true, browser = true;
    std::vector<platform::MailMessage> mails;
    void open(const platform::Url&, std::function<void(bool)> done) override { done(browser); }
    // Neither this nor chooseSaveLocation calls done, so a test that needs an answer from them has
    // to add one.
    void print(platform::PrintJob, std::function<void(platform::Result<platform::PrintOutcome>)>) override {}
    bool hasMailProgram() const override { return installed; }
    void composeMail(platform::MailMessage message, std::function<void(platform::Result<void>)> done) override {
        // Recorded before the outcome is chosen, so a failed mail counts too: one success and one
        // failure leave two entries.
        mails.push_back(std::move(message));
        if (works)
            done(platform::Result<void>{});
        else
            done(platform::Error{"Mail", 1, u"No mail program.", {}});
    }
    void chooseSaveLocation(std::u16string, std::function<void(std::optional<std::string>)>) override {}
};

class SettingsViewControllerTest : public IFScreenFixture {
protected:
    // The fakes are installed before the sync objects and the sheet are made, so that nothing
    // built here starts out with other services.
    SettingsViewControllerTest() {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        auto program = std::make_unique<MailProgram>();
        // The pointer is taken before the move, since install takes over the ownership. It is good
        // only while this program stays installed.
        mail = program.get();
        platform::SystemServices::install(std::move(program));
        // The folder has to be there for the path controller made over it below. It and the
        // database lie under the fixture's own container root.
        std::filesystem::create_directories(containerRoot() + "/Docs");
        SettingsSync sync;
        sync.pathController =
            syncing::PathController::create(containerRoot() + "/Docs", u"/Rellumo", containerRoot() + "/Shadow.sqlite");
        sync.coordinator = syncing::SyncCoordinator::create(
            sync.pathController, std::make_shared<NoPresenter>(),
            {std::make_unique<platform::FakeReachability>(), std::make_unique<platform::FakeReachability>()});
        container = SettingsViewController::viewControllerForDisplayingSettings(sync);
        // Only the root has been pushed so far, so the front controller is the settings screen.
        screen = std::dynamic_pointer_cast<SettingsViewController>(container->viewControllers().front());
    }
    // Kept apart from the constructor so that a test can look at the container before it is shown.
    void present() {
        ASSERT_TRUE(root->present(container, false));
        settle();
    }
    // The texts come from the table's cells and not from tableGroups, so they are what the table
    // really shows, in its order.
    std::vector<std::u16string> labels(int section) {
        std::vector<std::u16string> texts;
        for (int row = 0; row < screen->tableView().numberOfRows(section); ++row)
            texts.push_back(cellAt(*screen, section, row).textLabel().text());
        return texts;
    }
    // Taps go to the root's table even when another screen is on top. Finishing the transitions
    // puts the pushed screen or the alert in place before the test looks.
    void tap(int section, int row) {
        screen->tableView().tapRow({section, row});
        finishTransitions();
    }
    // The message of the alert over the sheet, closed once read; none without one.
    std::optional<std::u16string> sheetMessage() {
        // Anything else over the container, or nothing at all, makes the cast null and counts as
        // no message.
        auto* alert = dynamic_cast<platform::AlertController*>(container->presentedViewController());
        if (!alert) return std::nullopt;
        // Copied out before the action closes the alert, because the pointer does not keep the
        // alert alive.
        std::optional<std::u16string> message = alert->message();
        alert->chooseAction(0);
        finishTransitions();
        return message;
    }

    MailProgram* mail = nullptr;
    std::shared_ptr<MyNavigationController> container;
    std::shared_ptr<SettingsViewController> screen;
};

TEST_F(SettingsViewControllerTest, TheSheetIsAFormSheetOverANewStoreAndFollowsTheOrientationLock) {
    EXPECT_EQ(container->modalPresentationStyle, platform::PresentationStyle::FormSheet);
    EXPECT_EQ(container->modalTransitionStyle, platform::TransitionStyle::CoverVertical);
    EXPECT_TRUE(std::dynamic_pointer_cast<IFPreferencesModel>(screen->model()));

    // The desktop is a tablet in full screen, where rotation is never locked.
    UserDefaults::standard().set(shell::LockOrientationDefaultsKey, Value(true));
    // 3 lies in the accepted range of 1 to 4, so the range check cannot be what gives All here. On
    // the phone fixture the same two settings give LandscapeRight.
    UserDefaults::standard().set(shell::LockedOrientationDefaultsKey, Value(3));
    EXPECT_EQ(container->supportedInterfaceOrientations(), platform::orientation_mask::All);

    // Building the container does not count as showing: the flag goes up in viewDidAppear and down
    // in viewDidDisappear, so it is read before, during and after.
    EXPECT_FALSE(SettingsViewController::showing());
    present();
    EXPECT_TRUE(SettingsViewController::showing());
    // The close button is made in viewWillAppear, so it can be triggered only once the sheet has
    // been presented.
    screen->navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_FALSE(SettingsViewController::showing());
}

TEST_F(SettingsViewControllerTest, EscapeClosesTheSheetAsDoneDoesAlsoFromAScreenOpenedInIt) {
    present();
    // Dropbox holds row 0 here, so row 1 is Fonts & Colors, and pushing it puts two controllers on
    // the stack.
    tap(1, 1);
    ASSERT_EQ(container->viewControllers().size(), 2u);
    // The container asks the screen in front to close, and the whole sheet must go, not just the
    // pushed screen.
    EXPECT_TRUE(platform::Application::shared().handleEscape());
    finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(SettingsViewController::showing());
}

TEST_F(SettingsViewControllerTest, ListsTheVersionTheScreensAndTheOutsidePages) {
    present();
    EXPECT_EQ(screen->title, u"Settings");
    EXPECT_EQ(screen->numberOfSections(screen->tableView()), 3);
    EXPECT_EQ(labels(0), std::vector<std::u16string>{u"Rellumo"});
    auto& version = controlAt<platform::TextField>(*screen, 0, 0);
    // The fallback differs from the screen's empty one on purpose of the check: without a version
    // in the bundle, an empty field is compared with a question mark and the test fails instead of
    // passing on two empty texts.
    EXPECT_EQ(version.text(), platform::Bundle::main().info("CFBundleVersion").value_or(u"?"));
    EXPECT_FALSE(version.editable());
    // Seven rows, because the fixture supplies both sync objects; without them Dropbox would be
    // missing and six would remain.
    EXPECT_EQ(labels(1), (std::vector<std::u16string>{u"Dropbox", u"Fonts & Colors", u"TextExpander", u"Advanced",
                                                      u"Saved Search", u"Change App Icon", u"Help"}));
    EXPECT_EQ(labels(2),
              (std::vector<std::u16string>{u"Rellumo Youtube Videos", u"Email Support", u"Become a fan on Facebook",
                                           u"Follow @twitter", u"Privacy Policy"}));
    EXPECT_FALSE(screen->titleForHeader(screen->tableView(), 1));
    EXPECT_FALSE(screen->titleForFooter(screen->tableView(), 2));
    EXPECT_TRUE(hasCloseButton(*screen));

    ASSERT_TRUE(screen->userActivity);
    EXPECT_EQ(screen->userActivity->activityType, platform::Bundle::main().identifier() + ".openSettings");
    EXPECT_EQ(screen->userActivity->title, u"Open Settings");
    EXPECT_EQ(screen->userActivity->userInfo.at("settingsKey"), Value(u"settingsValue"));
    EXPECT_TRUE(screen->userActivity->eligibleForSearch);
    EXPECT_TRUE(screen->userActivity->eligibleForPrediction);
}

TEST_F(SettingsViewControllerTest, EachLinkRowOpensItsScreenOverTheRootsStore) {
    present();
    using Check = bool (*)(platform::UIViewController*);
    // Each row is paired with a test for the class it must open. The lambdas capture nothing, so
    // they convert to plain function pointers, and a null controller fails the cast and with it
    // the check.
    const std::vector<std::pair<platform::IndexPath, Check>> links{
        {{1, 0}, [](platform::UIViewController* c) { return !!dynamic_cast<DropboxSettingsViewController*>(c); }},
        {{1, 1}, [](platform::UIViewController* c) { return !!dynamic_cast<FontAndColorSettingsViewController*>(c); }},
        {{1, 2}, [](platform::UIViewController* c) { return !!dynamic_cast<TextExpanderSettingsViewController*>(c); }},
        {{1, 3}, [](platform::UIViewController* c) { return !!dynamic_cast<AdvancedSettingsViewController*>(c); }},
        {{1, 4}, [](platform::UIViewController* c) { return !!dynamic_cast<SavedSearchViewController*>(c); }},
        {{1, 5}, [](platform::UIViewController* c) { return !!dynamic_cast<AltIconSettingsViewController*>(c); }},
        {{1, 6}, [](platform::UIViewController* c) { return !!dynamic_cast<HelpSectionController*>(c); }},
        {{2, 4},
         [](platform::UIViewController* c) { return !!dynamic_cast<PrivacySectionControllerTableViewController*>(c); }},
    };
    for (const auto& [path, isExpected] : links) {
        tap(path.section, path.row);
        platform::UIViewController* top = container->top();
        EXPECT_TRUE(isExpected(top)) << "row " << path.section << "." << path.row;
        // The store can be compared only for screens built on the generic table; others are
        // checked by class alone.
        if (auto* table = dynamic_cast<IFGenericTableViewController*>(top)) {
            EXPECT_EQ(table->model(), screen->model()) << "row " << path.section << "." << path.row;
        }
        // Popping returns to the root, so the next top controller can only be the one that the
        // next tap pushed.
        container->pop(false);
        settle();
    }
}

TEST_F(SettingsViewControllerTest, TheButtonRowsOpenTheOutsidePages) {
    present();
    // The application's list may already hold entries, so the new ones are counted from here.
    const std::size_t before = platform::Application::shared().openedURLs().size();
    // Rows 1 and 4 are left out because they open the support mail and the privacy policy, not an
    // outside page.
    tap(2, 0);
    tap(2, 2);
    tap(2, 3);
    const auto& opened = platform::Application::shared().openedURLs();
    ASSERT_EQ(opened.size(), before + 3);
    // The addresses are settings, so only their scheme and the difference between neighbours are
    // checked, not their text.
    for (std::size_t i = before; i < opened.size(); ++i) EXPECT_EQ(opened[i].scheme, "https");
    EXPECT_NE(opened[before].absoluteString, opened[before + 1].absoluteString);
    EXPECT_NE(opened[before + 1].absoluteString, opened[before + 2].absoluteString);
}

TEST_F(SettingsViewControllerTest, ThePagesThatNoBrowserOpensAreSaidOverTheSheetWithTheirAddressOnTheClipboard) {
    present();
    // Sends each opening to the fake program, whose browser switch then decides whether it
    // succeeds.
    platform::Application::shared().setOpener(
        [this](const platform::Url& url, std::function<void(bool)> done) { mail->open(url, std::move(done)); });
    mail->browser = false;
    for (int row : {0, 2, 3}) {
        const std::size_t before = platform::Application::shared().openedURLs().size();
        tap(2, row);
        // An address is listed even when its opening fails, which is how the test learns what the
        // message and the clipboard must hold.
        ASSERT_EQ(platform::Application::shared().openedURLs().size(), before + 1) << row;
        const std::u16string address = platform::u16(platform::Application::shared().openedURLs().back().absoluteString);
        // Reading the message also closes the alert, so the next row is tapped with nothing over
        // the sheet.
        const std::optional<std::u16string> message = sheetMessage();
        ASSERT_TRUE(message) << "nothing said for row " << row;
        EXPECT_NE(message->find(address), std::u16string::npos) << platform::utf8(*message);
        EXPECT_EQ(platform::Pasteboard::general().string(), address);
    }
    // A page that opens says nothing.
    mail->browser = true;
    tap(2, 0);
    EXPECT_FALSE(sheetMessage());
}

TEST_F(SettingsViewControllerTest, TheSupportMailGoesToTheSupportAddressAndItsOutcomeIsSaidOverTheSheet) {
    present();
    // Shows that no alert is up yet, so the message read later must come from the mail.
    EXPECT_FALSE(sheetMessage());
    tap(2, 1);
    // The alert is presented only after the mail sheet has gone, so one more round of transitions
    // follows the one in tap.
    finishTransitions();
    ASSERT_EQ(mail->mails.size(), 1u);
    EXPECT_EQ(mail->mails[0].to, std::vector<std::u16string>{
                                     UserDefaults::standard().string(SupportMailAddressDefaultsKey).value_or(u"")});
    EXPECT_TRUE(mail->mails[0].subject.empty());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // A mail that the program accepts is reported as saved, not as sent.
    EXPECT_EQ(sheetMessage(), u"Result: Mail saved");

    mail->works = false;
    tap(2, 1);
    finishTransitions();
    EXPECT_EQ(sheetMessage(), u"Result: Mail sending failed");

    // Without a mail program no mail sheet is offered.
    mail->installed = false;
    tap(2, 1);
    finishTransitions();
    // Still the two mails from before, the accepted one and the failed one: the third tap must not
    // reach composeMail.
    EXPECT_EQ(mail->mails.size(), 2u);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(sheetMessage(), u"Device not configured to send mail.");
}

TEST_F(SettingsViewControllerTest, CloseSetsTheStatusBarStyleFromTheNightSetting) {
    // With true first, the second pass has to bring the style back from LightContent to Default,
    // so it cannot pass on a value that was never changed.
    for (bool night : {true, false}) {
        // Nothing is presented when a pass starts, provided the last close worked, so each pass
        // builds its own sheet. These have no sync objects and thus no Dropbox row.
        if (!root->presentedViewController()) {
            container = SettingsViewController::viewControllerForDisplayingSettings();
            screen = std::dynamic_pointer_cast<SettingsViewController>(container->viewControllers().front());
            present();
        }
        // Written while the sheet is already up, which shows that the setting is read at closing
        // and not when the sheet is built.
        UserDefaults::standard().set(shell::NightModeStatusBar, Value(night));
        screen->navigationItem().rightItem->trigger();
        finishTransitions();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(platform::Application::shared().statusBarStyle,
                  night ? platform::StatusBarStyle::LightContent : platform::StatusBarStyle::Default);
    }
}

class SettingsSheetOnAPhoneTest : public IFScreenFixture {
protected:
    // The device name makes this fixture a phone, where the lock is honoured, unlike the tablet of
    // the tests above.
    SettingsSheetOnAPhoneTest() : IFScreenFixture("iphone8-12") {}
};

TEST_F(SettingsSheetOnAPhoneTest, TheLockedOrientationAloneIsSupportedAndAnUnknownOneAllowsAll) {
    // The container need not be presented: it works out the orientations anew at each call, so one
    // serves all three cases.
    auto container = SettingsViewController::viewControllerForDisplayingSettings();
    UserDefaults::standard().set(shell::LockOrientationDefaultsKey, Value(true));
    UserDefaults::standard().set(shell::LockedOrientationDefaultsKey, Value(3));
    EXPECT_EQ(container->supportedInterfaceOrientations(), platform::orientation_mask::LandscapeRight);
    // The lock stays on, but 0 lies below the accepted range of 1 to 4 and names no orientation,
    // so all are allowed.
    UserDefaults::standard().set(shell::LockedOrientationDefaultsKey, Value(0));
    EXPECT_EQ(container->supportedInterfaceOrientations(), platform::orientation_mask::All);
    UserDefaults::standard().set(shell::LockOrientationDefaultsKey, Value(false));
    // The valid 3 is put back, so only the lock being off can account for All.
    UserDefaults::standard().set(shell::LockedOrientationDefaultsKey, Value(3));
    EXPECT_EQ(container->supportedInterfaceOrientations(), platform::orientation_mask::All);
}

}  // namespace
}  // namespace settings
