// What the hub shows and answers for the screens: error alerts, the settings
// sheet, display names, the keyboard and its state, the orientation lock, the
// device's biometrics and the extension of new platform documents.

#include "shell/application_view_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/user_defaults.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/testing/navigation_test_support.hpp"

namespace shell {
namespace {

using platform::Rect;

class PhoneHubServicesTest : public HubNavigationTest {
protected:
    // The field comes back already being edited. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::shared_ptr<platform::TextField> editingField(platform::View& in) {
        auto field = std::make_shared<platform::TextField>(Rect(10, 10, 200, 30));
        in.addSubview(field);
        EXPECT_TRUE(field->becomeFirstResponder());
        return field;
    }
};

class PadHubServicesTest : public HubNavigationTest {
protected:
    // Picks the tablet by its device name, which makes the idiom test in lockOrientation take its
    // tablet branch.
    PadHubServicesTest() : HubNavigationTest("ipad-12") {}
};

TEST_F(PhoneHubServicesTest, AnErrorIsShownWithItsDescriptionAndOneOKButton) {
    // No error must mean no alert at all, not an empty one.
    hub().presentError(std::nullopt);
    EXPECT_FALSE(hub().presentedViewController());

    hub().presentError(platform::Error{"NSCocoaErrorDomain", 4, u"The file couldn't be saved.", {}});
    auto* alert = dynamic_cast<platform::AlertController*>(hub().presentedViewController());
    // An ASSERT, since the lines below would go through a null pointer if something other than an
    // alert were presented.
    ASSERT_TRUE(alert);
    // The title is left out altogether; the description goes into the message.
    EXPECT_FALSE(alert->alertTitle());
    EXPECT_EQ(alert->message(), u"The file couldn't be saved.");
    EXPECT_EQ(alert->preferredStyle(), platform::AlertStyle::Alert);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, u"OK");
    EXPECT_EQ(alert->actions()[0].style, platform::ActionStyle::Default);
    alert->chooseAction(0);
    // Gives the dismissal time to finish before the hub is asked what it presents.
    advanceBy(1);
    EXPECT_FALSE(hub().presentedViewController());
}

TEST_F(PhoneHubServicesTest, AnErrorWhileASheetIsUpIsShownOverTheSheet) {
    hub().showSettings();
    // Lets the sheet finish appearing, so that the error meets a settled presentation.
    advanceBy(1);
    ASSERT_EQ(settings->sheets.size(), 1u);
    hub().presentError(platform::Error{"NSCocoaErrorDomain", 4, u"Not saved.", {}});
    // The alert is looked for on the sheet and not on the hub: presentError climbs from the hub to
    // the topmost controller before it presents.
    auto* alert = dynamic_cast<platform::AlertController*>(settings->sheets[0]->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), u"Not saved.");
}

TEST_F(PhoneHubServicesTest, SettingsAreShownWithTheKeyboardHidden) {
    auto field = editingField(*hub().view());
    hub().showSettings();
    // The focus has left the field by the time showSettings returns; no time is advanced here.
    EXPECT_FALSE(field->isFirstResponder());
    ASSERT_EQ(settings->sheets.size(), 1u);
    EXPECT_EQ(hub().presentedViewController(), settings->sheets[0].get());
}

