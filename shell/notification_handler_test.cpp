// Item alarms in front and on tap: the app's own alert whenever one fires in
// front, the document opened and searched in the right window on "Check" or a
// tap, nothing for a notification without a path, and from system 13 the
// application delegate routing each to the key scene's window.

#include "shell/notification_handler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/path_value.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "shell/application_controller.hpp"
#include "shell/testing/fake_receiving_window.hpp"
#include "shell/testing/recording_button_factory.hpp"

namespace shell {
namespace {

// The identifier names the item; the body is its text, which the opened document searches for.
platform::DeliveredNotification alarm(std::u16string item, std::optional<std::u16string> path, double firedAt) {
    platform::DeliveredNotification delivered;
    // For "/docs/a.txt" the identifier is "/docs/a.txt#n7", and the same string is the key of the
    // path below, as the handler looks the path up by identifier. Without a path the identifier is
    // "#n7" and the user information stays empty.
    delivered.request.identifier = path.value_or(u"") + u"#n7";
    delivered.request.content.title = u"Reminder";
    delivered.request.content.body = item;
    if (path)
        delivered.request.content.userInfo = {{platform::utf8(delivered.request.identifier), platform::Value(*path)}};
    delivered.date = platform::Date{firedAt};
    return delivered;
}

// Unless a test names another action, the response is a tap on the notification itself, the one
// action that opens a document.
platform::NotificationResponse tap(platform::DeliveredNotification notification,
                                   std::string action = std::string(platform::UNNotificationDefaultActionIdentifier)) {
    return {std::move(notification), std::move(action)};
}

// Gives each test a recording document browser, a captured system log and a badge that is not
// zero, with helpers to find the alert on top of a window and press its buttons.
class NotificationHandlerTest : public platform::UiTestContext {
protected:
    NotificationHandlerTest() : UiTestContext("ipad-14") {
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
        // The hook writes into this fixture's list, so the destructor must put the previous one
        // back before the list goes away.
        previousHook = platform::setSystemLogHook([this](std::u16string_view line) { logged.emplace_back(line); });
        // Starts above zero so that a test can see the badge being cleared.
        platform::Application::shared().iconBadgeNumber = 3;
    }
    ~NotificationHandlerTest() override { platform::setSystemLogHook(previousHook); }

    platform::AlertController* shownAlert(FakeReceivingWindow& target) {
        // Null when something other than an alert is on top, so a test can assert that one is
        // shown.
        return dynamic_cast<platform::AlertController*>(topPresenter(*target.window()));
    }
    void choose(platform::AlertController& alert, std::u16string_view title) {
        // Buttons are found by title and not by position; a title that is missing fails the test
        // instead of passing silently.
        for (std::size_t i = 0; i < alert.actions().size(); ++i)
            if (alert.actions()[i].title == title) {
                alert.chooseAction(i);
                advanceBy(1);   // the alert's dismissal
                return;
            }
        ADD_FAILURE() << "no such action";
    }

    RecordingDocumentBrowser browser;
    std::vector<std::u16string> logged;
    platform::SystemLogHook previousHook;
};

TEST_F(NotificationHandlerTest, AnAlarmInFrontShowsTheAppsAlertInAnyMinuteAndCheckOpensItsDocument) {
    // Same minute, and a later one: the alert shows either way.
    for (double firedAt : {0.0, -600.0}) {
        SCOPED_TRACE(firedAt);
        FakeReceivingWindow target(false);
        // The recorder belongs to the fixture and outlives each round, so its log is emptied
        // first.
        browser.log.clear();
        std::vector<platform::PresentationOptions> options;
        presentNotificationInFront(alarm(u"call Ann", u"/docs/Work.txt", firedAt), target, &browser,
                                   [&](platform::PresentationOptions o) { options.push_back(o); });
        // Checked before any button is pressed: the completion does not wait for the user's
        // answer.
        EXPECT_EQ(options, std::vector<platform::PresentationOptions>{platform::presentation_option::None});
        EXPECT_EQ(platform::Application::shared().iconBadgeNumber, 0);
        EXPECT_EQ(logged.back(), u"Presented notification in active app:/docs/Work.txt#n7\n");
        platform::AlertController* alert = shownAlert(target);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), u"Reminder");
        EXPECT_EQ(alert->message(), u"call Ann");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[1].title, u"Dismiss");
        choose(*alert, u"Check");
        settle();
        // The quotes are part of the query: the body "call Ann" is searched for as one phrase, not
        // as two words.
        EXPECT_EQ(browser.log, std::vector<std::string>{"open /docs/Work.txt searching \"call Ann\""});
        // Opening the document has made the document browser the window's root controller.
        EXPECT_EQ(target.window()->rootViewController(), target.documentBrowser());
    }
}

TEST_F(NotificationHandlerTest, DismissAndANotificationWithoutAPathLeaveTheWindowAsItWas) {
    FakeReceivingWindow target(false);
    presentNotificationInFront(alarm(u"x", u"/docs/a.txt", 0), target, &browser, [](platform::PresentationOptions) {});
    choose(*shownAlert(target), u"Dismiss");
    settle();
    // The alert appears without a path too; its "Check" reaches openDocument, which returns before
    // it changes the window, so the hub is still the root at the end.
    presentNotificationInFront(alarm(u"y", std::nullopt, 0), target, &browser, [](platform::PresentationOptions) {});
    choose(*shownAlert(target), u"Check");
    settle();
    EXPECT_TRUE(browser.log.empty());
    EXPECT_EQ(target.window()->rootViewController(), target.hub());
}

