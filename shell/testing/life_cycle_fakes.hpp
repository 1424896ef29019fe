/*
 * The fakes answer mostly from public fields that a test sets, and count or list the calls they
 * get in other public fields, so a test drives a delegate and then reads what it asked for.
 * Nothing here opens, syncs or locks anything. The settings fake ties two parts together: it hands
 * out passcode screens, keeps them, and later judges by the state set on them whether they are
 * lock screens.
 */
#pragma once
// Recording stand-ins for what the application and scene delegates reach
// above the shell: the hub's navigation, the sync, the settings and lock,
// and the system document browser.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/background_sync.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/hub_navigation.hpp"
#include "shell/passcode_screen.hpp"
#include "shell/settings_services.hpp"

namespace shell {

class FakeNavigation : public HubNavigation {
public:
    // The path and the hub go in at the same index of opened and hubs before the answer is worked
    // out, so a refused request is recorded too. An animated open fails the test but lets it run
    // on.
    bool openItem(ApplicationViewController& hub, const std::string& path, bool animated) override {
        opened.push_back(path);
        EXPECT_FALSE(animated);
        hubs.push_back(&hub);
        return path != refusedPath;
    }
    void saveState(ApplicationViewController&) override { ++saves; }
    void hideKeyboard(ApplicationViewController&) override { ++keyboardHides; }
    std::optional<std::string> currentItemPath(ApplicationViewController&, Pane pane) override {
        return pane == Pane::Primary ? primaryPath : secondaryPath;
    }
    void focusCurrentItem(ApplicationViewController&, Pane pane) override { focused.push_back(pane); }
    void rereadDocumentsChangedOnDisk(ApplicationViewController&) override { ++diskChecks; }
    void hideSearchbar(ApplicationViewController&, Pane pane) override { hiddenSearchbars.push_back(pane); }

    std::string refusedPath;
    std::vector<std::string> opened;
    std::vector<ApplicationViewController*> hubs;
    int saves = 0, keyboardHides = 0, diskChecks = 0;
    // What currentItemPath answers; both start as nullopt, and a pane other than Primary gets
    // secondaryPath.
    std::optional<std::string> primaryPath, secondaryPath;
    std::vector<Pane> focused, hiddenSearchbars;
};

class FakeSync : public BackgroundSync {
public:
    bool isLinked() const override { return linked; }
    bool syncAutomatically() const override { return automatic; }
    void enqueueSyncOperationsForVisiblePaths() override { ++visibleSyncs; }
    void enqueueFolderSync(const std::string& folder) override { folderSyncs.push_back(folder); }
    void addViewingPathController(const std::shared_ptr<syncing::PathController>&) override { ++viewers; }
    // Leaves inProgress as it is: a test that needs a running sync sets the flag itself.
    void beginFullSyncWithoutAlert() override { ++fullSyncs; }
    bool isSyncInProgress() const override { return inProgress; }
    // Clears the flag so that a caller asking again after the cancel sees no sync running.
    void cancelAllSyncs() override {
        ++cancels;
        inProgress = false;
    }
    bool linked = false, automatic = true, inProgress = false;
    int visibleSyncs = 0, fullSyncs = 0, cancels = 0, viewers = 0;
    std::vector<std::string> folderSyncs;
};

// Agrees to become first responder, so that a test can see whether the passcode screen's field was
// given the focus.
class DigitField : public platform::View {
public:
    bool canBecomeFirstResponder() const override { return true; }
};

class FakePasscodeScreen : public PasscodeScreen {
public:
    void loadView() override {
        // The view has to be set first, as viewIfLoaded would have none to add the field to.
        setView(std::make_shared<platform::View>());
        viewIfLoaded()->addSubview(field);
    }
    void setViewState(int state) override { viewState = state; }
    platform::Responder& hiddenTextField() override { return *field; }
    // Made with the screen and not in loadView, so hiddenTextField can be asked for before the
    // view is loaded.
    std::shared_ptr<DigitField> field = std::make_shared<DigitField>();
    // Starts at -1, so a new screen is no lock screen to FakeSettings until setViewState(0) is
    // called.
    int viewState = -1;
};

class FakeSettings : public SettingsServices {
public:
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override { return nullptr; }
    bool settingsShowing() const override { return showing; }
    bool canUseTouchID() const override { return touchID; }
    void setKeychainService(const BiometricLockConfiguration& c) override { configured.push_back(c); }
    bool isPasscodeSet() const override { return passcode; }
    bool hasPasscode() const override { return passcode; }
    std::shared_ptr<PasscodeScreen> makePasscodeViewController() override {
        made.push_back(std::make_shared<FakePasscodeScreen>());
        return made.back();
    }
    std::shared_ptr<platform::UIViewController> makeLockSplashViewController() override {
        splashes.push_back(std::make_shared<platform::UIViewController>());
        return splashes.back();
    }
    bool isLockScreen(const platform::UIViewController& controller) const override {
        // Controllers are compared by address. Any splash made here counts, but a passcode screen
        // only while its state is 0: the same screen set to state 1 answers false. The lists share
        // ownership, so an address in them can't be reused by another controller.
        for (const auto& splash : splashes)
            if (splash.get() == &controller) return true;
        for (const auto& screen : made)
            if (screen.get() == &controller && screen->viewState == 0) return true;
        return false;
    }
    // The one passcode flag answers both isPasscodeSet and hasPasscode, so the two can't differ.
    bool showing = false, touchID = false, passcode = false;
    std::vector<BiometricLockConfiguration> configured;
    std::vector<std::shared_ptr<FakePasscodeScreen>> made;
    std::vector<std::shared_ptr<platform::UIViewController>> splashes;
};

class FakeBrowser : public DocumentBrowserProvider {
public:
    std::shared_ptr<platform::UIViewController> makeDocumentBrowser() override {
        // Only the newest browser is kept here; a second call replaces it.
        browser = std::make_shared<platform::UIViewController>();
        return browser;
    }
    bool showStatusBarD(platform::UIViewController&) override { return true; }
    void setShowStatusBarD(platform::UIViewController&, bool show) override { statusBarSet.push_back(show); }
    void presentDocumentAtURL(platform::UIViewController&, const std::string& path) override { presented.push_back(path); }
    void openDocumentAtURL(platform::UIViewController&, const std::string& path, const std::u16string&) override {
        // Shares its list with presentDocumentAtURL and drops the search text, so a test can't
        // tell the two calls apart.
        presented.push_back(path);
    }
    void closePresentedEditor(ApplicationViewController&) override { ++editorsClosed; }
    void updateTintColor(platform::UIViewController& tinted) override { retinted.push_back(&tinted); }
    void updateBrowserStyle(platform::UIViewController& styled) override { restyled.push_back(&styled); }
    std::shared_ptr<platform::UIViewController> browser;
    // Plain pointers without ownership, meant for comparing with controllers that the test still
    // holds.
    std::vector<platform::UIViewController*> retinted, restyled;
    std::vector<bool> statusBarSet;
    std::vector<std::string> presented;
    int editorsClosed = 0;
};

}  // namespace shell