TEST_F(PhoneHubServicesTest, DisplayNamesDropTheExtensionOfFilesWhileExtensionsAreHidden) {
    const std::string inbox = platform::FileManager::shared().inbox();
    // Together the rows cover a hidden and a shown extension, a folder with a dot, a file without
    // an extension, and the inbox. The inbox row expects two spaces before the bracket: one comes
    // from the format and one from the localized text itself.
    struct Case {
        std::string path;
        bool isDirectory, showExtensions;
        std::u16string shown;
    } cases[] = {
        {documentsPath("Hello.txt"), false, false, u"Hello"},
        {documentsPath("Hello.txt"), false, true, u"Hello.txt"},
        {documentsPath("Notes.d"), true, false, u"Notes.d"},
        {documentsPath("README"), false, false, u"README"},
        {inbox, true, false, platform::u16(platform::path::lastComponent(inbox)) + u"  (Read only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Set for each row, because the same hub serves them all and would carry the flag over
        // from the row before.
        hub().setShowFileExtensions(c.showExtensions);
        EXPECT_EQ(hub().displayNameForPath(c.path, c.isDirectory), c.shown);
    }
}

TEST_F(PhoneHubServicesTest, HidingTheKeyboardEndsEditingInTheWindowAndTheDarnItWayEverywhere) {
    auto field = editingField(*hub().view());
    hub().hideKeyboard();
    EXPECT_FALSE(field->isFirstResponder());
    // The hub holds the focus itself now; that is how hideKeyboard ends the editing.
    EXPECT_TRUE(hub().isFirstResponder());

    // A field in a window of its own, a sheet's say, keeps its keyboard from the hub's window.
    auto other = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    // Makes this the key window, so the field added next is edited outside the hub's window.
    other->makeKeyAndVisible();
    auto elsewhere = editingField(*other);
    hub().hideKeyboard();
    // The hub taking the focus in its own window does not reach this field.
    EXPECT_TRUE(elsewhere->isFirstResponder());
    hub().hideKeyboardDarnIt();
    // This way goes through the keyboard's current input, so the window makes no difference.
    EXPECT_FALSE(elsewhere->isFirstResponder());
}

TEST_F(PhoneHubServicesTest, TheHubKeepsTheKeyboardStateItsRootViewReports) {
    // Starting to edit brings up the keyboard whose height is checked below.
    auto field = editingField(*hub().view());
    EXPECT_FALSE(hub().isHardwareKeyboard());
    EXPECT_GT(hub().keyboardHeight(), 0);
    field->resignFirstResponder();
    // One turn is enough for the closing to be reported but not for it to end, so the flag is seen
    // while it is set.
    runOneTurn();
    EXPECT_TRUE(hub().isClosingKeyboard());
    advanceBy(1);
    EXPECT_FALSE(hub().isClosingKeyboard());
    // The height falls back to 0 once the keyboard is gone, so a layout that relies on it gets its
    // full room again.
    EXPECT_EQ(hub().keyboardHeight(), 0);
}

// An empty optional stands for a key that is absent from the store, which is a different case from
// a stored false or 0.
struct LockCase {
    const char* name;
    std::optional<bool> locked;
    std::optional<int> orientation;
    platform::OrientationMask mask;
};

// Removes the key for an empty optional instead of skipping it; otherwise a row would inherit what
// the previous one stored.
void store(const LockCase& c) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (c.locked)
        defaults.set(LockOrientationDefaultsKey, platform::Value(*c.locked));
    else
        defaults.remove(LockOrientationDefaultsKey);
    if (c.orientation)
        defaults.set(LockedOrientationDefaultsKey, platform::Value(*c.orientation));
    else
        defaults.remove(LockedOrientationDefaultsKey);
}

TEST_F(PhoneHubServicesTest, ALockedOrientationIsTheOnlyOneAllowed) {
    namespace mask = platform::orientation_mask;
    const LockCase cases[] = {
        {"never set", std::nullopt, std::nullopt, mask::All},
        {"unlocked", false, 3, mask::All},
        {"locked, orientation never stored", true, std::nullopt, mask::All},
        {"portrait", true, 1, mask::Portrait},
        {"upside down", true, 2, mask::UpsideDown},
        {"landscape right", true, 3, mask::LandscapeRight},
        {"landscape left", true, 4, mask::LandscapeLeft},
        {"an unknown orientation", true, 7, mask::All},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        store(c);
        EXPECT_EQ(hub().lockOrientation(), c.locked.value_or(false));
        // An integer that was never stored reads as 0, hence the fallback in the expectation.
        EXPECT_EQ(hub().lockedOrientation(), c.orientation.value_or(0));
        EXPECT_EQ(hub().supportedInterfaceOrientations(), c.mask);
        // With the lock on, an orientation passes if its enum value equals the stored number. When
        // none is stored the empty optional equals no number, so both orientations are expected to
        // be refused.
        for (auto o : {platform::Orientation::Portrait, platform::Orientation::LandscapeRight})
            EXPECT_EQ(hub().shouldAutorotate(o), !c.locked.value_or(false) || c.orientation == static_cast<int>(o));
    }
}

