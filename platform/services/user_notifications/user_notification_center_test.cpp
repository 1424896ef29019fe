#include "platform/services/user_notifications/user_notification_center.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

struct RecordingDelegate : UserNotificationDelegate {
    std::vector<DeliveredNotification> presented;
    std::vector<NotificationResponse> responses;
    PresentationOptions answer = presentation_option::Alert | presentation_option::Sound;
    bool answerLater = false;
    std::function<void(PresentationOptions)> heldCompletion;
    std::function<void(const DeliveredNotification&)> onPresent;

    void willPresent(const DeliveredNotification& n, std::function<void(PresentationOptions)> completion) override {
        presented.push_back(n);
        if (onPresent) onPresent(n);
        if (answerLater) heldCompletion = std::move(completion);
        else completion(answer);
    }
    void didReceive(const NotificationResponse& response, std::function<void()> completion) override {
        responses.push_back(response);
        completion();
    }
};

struct RecordingPresenter : NotificationPresenter {
    bool active = true;
    std::vector<DeliveredNotification> banners;
    bool appIsActive() const override { return active; }
    void showBanner(const DeliveredNotification& n) override { banners.push_back(n); }
};

class UserNotificationCenterTest : public TestContext {
protected:
    UserNotificationCenterTest() {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
        berlin = *TimeZone::named("Europe/Berlin");
    }
    ~UserNotificationCenterTest() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
    }

    Date at(DateComponents c) const { return date(c, berlin); }
    // Moves the clock to a moment in Berlin, running what falls due on the way.
    void advanceTo(DateComponents c) { advanceBy(at(c).secondsSince1970 - loop().now()); }

    UserNotificationCenter& centre() { return UserNotificationCenter::current(); }
    UserNotificationCenter& grantedCentre() {
        centre().requestAuthorization(presentation_option::Alert | presentation_option::Sound, {});
        runOneTurn();
        return centre();
    }
    // The app quits and starts again over the same container.
    UserNotificationCenter& relaunch() {
        platformContext().removeExtension<UserNotificationCenter>();
        return grantedCentre();
    }

    std::optional<Error> addAndWait(NotificationRequest request) {
        std::optional<std::optional<Error>> result;
        centre().add(std::move(request), [&](std::optional<Error> e) { result = std::move(e); });
        EXPECT_FALSE(result) << "the completion comes on a later turn";
        runOneTurn();
        EXPECT_TRUE(result);
        return result ? *result : std::nullopt;
    }

    static NotificationRequest request(std::u16string id, DateComponents trigger, bool repeats = false) {
        NotificationRequest r;
        r.identifier = id;
        r.content.title = u"Due: " + id;
        r.content.body = u"body of " + id;
        r.content.userInfo = Dict{{"identifier", Value(u"/Documents/Inbox.ft")}};
        r.content.defaultSound = true;
        r.trigger = trigger;
        r.repeats = repeats;
        return r;
    }

    static std::vector<std::u16string> ids(const std::vector<NotificationRequest>& requests) {
        std::vector<std::u16string> out;
        for (const auto& r : requests) out.push_back(r.identifier);
        return out;
    }

    std::string filePath() const { return containerRoot() + "/Library/Notifications.json"; }

    TimeZone berlin = TimeZone::utc();

private:
    std::optional<std::string> savedTz_;
};

TEST_F(UserNotificationCenterTest, PermissionIsAnsweredOnALaterTurnAndGatesAdding) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        platformContext().removeExtension<UserNotificationCenter>();
        centre().setAuthorizationAnswer(answer);
        std::optional<bool> granted;
        centre().requestAuthorization(6, [&](bool g, std::optional<Error> error) {
            granted = g;
            EXPECT_FALSE(error);
        });
        EXPECT_FALSE(granted) << "never inline";
        EXPECT_FALSE(centre().authorizationGranted());
        runOneTurn();
        EXPECT_EQ(granted, answer);
        EXPECT_EQ(centre().authorizationGranted(), answer);

        auto error = addAndWait(request(u"Call Ann", {2030, 1, 1, 9, 0, 0}));
        EXPECT_EQ(error.has_value(), !answer);
        if (error) {
            EXPECT_EQ(error->domain, "UNErrorDomain");
            EXPECT_EQ(error->code, un_error::NotificationsNotAllowed);
        }
        EXPECT_EQ(centre().pending().size(), answer ? 1u : 0u);
    }
    // Refused at the next launch: what the earlier one scheduled stays, but is not shown.
    platformContext().removeExtension<UserNotificationCenter>();
    centre().setAuthorizationAnswer(false);
    centre().requestAuthorization(6, {});
    runOneTurn();
    RecordingDelegate delegate;
    centre().delegate = &delegate;
    EXPECT_EQ(centre().pending().size(), 1u);
    advanceTo({2030, 1, 1, 9, 0, 1});
    EXPECT_TRUE(delegate.presented.empty());
}

