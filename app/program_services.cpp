/*
 * Builds the application delegate and wires the browser, document, settings, shell and sync parts
 * together. Factories that the screens share are installed first, then the services are filled in
 * and given to the delegate. The delegate's path controller in turn makes the item services and
 * the sync coordinator possible, and these are handed back to objects the delegate already holds.
 * The order matters throughout, since each stage uses what the one before it made.
 */
#include "app/program_services.hpp"

#include "app/url_delivery.hpp"

#include "browser/browser_navigation_factory.hpp"
#include "browser/coordinator_item_services.hpp"
#include "browser/document_browser_services.hpp"
#include "browser/document_browser_view_controller.hpp"
#include "browser/folder_view_controller.hpp"
#include "browser/search_field_view_controller.hpp"
#include "browser/title_field_controller.hpp"
#include "browser/themed_button_factory.hpp"
#include "document/task_view_controller_factory.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "settings/screens/alternate_app_icon.hpp"
#include "settings/screens/settings_sheet_services.hpp"
#include "shell/button_factory.hpp"
#include "shell/coordinator_background_sync.hpp"
#include "shell/dropbox_sign_in_page.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/scene_controller.hpp"
#include "shell/scene_window_mode_host.hpp"
#include "shell/stack_navigation.hpp"
#include "shell/sync_alert_presenter.hpp"
#include "sync/sync_coordinator.hpp"

namespace app {

std::unique_ptr<shell::ApplicationController> makeApplicationController() {
    shell::setButtonFactory(std::make_shared<browser::ThemedButtonFactory>());
    browser::BrowserNavigationFactory::Makers screens;
    screens.documentBrowser = [] { return std::make_shared<browser::DocumentBrowserViewController>(); };
    screens.folder = [](const std::string& path) { return std::make_shared<browser::FolderViewController>(path); };
    // The document screen gets makers for its title and search fields, so each call builds new
    // ones.
    screens.document = document::taskViewControllerMaker(
        [] { return std::make_shared<browser::TitleFieldController>(); },
        [] { return std::make_shared<browser::SearchFieldViewController>(); });
    shell::setNavigationFactory(std::make_shared<browser::BrowserNavigationFactory>(std::move(screens)));
    shell::setWindowModeHost(std::make_shared<shell::SceneWindowModeHost>());
    settings::AlternateAppIcon::showChosenIcon();

    // Made without a coordinator, because that needs the path controller of a delegate which
    // itself needs this service. The attach call below closes the circle.
    auto sync = std::make_shared<shell::CoordinatorBackgroundSync>();
    shell::ApplicationServices services;
    services.navigation = std::make_shared<shell::StackNavigation>();
    services.sync = sync;
    auto settings = std::make_shared<settings::SettingsSheetServices>();
    services.settings = settings;
    services.documentBrowser = std::make_shared<browser::DocumentBrowserServices>();
    // Captures a copy of the services as they are at this line: a member set later would reach the
    // delegate but not the scenes. The copy's own makeSceneDelegate is still empty, so the
    // function does not hold itself.
    services.makeSceneDelegate = [services] { return std::make_unique<shell::SceneController>(services); };
    auto delegate = std::make_unique<shell::ApplicationController>(std::move(services));
    // The factories installed above stay in place when this gives up.
    if (!delegate->pathController()) return nullptr;

    auto items = std::make_shared<browser::CoordinatorItemServices>(delegate->pathController(), sync);
    browser::setItemServices(items);
    // The coordinator owns the presenter, which must not own the services that own the coordinator.
    std::weak_ptr<browser::CoordinatorItemServices> weakItems = items;
    // The hub is looked up each time it is asked for, so alerts follow the current one; once the
    // item services are gone the answer is null.
    auto presenter = std::make_shared<shell::SyncAlertPresenter>([weakItems]() -> platform::UIViewController* {
        auto shown = weakItems.lock();
        return shown ? shown->alertHub() : nullptr;
    });
    // Has to come before the calls to sync->coordinator() below, which hand on what is attached
    // here.
    sync->attach(syncing::SyncCoordinator::create(delegate->pathController(), presenter));
    delegate->setSyncCoordinator(sync->coordinator());

    // The sign-in's redirect comes back through the app's URL handling.
    if (platform::DropboxClient* client = platform::DropboxClient::shared()) {
        // Works on a copy of the configuration and sets the client up again with it, which keeps
        // the addresses and the app key chosen earlier and replaces just the two callbacks.
        platform::DropboxConfig config = client->config();
        config.deliverRedirect = [](const std::string& url) { deliverURL(url); };
        config.openURL = shell::openDropboxSignInPage;
        platform::DropboxClient::setup(std::move(config));
    }
    // The delegate and the scenes share this settings object through their pointers, so they see
    // the sync although it is set after they received it.
    settings->setSync({delegate->pathController(), sync->coordinator()});
    return delegate;
}

}  // namespace app