TEST_F(PadHubServicesTest, ATabletInFullScreenNeverLocksItsOrientation) {
    // The last member, the expected mask, is not read by store, so 0 does as a filler.
    store({"locked", true, 3, 0});
    EXPECT_FALSE(hub().lockOrientation());
    EXPECT_EQ(hub().supportedInterfaceOrientations(), platform::orientation_mask::All);
    // Beside another app the setting holds.
    app->window()->setFrame(Rect(0, 0, 320, 1024));
    // The window is now 320 points wide and no longer fills the tablet's screen, so the stored
    // lock and its orientation 3 take effect without being stored again.
    EXPECT_TRUE(hub().lockOrientation());
    EXPECT_EQ(hub().supportedInterfaceOrientations(), platform::orientation_mask::LandscapeRight);
}

TEST_F(PhoneHubServicesTest, BiometricsAreThoseTheDeviceCanEvaluateNow) {
    struct Case {
        platform::BiometryType type;
        // The third row is the telling one: the type says Face ID, yet both answers are false
        // because it cannot be evaluated.
        bool evaluable, faceID, touchID;
    } cases[] = {
        {platform::BiometryType::TouchID, true, false, true},
        {platform::BiometryType::FaceID, true, true, false},
        {platform::BiometryType::FaceID, false, false, false},
        {platform::BiometryType::None, false, false, false},
    };
    for (const Case& c : cases) {
        // Gives every row its own number in a failure message: doubling the type leaves room to
        // add 0 or 1 for evaluable.
        SCOPED_TRACE(static_cast<int>(c.type) * 2 + c.evaluable);
        // The source is changed between rows while the hub stays the same, which works because the
        // hub makes a new context for each question.
        platform::BiometrySource::current().type = c.type;
        platform::BiometrySource::current().evaluable = c.evaluable;
        EXPECT_EQ(hub().isFaceIDSupported(), c.faceID);
        EXPECT_EQ(hub().isTouchIDSupported(), c.touchID);
    }
}

TEST_F(PhoneHubServicesTest, TheExtensionOfNewPlatformDocumentsIsKeptAndStoredWhenItChanges) {
    // Nothing has been stored yet, so this is the registered default; the call also makes the
    // process keep it.
    EXPECT_EQ(ApplicationViewController::defaultTextFileTypeA(), u"nodewick");
    ApplicationViewController::setDefaultTextFileTypeA(u"txt");
    EXPECT_EQ(ApplicationViewController::defaultTextFileTypeA(), u"txt");
    // The setter writes through to the store as well as to the kept copy.
    EXPECT_EQ(platform::UserDefaults::standard().string(TextFileDefaultExtensionDefaultsAKey), u"txt");
    // The kept value wins over the store until it is set again.
    platform::UserDefaults::standard().set(TextFileDefaultExtensionDefaultsAKey, platform::Value(u"md"));
    EXPECT_EQ(ApplicationViewController::defaultTextFileTypeA(), u"txt");
    ApplicationViewController::setDefaultTextFileTypeA(u"txt");
    // Setting "txt" again matched the kept value, so the setter returned before writing and the
    // store still holds "md".
    EXPECT_EQ(platform::UserDefaults::standard().string(TextFileDefaultExtensionDefaultsAKey), u"md");
}

}  // namespace
}  // namespace shell