TEST_F(UserNotificationCenterTest, AddReplaceAndRemoveAreKeptInTheFileAcrossLaunches) {
    advanceTo({2027, 5, 3, 8, 0, 0});
    grantedCentre();
    EXPECT_FALSE(addAndWait(request(u"Call Ann", {2027, 5, 3, 12, 0, 0})));
    EXPECT_FALSE(addAndWait(request(u"Water plants", {2000, 1, 1, 7, 30, 0}, true)));
    EXPECT_FALSE(addAndWait(request(u"Pay rent", {2027, 5, 3, 9, 0, 0})));
    auto replacement = request(u"Call Ann", {2027, 5, 4, 10, 0, 0});
    replacement.content.body = u"about the lease";
    replacement.content.userInfo = Dict{{"identifier", Value(u"/Documents/Work.ft")},
                                        {"extra", Value(Array{Value(1), Value(true), Value(Date{12.5})})}};
    EXPECT_FALSE(addAndWait(replacement));
    centre().removePending({u"Pay rent", u"Unknown"});
    EXPECT_EQ(ids(centre().pending()), (std::vector<std::u16string>{u"Call Ann", u"Water plants"}))
        << "a replacement keeps its place";

    auto before = centre().pending();
    EXPECT_EQ(relaunch().pending(), before);
    EXPECT_EQ(centre().pending().front(), replacement);

    // A one-shot alarm that passes while the app is not running leaves the list, and is
    // delivered once permission is answered at the next start (relaunch asks).
    platformContext().removeExtension<UserNotificationCenter>();
    advanceTo({2027, 5, 4, 11, 0, 0});
    EXPECT_EQ(ids(relaunch().pending()), (std::vector<std::u16string>{u"Water plants"}));
    ASSERT_EQ(centre().delivered().size(), 1u);
    EXPECT_EQ(centre().delivered()[0].request, replacement);
    auto file = FileManager().read(filePath());
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string(file->begin(), file->end()).find("Call Ann"), std::string::npos) << "the file says so too";

    centre().removeAllPending();
    expectNoPending();   // no timer is left waiting
    EXPECT_TRUE(relaunch().pending().empty());
}

TEST_F(UserNotificationCenterTest, ADamagedFileIsSetAsideAndTheCentreStartsEmpty) {
    const std::vector<std::string> damaged = {
        "not json",
        "{\"identifier\": \"Call Ann\"}",
        "[{\"identifier\": \"Call Ann\", \"title\": \"t\", \"body\": \"b\", \"userInfo\": {}, \"defaultSound\": false,"
        " \"repeats\": false, \"trigger\": {\"year\": 2027, \"month\": 2, \"day\": 30, \"hour\": 9, \"minute\": 0,"
        " \"second\": 0}}]",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        platformContext().removeExtension<UserNotificationCenter>();
        FileManager files;
        ASSERT_TRUE(files.createDirectory(containerRoot() + "/Library", true));
        ASSERT_TRUE(files.writeAtomically(filePath(), BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        std::vector<std::u16string> log;
        auto previous = setSystemLogHook([&](std::u16string_view line) { log.emplace_back(line); });
        EXPECT_TRUE(grantedCentre().pending().empty());
        setSystemLogHook(previous);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(u"Notifications.json.unreadable"), std::u16string::npos);
        auto aside = files.read(filePath() + ".unreadable");
        ASSERT_TRUE(aside);
        EXPECT_EQ(std::string(aside->begin(), aside->end()), text);
        EXPECT_FALSE(files.stat(filePath()).exists);

        EXPECT_FALSE(addAndWait(request(u"Call Ann", {2030, 1, 1, 9, 0, 0})));
        EXPECT_EQ(relaunch().pending().size(), 1u) << "a fresh file replaces it";
    }
}

TEST_F(UserNotificationCenterTest, InvalidTriggersAreRefusedAndChangeNothing) {
    grantedCentre();
    EXPECT_FALSE(addAndWait(request(u"Call Ann", {2030, 1, 1, 9, 0, 0})));
    struct Case {
        DateComponents trigger;
        bool repeats;
        bool valid;
    };
    const Case cases[] = {
        {{2030, 2, 30, 9, 0, 0}, false, false}, {{2030, 13, 1, 9, 0, 0}, false, false},
        {{2030, 1, 1, 24, 0, 0}, false, false}, {{2030, 1, 1, 9, -1, 0}, false, false},
        {{2030, 1, 1, 9, 0, 60}, true, false},  {{2028, 2, 29, 9, 0, 0}, false, true},
        {{0, 0, 0, 23, 59, 59}, true, true},     // a repeating trigger reads only the time of day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trigger.month << "-" << c.trigger.day << " " << c.trigger.hour << ":"
                                        << c.trigger.minute << ":" << c.trigger.second);
        auto error = addAndWait(request(u"Call Ann", c.trigger, c.repeats));
        EXPECT_EQ(!error, c.valid);
        const DateComponents kept{2030, 1, 1, 9, 0, 0};
        if (error) {
            EXPECT_EQ(error->code, un_error::InvalidTrigger);
        }
        EXPECT_EQ(centre().pending().front().trigger, c.valid ? c.trigger : kept);
        if (c.valid) {
            EXPECT_FALSE(addAndWait(request(u"Call Ann", kept)));
        }
    }
}

