#include "platform/ui/application.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

using Log = std::vector<std::string>;

struct LoggingSceneDelegate : SceneDelegate {
    explicit LoggingSceneDelegate(Log& log) : log(log) {}
    void willConnect(WindowScene&, const SceneSession&, const ConnectionOptions& o) override {
        log.push_back("scene.willConnect" + std::string(o.userActivities.empty() ? "" : " " + o.userActivities[0].activityType));
    }
    void didDisconnect(WindowScene&) override { log.push_back("scene.didDisconnect"); }
    void didBecomeActive(WindowScene&) override { log.push_back("scene.didBecomeActive"); }
    void willResignActive(WindowScene&) override { log.push_back("scene.willResignActive"); }
    void willEnterForeground(WindowScene&) override { log.push_back("scene.willEnterForeground"); }
    void didEnterBackground(WindowScene&) override { log.push_back("scene.didEnterBackground"); }
    std::optional<UserActivity> stateRestorationActivity(WindowScene&) override { return UserActivity{"open", u"", {}}; }
    Log& log;
};

struct LoggingAppDelegate : ApplicationDelegate {
    explicit LoggingAppDelegate(Log& log) : log(log) {}
    bool didFinishLaunching(const LaunchOptions&) override { log.push_back("app.didFinishLaunching"); return true; }
    void willResignActive() override { log.push_back("app.willResignActive"); }
    void didEnterBackground() override { log.push_back("app.didEnterBackground"); }
    void willEnterForeground() override { log.push_back("app.willEnterForeground"); }
    void didBecomeActive() override { log.push_back("app.didBecomeActive"); }
    void willTerminate() override { log.push_back("app.willTerminate"); }
    SceneConfiguration configurationForConnecting(const SceneSession&) override {
        log.push_back("app.configurationForConnecting");
        return {"Default Configuration", [this] { return std::make_unique<LoggingSceneDelegate>(log); }};
    }
    Log& log;
};

// Notes the application notifications next to the delegate calls.
class Listener {
public:
    explicit Listener(Log& log) {
        for (std::string_view name : {UIApplicationDidFinishLaunchingNotification, UIApplicationWillResignActiveNotification,
                                      UIApplicationDidEnterBackgroundNotification, UIApplicationWillEnterForegroundNotification,
                                      UIApplicationDidBecomeActiveNotification, UIApplicationWillTerminateNotification})
            tokens_.push_back(NotificationCenter::defaultCenter().observe(std::string(name), nullptr, [&log](const Notification& n) {
                log.push_back(std::string(n.name.substr(13)));   // without "UIApplication"
            }));
    }

private:
    std::vector<ObserverToken> tokens_;
};

template <const char* Preset>
class PresetTest : public UiTestContext {
protected:
    PresetTest() : UiTestContext(Preset) {}
};

constexpr char kPhone12[] = "iphone8-12";
constexpr char kPad14[] = "ipad-14";
constexpr char kPhone13[] = "iphoneX-13";
using OldSystemTest = PresetTest<kPhone12>;
using SceneSystemTest = PresetTest<kPad14>;
using PhoneSceneTest = PresetTest<kPhone13>;

TEST_F(OldSystemTest, LifeCycleWithoutScenesRunsDelegateThenNotification) {
    Log log;
    Listener listener(log);
    Application& app = Application::shared();
    app.launch(std::make_unique<LoggingAppDelegate>(log));
    EXPECT_EQ(app.state(), AppState::Active);
    app.enterBackground();
    app.enterForeground();
    app.terminate();
    EXPECT_EQ(log, (Log{"app.didFinishLaunching", "DidFinishLaunchingNotification", "app.didBecomeActive",
                        "DidBecomeActiveNotification", "app.willResignActive", "WillResignActiveNotification",
                        "app.didEnterBackground", "DidEnterBackgroundNotification", "app.willEnterForeground",
                        "WillEnterForegroundNotification", "app.didBecomeActive", "DidBecomeActiveNotification",
                        "app.willTerminate", "WillTerminateNotification"}));
    EXPECT_TRUE(app.connectedScenes().empty());
    app.requestSceneSessionActivation(std::nullopt);
    EXPECT_TRUE(app.connectedScenes().empty());
}