TEST_F(NotificationHandlerTest, ATapOpensItsDocumentOnlyWhenItNamesOne) {
    struct Case {
        const char* name;
        std::optional<std::u16string> path;
        std::string action;
        bool editorShown;
        // What the document browser and the window are expected to record; both empty means that
        // nothing was opened and no editor closed.
        std::vector<std::string> opened, windowLog;
    } cases[] = {
        {"tap", u"/docs/a.txt", std::string(platform::UNNotificationDefaultActionIdentifier), false,
         {"open /docs/a.txt searching \"item\""}, {}},
        {"tap over an editor", u"/docs/a.txt", std::string(platform::UNNotificationDefaultActionIdentifier), true,
         {"open /docs/a.txt searching \"item\""}, {"close editor"}},
        {"no path", std::nullopt, std::string(platform::UNNotificationDefaultActionIdentifier), true, {}, {}},
        {"another action", u"/docs/a.txt", "com.apple.UNNotificationDismissActionIdentifier", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReceivingWindow target(true);
        if (c.editorShown) target.showEditorOverBrowser();
        // Kept for the cases that open nothing, where the root must be the same controller
        // afterwards.
        const auto rootBefore = target.window()->rootViewController();
        browser.log.clear();
        // Set anew in each round, as the round before has cleared it.
        platform::Application::shared().iconBadgeNumber = 2;
        int completions = 0;
        answerNotificationResponse(tap(alarm(u"item", c.path, 0), c.action), target, &browser, [&] { ++completions; });
        // Once in every case, also for the action that the handler does not act on.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(platform::Application::shared().iconBadgeNumber, 0);
        EXPECT_EQ(browser.log, c.opened);
        // "tap over an editor" closes the editor before opening, while "no path" starts with an
        // editor too and must leave it open.
        EXPECT_EQ(target.log, c.windowLog);
        EXPECT_EQ(target.window()->rootViewController(), c.opened.empty() ? rootBefore : target.documentBrowser());
    }
}

// A document whose name is not UTF-8: the notification carries the path's bytes, and a tap opens that very file.
TEST_F(NotificationHandlerTest, ATapOpensADocumentWhoseNameIsNotUtf8) {
    FakeReceivingWindow target(true);
    // The identifier is text and can hold only the replacement character where the file name has a
    // byte that is not UTF-8. It serves as the key alone; a path rebuilt from it would name
    // another file.
    platform::DeliveredNotification delivered = alarm(u"item", u"/docs/Caf\uFFFD.txt", 0);
    // Replaces the entry made by alarm() with one whose value carries the raw byte E9, under the
    // same key, so the lookup still succeeds.
    delivered.request.content.userInfo = {
        {platform::utf8(delivered.request.identifier), platform::pathValue("/docs/Caf\xE9.txt")}};
    answerNotificationResponse(tap(delivered), target, &browser, [] {});
    EXPECT_EQ(browser.log, std::vector<std::string>{"open /docs/Caf\xE9.txt searching \"item\""});
}

// A scene delegate with its window, as the app's scenes have.
class WindowSceneDelegate : public platform::SceneDelegate, public ReceivingScene {
public:
    // Hands the test a pointer to the window, which is a member and so lives only as long as this
    // delegate. The vector therefore must not be read after the scene is gone.
    explicit WindowSceneDelegate(std::vector<FakeReceivingWindow*>& all) { all.push_back(&window); }
    ReceivingWindow& receivingWindow() override { return window; }
    FakeReceivingWindow window{true};
};

TEST_F(NotificationHandlerTest, FromSystem13TheApplicationDelegateTakesAlarmsToTheKeyScenesWindow) {
    platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
    std::vector<FakeReceivingWindow*> scenes;
    // Shared with the application's services, so the test can still read what was recorded after
    // the services have been moved into the controller.
    auto services = std::make_shared<RecordingDocumentBrowser>();
    ApplicationServices app;
    app.documentBrowser = services;
    // Called for each scene that connects, and each delegate made adds its window to the list, so
    // the list follows the order in which the delegates were made.
    app.makeSceneDelegate = [&scenes] { return std::make_unique<WindowSceneDelegate>(scenes); };
    auto delegate = std::make_unique<ApplicationController>(std::move(app));
    // The launch takes ownership of the delegate; the plain pointer is kept to compare it with the
    // notification center's delegate.
    ApplicationController* controller = delegate.get();
    platform::Application::shared().launch(std::move(delegate));
    // Asks for a second scene beside the one from the launch, as routing can only be told apart
    // with two windows.
    platform::Application::shared().requestSceneSessionActivation(std::nullopt);
    settle();
    ASSERT_EQ(scenes.size(), 2u);
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    ASSERT_EQ(center.delegate, controller);

    // With the first window key, the tap must open the document there and leave the second window
    // on its hub.
    scenes[0]->window()->makeKeyAndVisible();
    center.delegate->didReceive(tap(alarm(u"item", u"/docs/a.txt", 0)), [] {});
    EXPECT_EQ(scenes[0]->window()->rootViewController(), scenes[0]->documentBrowser());
    EXPECT_EQ(scenes[1]->window()->rootViewController(), scenes[1]->hub());
    // One entry, the first scene's browser: the document was opened once and in no other window.
    EXPECT_EQ(services->browsers, std::vector<platform::UIViewController*>{scenes[0]->documentBrowser().get()});

    // The key window moves to the second scene, and the next alarm must follow it: the alert
    // stands there and not over the first window, where the last document was opened.
    scenes[1]->window()->makeKeyAndVisible();
    center.delegate->willPresent(alarm(u"item", u"/docs/a.txt", 0), [](platform::PresentationOptions) {});
    EXPECT_TRUE(dynamic_cast<platform::AlertController*>(topPresenter(*scenes[1]->window())));
    EXPECT_FALSE(dynamic_cast<platform::AlertController*>(topPresenter(*scenes[0]->window())));
}

}  // namespace
}  // namespace shell