TEST_F(UserNotificationCenterTest, OneShotTriggersFireOnceAtTheirMomentInTheDeviceZone) {
    advanceTo({2027, 3, 10, 8, 0, 0});
    RecordingDelegate delegate;
    grantedCentre().delegate = &delegate;
    EXPECT_FALSE(addAndWait(request(u"Call Ann", {2027, 3, 10, 9, 30, 0})));
    EXPECT_FALSE(addAndWait(request(u"Pay rent", {2027, 3, 10, 9, 30, 0})));
    EXPECT_FALSE(addAndWait(request(u"Too late", {2027, 3, 10, 7, 59, 59}))) << "accepted, as the device does";
    EXPECT_EQ(centre().pending().size(), 2u) << "but never delivered";
    // A request added while another is told of its delivery is scheduled too.
    delegate.onPresent = [&](const DeliveredNotification& n) {
        if (n.request.identifier == u"Call Ann") centre().add(request(u"Follow up", {2027, 3, 10, 10, 0, 0}));
    };

    advanceTo({2027, 3, 10, 9, 29, 59});
    EXPECT_TRUE(delegate.presented.empty()) << "read in UTC it would already have fired";
    advanceTo({2027, 3, 10, 9, 30, 0});
    ASSERT_EQ(delegate.presented.size(), 2u);
    EXPECT_EQ(delegate.presented[0].request.identifier, u"Call Ann");
    EXPECT_EQ(delegate.presented[1].request.identifier, u"Pay rent");
    EXPECT_EQ(delegate.presented[0].date, at({2027, 3, 10, 9, 30, 0}));
    EXPECT_EQ(delegate.presented[0].request.content.userInfo, (Dict{{"identifier", Value(u"/Documents/Inbox.ft")}}));
    EXPECT_EQ(ids(centre().pending()), (std::vector<std::u16string>{u"Follow up"}));

    advanceTo({2027, 3, 10, 12, 0, 0});
    ASSERT_EQ(delegate.presented.size(), 3u);
    EXPECT_EQ(delegate.presented[2].date, at({2027, 3, 10, 10, 0, 0}));
    EXPECT_TRUE(centre().pending().empty());
    expectNoPending();

    // Weeks ahead, beyond what one desktop timer can wait.
    EXPECT_FALSE(addAndWait(request(u"Renew passport", {2027, 4, 19, 9, 30, 0})));
    advanceTo({2027, 4, 19, 9, 29, 59});
    EXPECT_EQ(delegate.presented.size(), 3u);
    advanceTo({2027, 4, 19, 9, 30, 0});
    ASSERT_EQ(delegate.presented.size(), 4u);
    EXPECT_EQ(delegate.presented[3].date, at({2027, 4, 19, 9, 30, 0}));
}

TEST_F(UserNotificationCenterTest, RepeatingTriggersFireDailyAtTheirLocalTimeAcrossADaylightSavingChange) {
    // Berlin moves its clocks forward at 02:00 on 28 March 2027.
    advanceTo({2027, 3, 27, 10, 0, 0});
    RecordingDelegate delegate;
    grantedCentre().delegate = &delegate;
    EXPECT_FALSE(addAndWait(request(u"Stretch", {2020, 1, 1, 9, 0, 0}, true)));
    advanceTo({2027, 3, 30, 8, 0, 0});
    ASSERT_EQ(delegate.presented.size(), 2u);
    EXPECT_EQ(delegate.presented[0].date, at({2027, 3, 28, 9, 0, 0}));
    EXPECT_EQ(delegate.presented[1].date, at({2027, 3, 29, 9, 0, 0}));
    EXPECT_EQ(delegate.presented[0].date.secondsSince1970 - at({2027, 3, 27, 9, 0, 0}).secondsSince1970, 23 * 3600.0);
    EXPECT_EQ(ids(centre().pending()), (std::vector<std::u16string>{u"Stretch"})) << "it stays pending";
    ASSERT_EQ(centre().delivered().size(), 1u) << "one entry per identifier";
    EXPECT_EQ(centre().delivered()[0].date, at({2027, 3, 29, 9, 0, 0}));

    // After a relaunch it carries on from the next day's time.
    relaunch().delegate = &delegate;
    advanceTo({2027, 3, 30, 9, 0, 0});
    ASSERT_EQ(delegate.presented.size(), 3u);
    EXPECT_EQ(delegate.presented[2].date, at({2027, 3, 30, 9, 0, 0}));
}

