// The settings registry of the hub: registered defaults, cached flags and
// the setters with their notifications, and clearDefaultsCaches.

#include <gtest/gtest.h>

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/testing/hub_test_support.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace shell {
namespace {

using platform::Color;
using platform::Value;

TEST_F(HubTest, FreshInstallReadsTheRegisteredDefaults) {
    // Making a hub runs the class set-up that registers the defaults; without it the reads below
    // would find nothing.
    auto hub = makeHub();
    // Values are compared as stored objects and not through typed getters, since a getter would
    // turn a missing flag into false and hide that it was not registered.
    struct Case {
        std::string_view key;
        Value expected;
    } cases[] = {
        {AllCapsHeadingsDefaultsKey, true},
        {DraggableScrollerDefaultsKey, true},
        {DarkNightKeyboard, false},
        {TintDoneItems, true},
        {SystemDarkModeOption, true},
        {ShowFileExtensionsDefaultsKey, false},
        {SortByDefaultsKey, 0},
        {DocumentBrowserStyleDefaultsKey, 0},
        {FontSizeDefaultsKey, 16},
        {SecondaryBrightnessDefaultsKey, 1.0},
        {FontNameDefaultsKey, u"SFUIText-Medium"},
        {TextFileDefaultExtensionDefaultsAKey, u"nodewick"},
        {ExtendedKeyboardKeysDefaultsKey, u":-@()&\""},
        {ExtendedKeyboardDefaultsKey, false},
        {LineHeightMultipleDefaultsKey, 1.1},
        {SpaceMarginMultipleDefaultsKey, 10.0},
    };
    // The key is printed with a failure because all rows share this one line.
    for (const Case& c : cases) EXPECT_EQ(defaults().object(c.key), c.expected) << c.key;

    // Colours get their own table because they are read back through colorForDefaultsKey, not
    // compared as raw stored values.
    struct ColorCase {
        std::string_view key;
        Color expected;
    } colors[] = {
        {InkColorDefaultsKey, Color::rgba(0.1, 0.1, 0.1, 1)},
        {DarkInkColorDefaultsKey, Color::rgba(1, 1, 1, 1)},
        {PaperColorDefaultsKey, Color::rgba(252 / 255.0, 251 / 255.0, 250 / 255.0, 1)},
        {DarkPaperColorDefaultsKey, Color::rgba(29 / 255.0, 31 / 255.0, 33 / 255.0, 1)},
        {EditorColorDefaultsKey, Color::rgba(0.862745, 0.0784313, 0.2352941, 1)},
        {DarkEditorColorDefaultsKey, Color::rgba(0.862745, 0.0784313, 0.2352941, 1)},
    };
    for (const ColorCase& c : colors) EXPECT_EQ(colorForDefaultsKey(c.key), c.expected) << c.key;

    // Nobody registers these.
    for (std::string_view key : {SortFoldersDefaultsKey, TextExpanderEnabledDefaultsKey, LockOrientationDefaultsKey,
                                 LockedOrientationDefaultsKey, NoteColorDefaultsKey, ProjectColorDefaultsKey})
        EXPECT_FALSE(defaults().object(key)) << key;
    EXPECT_FALSE(platform::CloudKeyValueStore::defaultStore().object(StoredFilterKeyXYZ));
}

// Needs no hub and no device fixture: registerDefaults takes the store and the kind of device as
// arguments, so both kinds can be checked in one run.
TEST(HubDefaults, DeviceDependentDefaults) {
    struct Case {
        bool isPad;
        double lineHeightMultiple, spaceMarginMultiple;
        bool extendedKeyboard;
    } cases[] = {{false, 1.1, 10, false}, {true, 1.3, 50, true}};
    for (const Case& c : cases) {
        // A store of its own for each row keeps the phone's registered values out of the tablet's
        // row.
        platform::UserDefaults defaults;
        ApplicationViewController::registerDefaults(defaults, c.isPad);
        EXPECT_DOUBLE_EQ(defaults.real(LineHeightMultipleDefaultsKey), c.lineHeightMultiple);
        EXPECT_DOUBLE_EQ(defaults.real(SpaceMarginMultipleDefaultsKey), c.spaceMarginMultiple);
        EXPECT_EQ(defaults.boolean(ExtendedKeyboardDefaultsKey), c.extendedKeyboard);
    }
}

TEST_F(PadHubTest, TabletRegistersItsOwnMultiples) {
    // The hub is dropped at once; what the class set-up registered stays behind in the defaults.
    makeHub();
    EXPECT_DOUBLE_EQ(defaults().real(LineHeightMultipleDefaultsKey), 1.3);
    EXPECT_TRUE(defaults().boolean(ExtendedKeyboardDefaultsKey));
}

TEST_F(HubTest, RegistrationNeverHidesAStoredValue) {
    // Both values are stored before the hub exists, so registration meets them already in place
    // and must leave 20 standing where it registers 16.
    defaults().set(FontSizeDefaultsKey, 20);
    defaults().set(AllCapsHeadingsDefaultsKey, false);
    auto hub = makeHub();
    EXPECT_EQ(defaults().integer(FontSizeDefaultsKey), 20);
    // Read from the hub's cached flag, which shows that loading too prefers the stored false to
    // the registered true.
    EXPECT_FALSE(hub->allCapsHeadings());
}

TEST_F(HubTest, ExclusiveColoursAreRegisteredForTheFlagsOnAtClassSetUp) {
    // The flags have to be on before makeHub, because the class set-up looks at them once, when it
    // registers the colours.
    defaults().set(ColorForNotesExclusive, true);
    defaults().set(DarkColorForProjectsExclusive, true);
    makeHub();
    EXPECT_EQ(colorForDefaultsKey(NoteColorDefaultsKey), Color::rgba(0.1, 0.1, 0.1, 1));
    // The dark key is given the same 0.1 grey as the light one above.
    EXPECT_EQ(colorForDefaultsKey(DarkProjectColorDefaultsKey), Color::rgba(0.1, 0.1, 0.1, 1));
    // A colour whose flag is off stays unregistered, so reading it finds nothing.
    EXPECT_FALSE(defaults().object(DarkNoteColorDefaultsKey));
    EXPECT_FALSE(defaults().object(ProjectColorDefaultsKey));

    // Switched on during the run: the class set-up does not run again for a later hub.
    defaults().set(ColorForProjectsExclusive, true);
    makeHub();
    // The flag is on and a second hub was made, yet the key is still empty, since registration
    // belongs to the class set-up and not to each hub.
    EXPECT_FALSE(defaults().object(ProjectColorDefaultsKey));
}

TEST_F(HubTest, FlagsAreLoadedOnceAtInitialisation) {
    // Most of the values differ from what a fresh install gives, sort order 3 instead of 0 for
    // example, so a flag that was not loaded would show.
    defaults().set(ShowFileExtensionsDefaultsKey, true);
    defaults().set(ScrollsHeadingsDefaultsKey, true);
    defaults().set(TextExpanderEnabledDefaultsKey, true);
    defaults().set(SortByDefaultsKey, 3);
    defaults().set(SortFoldersDefaultsKey, 2);
    defaults().set(ShowStatusBarDefaultsKey, false);
    defaults().set(AutocorrectionTypeDefaultsKey, 1);
    auto hub = makeHub();
    EXPECT_TRUE(hub->showFileExtensions());
    EXPECT_TRUE(hub->scrollsHeadings());
    EXPECT_TRUE(hub->textExpanderEnabled());
    // Not stored above: this one comes from the registered default, while the badge flag below has
    // none that is on.
    EXPECT_TRUE(hub->allCapsHeadings());
    EXPECT_FALSE(hub->iconBadgeNumberEnabled());
    EXPECT_EQ(hub->sortBy(), 3u);
    EXPECT_EQ(hub->sortFolders(), 2u);
    EXPECT_FALSE(hub->showStatusBar());
    EXPECT_EQ(hub->autocorrectionType(), 1);

    // The getters never go back to the store.
    defaults().set(SortByDefaultsKey, 1);
    defaults().set(ShowFileExtensionsDefaultsKey, false);
    // Still 3 although the store now says 1; a change made behind the hub's back is not picked up.
    EXPECT_EQ(hub->sortBy(), 3u);
    EXPECT_TRUE(hub->showFileExtensions());
}

TEST_F(HubTest, PostingSettersKeepStoreAndPostInThatOrder) {
    auto hub = makeHub();
    // A second hub, loaded before any setter runs, that shows at the end whether a setter touches
    // more than its own hub.
    auto other = makeHub();
    // Each row holds the setter call and the getter as functions, so one loop can check settings
    // of different types. The getter's result is wrapped in a Value to be comparable with what the
    // store returns.
    struct Case {
        std::string_view notification, key;
        std::function<void()> set;
        std::function<Value()> cached;
        Value stored;
    } cases[] = {
        {ShowFileExtensionsChangedNotification, ShowFileExtensionsDefaultsKey, [&] { hub->setShowFileExtensions(true); },
         [&] { return Value(hub->showFileExtensions()); }, true},
        {ScrollsHeadingsChangedNotification, ScrollsHeadingsDefaultsKey, [&] { hub->setScrollsHeadings(true); },
         [&] { return Value(hub->scrollsHeadings()); }, true},
        {ShowIconBadgeNumberChangedNotification, ShowIconBadgeNumberDefaultsKey,
         [&] { hub->setIconBadgeNumberEnabled(true); }, [&] { return Value(hub->iconBadgeNumberEnabled()); }, true},
        {AllCapsHeadingsChangedNotification, AllCapsHeadingsDefaultsKey, [&] { hub->setAllCapsHeadings(false); },
         [&] { return Value(hub->allCapsHeadings()); }, false},
        {TextExpanderEnabledChangedNotification, TextExpanderEnabledDefaultsKey,
         [&] { hub->setTextExpanderEnabled(true); }, [&] { return Value(hub->textExpanderEnabled()); }, true},
        {SortByChangedNotification, SortByDefaultsKey, [&] { hub->setSortBy(2); },
         [&] { return Value(static_cast<long long>(hub->sortBy())); }, 2},
        {SortFoldersChangedNotification, SortFoldersDefaultsKey, [&] { hub->setSortFolders(1); },
         [&] { return Value(static_cast<long long>(hub->sortFolders())); }, 1},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so the count starts at 0 for every setting.
        int posts = 0;
        auto token = platform::NotificationCenter::defaultCenter().observe(
            std::string(c.notification), nullptr, [&](const platform::Notification& n) {
                ++posts;
                // The posting hub is the sender, by which an observer can tell it from other hubs;
                // the new value is not in the notification and has to be read from the hub or the
                // store.
                EXPECT_EQ(n.object, hub.get());
                EXPECT_TRUE(n.userInfo.empty());
                // Field and store already hold the new value when observers hear of it.
                EXPECT_EQ(c.cached(), c.stored);
                // Checked inside the observer, since after the setter has returned the order of
                // storing and posting could no longer be seen.
                EXPECT_EQ(defaults().object(c.key), c.stored);
            });
        // The first call changes the value and the second repeats it. Both must post, so these
        // setters do not compare with the old value first.
        c.set();
        c.set();   // unchanged: stored and posted again
        EXPECT_EQ(posts, 2) << c.notification;
    }
    // Other hubs keep what they loaded.
    EXPECT_FALSE(other->showFileExtensions());
    // The first hub's setter stored 2, but this hub loaded 0 earlier and does not listen for the
    // change.
    EXPECT_EQ(other->sortBy(), 0u);
    EXPECT_TRUE(other->allCapsHeadings());
}

TEST_F(HubTest, AllCapsSetterLeavesOtherSettingsAlone) {
    auto hub = makeHub();
    hub->setAllCapsHeadings(false);
    // Compared as an object, so the false is known to be there and is not just a missing value
    // read as false.
    EXPECT_EQ(defaults().object(AllCapsHeadingsDefaultsKey), Value(false));
    // A new registered value shows through only where nothing is stored.
    defaults().registerDefaults(platform::Dict{{std::string(ShowIconBadgeNumberDefaultsKey), true}});
    // The badge setting was not stored by the setter above, so the newly registered true is what a
    // read finds.
    EXPECT_TRUE(defaults().boolean(ShowIconBadgeNumberDefaultsKey));
}

TEST_F(HubTest, BadgeIsClearedWhenTheSettingIsOff) {
    platform::Application& app = platform::Application::shared();
    // A number left over from earlier, so that the clearing can be seen.
    app.iconBadgeNumber = 7;
    auto hub = makeHub();   // the setting reads NO
    EXPECT_EQ(app.iconBadgeNumber, 0);

    // Stored before the next hub is made, because a hub loads the flag when it is initialised.
    defaults().set(ShowIconBadgeNumberDefaultsKey, true);
    app.iconBadgeNumber = 7;
    hub = makeHub();
    // With the setting on, making a hub leaves the number alone.
    EXPECT_EQ(app.iconBadgeNumber, 7);
    hub->setIconBadgeNumberEnabled(true);
    EXPECT_EQ(app.iconBadgeNumber, 7);   // until the next count
    hub->setIconBadgeNumberEnabled(false);
    // Switching off clears the number at once, without waiting for a count.
    EXPECT_EQ(app.iconBadgeNumber, 0);
}

TEST_F(HubTest, ShowStatusBarFlagMeansHiddenAfterTheSetter) {
    auto hub = makeHub();
    // Before any setter call the getter gives the setting as loaded, which is true.
    EXPECT_TRUE(hub->showStatusBar());   // the stored setting
    // Passes the loaded true back in. The bar stays visible, yet the getter answers false from
    // here on, so handing its result to the setter a second time would hide the bar.
    hub->setShowStatusBar(hub->showStatusBar());
    EXPECT_FALSE(hub->showStatusBar());   // now: the bar is not hidden
    EXPECT_FALSE(platform::Application::shared().statusBarHidden);

    // Taken just before the setter, so the comparison at the end counts the layout passes of that
    // one call.
    int layouts = hub->view()->stats().layoutPasses;
    hub->setShowStatusBar(false);
    EXPECT_TRUE(hub->showStatusBar());
    EXPECT_TRUE(platform::Application::shared().statusBarHidden);
    // The store receives the argument as passed. After this call the key holds false while the
    // getter gives true, so the two must not be taken for one another.
    EXPECT_EQ(defaults().object(ShowStatusBarDefaultsKey), Value(false));
    EXPECT_GT(hub->view()->stats().layoutPasses, layouts);   // laid out at once, not at the end of the turn
}

// A view that writes its name to a shared log when it is refreshed, so a test can check which
// views were reached, in what order and how often.
class RefreshLog : public platform::View, public RefreshesFromDefaults {
public:
    RefreshLog(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void refreshFromDefaults() override { log_.push_back(name_); }

private:
    std::string name_;
    // Held by reference: the log must outlive the views, which is why the tests declare it before
    // the windows and hubs.
    std::vector<std::string>& log_;
};

TEST_F(HubTest, ClearDefaultsCachesRefreshesEveryWindowAndAnUnshownHub) {
    std::vector<std::string> log;
    // Neither window is made key or visible; being in existence is enough for the refresh to reach
    // it.
    auto first = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
    auto second = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
    auto shownHub = makeHub();
    // Puts the hub's view into the first window, so this hub is reached through its window.
    first->setRootViewController(shownHub);
    shownHub->view()->addSubview(std::make_shared<RefreshLog>("shown hub", log));
    first->addSubview(std::make_shared<RefreshLog>("first", log));
    second->addSubview(std::make_shared<RefreshLog>("second", log));
    // This hub's view is in no window, so a walk over the windows alone would miss it.
    auto hiddenHub = makeHub();
    hiddenHub->view()->addSubview(std::make_shared<RefreshLog>("unshown hub", log));

    hiddenHub->clearDefaultsCaches(false);
    // With false no view is refreshed, not even those of the hub that was called.
    EXPECT_TRUE(log.empty());

    shownHub->clearDefaultsCaches(true);
    // Windows are refreshed in the order they were made, and the root view comes before the view
    // added to the window after it. The shown hub appears once, since its view is not refreshed a
    // second time on its own account.
    EXPECT_EQ(log, (std::vector<std::string>{"shown hub", "first", "second"}));

    // Emptied so that the second call is judged by its own entries.
    log.clear();
    hiddenHub->clearDefaultsCaches(true);
    // Called on the hub outside the windows, the same walk runs first and the hub's own view
    // follows at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"shown hub", "first", "second", "unshown hub"}));
}

TEST_F(HubTest, AutocorrectionSetterStoresAndRefreshes) {
    std::vector<std::string> log;
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
    // The view sits in a window the hub has no part in, so a log entry proves that the setter's
    // refresh goes beyond the hub's own views.
    window->addSubview(std::make_shared<RefreshLog>("view", log));
    auto hub = makeHub();
    hub->setAutocorrectionType(2);
    EXPECT_EQ(hub->autocorrectionType(), 2);
    EXPECT_EQ(defaults().integer(AutocorrectionTypeDefaultsKey), 2);
    // One entry for one setter call: the view is refreshed exactly once.
    EXPECT_EQ(log, (std::vector<std::string>{"view"}));
}

}  // namespace
}  // namespace shell