TEST_F(SceneSystemTest, LaunchConnectsASceneAndScenesGetTheirEvents) {
    Log log;
    Application& app = Application::shared();
    app.launch(std::make_unique<LoggingAppDelegate>(log));
    ASSERT_EQ(app.connectedScenes().size(), 1u);
    EXPECT_EQ(log, (Log{"app.didFinishLaunching", "app.configurationForConnecting", "scene.willConnect",
                        "scene.willEnterForeground", "app.didBecomeActive", "scene.didBecomeActive"}));
    log.clear();
    app.enterBackground();
    EXPECT_EQ(log, (Log{"app.willResignActive", "scene.willResignActive", "app.didEnterBackground", "scene.didEnterBackground"}));
    EXPECT_EQ(app.connectedScenes()[0]->activationState(), ActivationState::Background);

    log.clear();
    app.enterForeground();
    app.requestSceneSessionActivation(UserActivity{"newWindow", u"", {}});
    ASSERT_EQ(app.connectedScenes().size(), 2u);
    EXPECT_EQ(log, (Log{"app.willEnterForeground", "scene.willEnterForeground", "app.didBecomeActive",
                        "scene.didBecomeActive", "app.configurationForConnecting", "scene.willConnect newWindow",
                        "scene.willEnterForeground", "scene.didBecomeActive"}));

    // A scene's window is framed to the screen and belongs to the scene.
    WindowScene& scene = *app.connectedScenes()[1];
    auto window = std::make_shared<Window>(scene);
    EXPECT_EQ(window->windowScene(), &scene);
    EXPECT_EQ(scene.windows(), (std::vector<Window*>{window.get()}));
    EXPECT_EQ(window->frame(), Screen::main().bounds());

    log.clear();
    app.disconnectScene(scene);
    EXPECT_EQ(log, (Log{"scene.didDisconnect"}));
    EXPECT_EQ(window->windowScene(), nullptr);
    EXPECT_EQ(app.connectedScenes().size(), 1u);
    // The closed scene's restoration activity goes to the next connection.
    ASSERT_TRUE(app.savedRestorationActivity());
    app.requestSceneSessionActivation(std::nullopt);
    EXPECT_EQ(app.connectedScenes().back()->session().stateRestorationActivity->activityType, "open");
    EXPECT_FALSE(app.savedRestorationActivity());
}

TEST_F(PhoneSceneTest, OnePhoneSceneOnly) {
    Log log;
    Application& app = Application::shared();
    app.launch(std::make_unique<LoggingAppDelegate>(log));
    EXPECT_EQ(app.connectedScenes().size(), 1u);
    app.requestSceneSessionActivation(std::nullopt);
    EXPECT_EQ(app.connectedScenes().size(), 1u);
}

TEST_F(OldSystemTest, BackgroundTasksExpireAfterTheTimeLimit) {
    Application& app = Application::shared();
    std::vector<BackgroundTaskId> expiredAndOpen;
    Application::setExpiredTaskHook([&](BackgroundTaskId id) { expiredAndOpen.push_back(id); });
    bool expiredA = false;
    BackgroundTaskId a = app.beginBackgroundTask([&] { expiredA = true; });
    BackgroundTaskId b = app.beginBackgroundTask([&] { app.endBackgroundTask(b); });
    BackgroundTaskId c = app.beginBackgroundTask();
    app.endBackgroundTask(c);
    advanceBy(29.9);
    EXPECT_FALSE(expiredA);
    advanceBy(0.1);
    EXPECT_TRUE(expiredA);
    EXPECT_EQ(expiredAndOpen, (std::vector<BackgroundTaskId>{a})) << "b ended in its handler; c before";
}

TEST_F(SceneSystemTest, OpenedURLsAreRecordedAndHandedToTheHostsOpener) {
    Application& app = Application::shared();
    std::vector<bool> answers;
    app.open(*Url::parse("https://example.com/"), [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true}));

    std::vector<std::string> handed;
    app.setOpener([&](const Url& url, std::function<void(bool)> done) {
        handed.push_back(url.absoluteString);
        done(url.scheme == "tel");
    });
    app.open(*Url::parse("tel:555-1234"), [&](bool ok) { answers.push_back(ok); });
    app.open(*Url::parse("gopher://x"), [&](bool ok) { answers.push_back(ok); });
    app.open(*Url::parse("sms:555"));
    EXPECT_EQ(handed, (std::vector<std::string>{"tel:555-1234", "gopher://x", "sms:555"}));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(app.openedURLs().size(), 4u);
}