TEST_F(UserNotificationCenterTest, DeliveryFollowsTheAppStateAndTheDelegatesAnswer) {
    using namespace presentation_option;
    struct Case {
        const char* name;
        bool presenter, active, hasDelegate;
        PresentationOptions answer;
        size_t presented, banners;
    };
    const Case cases[] = {
        {"in front, alert asked", true, true, true, Alert | Sound, 1, 1},
        {"in front, sound only", true, true, true, Sound | Badge, 1, 0},
        {"in front, no delegate", true, true, false, Alert, 0, 0},
        {"behind", true, false, true, Alert, 0, 1},
        {"behind, no delegate", true, false, false, Alert, 0, 1},
        {"no presenter", false, false, true, Alert, 1, 0},
    };
    grantedCentre();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate delegate;
        delegate.answer = c.answer;
        RecordingPresenter presenter;
        presenter.active = c.active;
        centre().delegate = c.hasDelegate ? &delegate : nullptr;
        centre().presenter = c.presenter ? &presenter : nullptr;
        double fire = loop().now() + 60;
        EXPECT_FALSE(addAndWait(request(u"Call Ann", gregorian(Date{fire}, berlin))));
        advanceBy(60);
        EXPECT_EQ(delegate.presented.size(), c.presented);
        ASSERT_EQ(presenter.banners.size(), c.banners);
        if (c.banners) {
            EXPECT_EQ(presenter.banners[0].date, Date{fire});
        }
    }

    // The delegate may answer later; the banner follows its answer.
    RecordingDelegate delegate;
    delegate.answerLater = true;
    RecordingPresenter presenter;
    centre().delegate = &delegate;
    centre().presenter = &presenter;
    EXPECT_FALSE(addAndWait(request(u"Call Ann", gregorian(Date{loop().now() + 60}, berlin))));
    advanceBy(60);
    ASSERT_TRUE(delegate.heldCompletion);
    EXPECT_TRUE(presenter.banners.empty());
    delegate.heldCompletion(Alert);
    EXPECT_EQ(presenter.banners.size(), 1u);
    centre().presenter = nullptr;
}

TEST_F(UserNotificationCenterTest, TapsReachTheDelegateWithTheDefaultAction) {
    advanceTo({2027, 6, 1, 8, 0, 0});
    RecordingDelegate delegate;
    RecordingPresenter presenter;
    presenter.active = false;
    grantedCentre().delegate = &delegate;
    centre().presenter = &presenter;
    EXPECT_FALSE(addAndWait(request(u"Call Ann", {2027, 6, 1, 9, 0, 0})));
    EXPECT_FALSE(addAndWait(request(u"Pay rent", {2027, 6, 2, 9, 0, 0})));
    advanceTo({2027, 6, 1, 9, 5, 0});
    ASSERT_EQ(presenter.banners.size(), 1u);

    centre().userTapped(presenter.banners[0]);   // what the host's banner does
    centre().simulateTap(u"Call Ann");            // delivered, no longer pending
    centre().simulateTap(u"Pay rent");            // pending, dated now
    centre().simulateTap(u"Unknown");
    ASSERT_EQ(delegate.responses.size(), 3u);
    for (const auto& response : delegate.responses)
        EXPECT_EQ(response.actionIdentifier, "com.apple.UNNotificationDefaultActionIdentifier");
    EXPECT_EQ(delegate.responses[0].notification.request.identifier, u"Call Ann");
    EXPECT_EQ(delegate.responses[0].notification.date, at({2027, 6, 1, 9, 0, 0}));
    EXPECT_EQ(delegate.responses[1].notification.date, at({2027, 6, 1, 9, 0, 0}));
    EXPECT_EQ(delegate.responses[2].notification.request.identifier, u"Pay rent");
    EXPECT_EQ(delegate.responses[2].notification.date, at({2027, 6, 1, 9, 5, 0}));
    centre().presenter = nullptr;
}

}  // namespace
}  // namespace platform
