/*
 * Handles an activity passed to a window: a settings activity presents its screen over what is
 * shown, and any other type brings the window to the document browser in local mode. The new-file
 * and new-folder types then also create an item and present it. Every path returns true, even when
 * a screen, service or new item is lacking.
 */
#include "shell/user_activity_handler.hpp"

#include "shell/application_view_controller.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/settings_services.hpp"
#include "shell/user_activity_types.hpp"
#include "support/logger.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace shell {
namespace {

// The settings screen the activity names, in its navigation controller; none for other types.
std::optional<std::shared_ptr<platform::UIViewController>> settingsScreen(const std::string& type,
                                                                          SettingsServices* settings) {
    // A null screen inside the optional still means that the type was recognised. The caller then
    // stops without presenting anything and does not fall through to the browser.
    if (type == activityType(OpenSettingsActivitySuffix))
        return settings ? settings->viewControllerForDisplayingSettings() : nullptr;
    if (type == activityType(OpenFCSettingsActivitySuffix))
        return settings ? settings->viewControllerForDisplayingFCSettings() : nullptr;
    if (type == activityType(OpenADSettingsActivitySuffix))
        return settings ? settings->viewControllerForDisplayingADSettings() : nullptr;
    return std::nullopt;
}

}  // namespace

bool continueUserActivity(const platform::UserActivity& activity, ReceivingWindow& target,
                          const UserActivityServices& services) {
    platform::Window* window = target.window();
    if (auto screen = settingsScreen(activity.activityType, services.settings)) {
        // The outer optional says that this is a settings activity, the inner pointer that there
        // is a screen to show.
        if (*screen && window)
            if (platform::UIViewController* presenter = topPresenter(*window)) presenter->present(*screen, true);
        return true;
    }

    std::shared_ptr<platform::UIViewController> browser = target.documentBrowser();
    // Only the hub is replaced as root; any other root controller stays in place.
    if (window && browser && window->rootViewController() == target.hub())
        window->setRootViewController(browser);
    if (target.mode() != WindowModeLocalDoc) target.setMode(WindowModeLocalDoc);

    const bool newFile = activity.activityType == activityType(NewFileActivitySuffix);
    const bool newFolder = activity.activityType == activityType(NewFolderActivitySuffix);
    // Types that create nothing end here, after the switch to the browser.
    if ((!newFile && !newFolder) || !services.pathController) return true;
    platform::Result<std::string> made = services.pathController->createItemAtPath(std::nullopt, newFolder);
    if (!made) {
        RELLUMO_LOG(LogLevelWarn, u"The activity's new item could not be made: " + made.error().localizedDescription);
        return true;
    }
    // Reached only after creation succeeded, so the path in the result is valid to read.
    if (browser && services.documentBrowser) services.documentBrowser->presentDocumentAtURL(*browser, *made);
    return true;
}

}  // namespace shell