TEST_F(SceneSystemTest, RotationMovesFullScreenWindowsInsideOneAnimation) {
    struct Root : UIViewController {
        std::vector<std::string>& log;
        explicit Root(std::vector<std::string>& l) : log(l) {}
        void willRotate(Orientation, double d) override { log.push_back("willRotate " + std::to_string(d).substr(0, 3)); }
        void didRotate(Orientation from) override { log.push_back("didRotate from " + std::to_string(static_cast<int>(from))); }
    };
    Log log;
    Application& app = Application::shared();
    auto full = std::make_shared<Window>(Screen::main().bounds());
    auto split = std::make_shared<Window>(Rect(0, 0, 400, 1194));
    full->setRootViewController(std::make_shared<Root>(log));
    full->makeKeyAndVisible();
    app.rotate(Orientation::LandscapeLeft);
    EXPECT_EQ(app.statusBarOrientation(), Orientation::LandscapeLeft);
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 1194, 834));
    EXPECT_EQ(full->frame(), Rect(0, 0, 1194, 834));
    EXPECT_EQ(split->frame(), Rect(0, 0, 400, 1194));
    EXPECT_EQ(full->rootViewController()->view()->frame().size, (Size{1194, 834}));
    EXPECT_EQ(log, (Log{"willRotate 0.3"}));
    advanceBy(0.3);
    EXPECT_EQ(log, (Log{"willRotate 0.3", "didRotate from 1"}));
    EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 1194, 24));
}

TEST(DeviceProfileTest, PresetsAndNotchRule) {
    struct Case { const char* name; Idiom idiom; int major; bool notch; bool scenes; } cases[] = {
        {"iphone8-12", Idiom::Phone, 12, false, false}, {"iphoneX-13", Idiom::Phone, 13, true, false},
        {"iphone12-14", Idiom::Phone, 14, true, false}, {"ipad-12", Idiom::Pad, 12, false, false},
        {"ipadpro-13", Idiom::Pad, 13, false, true},    {"ipad-14", Idiom::Pad, 14, false, true},
        {"desktop", Idiom::Pad, 14, false, true},
    };
    for (const auto& c : cases) {
        auto p = DeviceProfile::preset(c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->idiom, c.idiom) << c.name;
        EXPECT_EQ(p->osMajor, c.major) << c.name;
        EXPECT_EQ(isNotchPhone(*p), c.notch) << c.name;
        EXPECT_EQ(p->multipleScenes, c.scenes) << c.name;
    }
    auto desktop = *DeviceProfile::preset("desktop");
    EXPECT_TRUE(desktop.windowIsOwnScreen);
    EXPECT_TRUE(desktop.hardwareKeyboard);
    EXPECT_EQ(desktop.biometry, Biometry::None);
    EXPECT_FALSE(DeviceProfile::preset("iphone3g"));

    DeviceProfile p = *DeviceProfile::preset("ipadpro-13");
    EXPECT_TRUE(p.systemAtLeast(13));
    EXPECT_TRUE(p.systemAtLeast(8, 0));
    EXPECT_TRUE(p.systemAtLeast(13, 7));
    EXPECT_FALSE(p.systemAtLeast(13, 8));
    EXPECT_FALSE(p.systemAtLeast(14));
}

TEST(DeviceProfileTest, JsonOverridesAPresetAndRejectsBadFields) {
    auto p = DeviceProfile::fromJsonText(R"({"preset": "iphone12-14", "osMajor": 13, "osMinor": 0, "hardwareKeyboard": true,
                                            "systemStyle": "dark", "screenWidth": 414, "screenHeight": 896})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->idiom, Idiom::Phone);
    EXPECT_EQ(p->osMajor, 13);
    EXPECT_TRUE(p->hardwareKeyboard);
    EXPECT_EQ(p->systemStyle, Appearance::Dark);
    EXPECT_EQ(p->screenPt, (Size{414, 896}));
    EXPECT_TRUE(isNotchPhone(*p)) << "by its native pixels";
    for (const char* bad : {R"([])", R"({"preset": "nope"})", R"({"idiom": "watch"})", R"({"colour": 1})",
                            R"({"hardwareKeyboard": 1})", R"({"scale": 0})", "{",
                            // Numbers no device has, which would not fit the fields they set.
                            R"({"osMajor": 1e300})", R"({"osMajor": -1e300})", R"({"osMinor": 2.5})", R"({"osMajor": -1})",
                            R"({"nativeWidth": 1e10})", R"({"screenHeight": 1e309})", R"({"screenWidth": -5})",
                            R"({"scale": 1e300})", R"({"backgroundTimeLimit": -1})"})
        EXPECT_FALSE(DeviceProfile::fromJsonText(bad)) << bad;
    EXPECT_EQ(DeviceProfile::fromJsonText(R"({"osMajor": 17, "nativeWidth": 2048})")->osMajor, 17);
    EXPECT_FALSE(DeviceProfile::fromJson("/nonexistent/profile.json"));
}

}  // namespace
}  // namespace platform
