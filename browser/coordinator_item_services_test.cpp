// The program's item services: the delegate's path controller, and what the
// full sync's alerts show over.

#include "browser/coordinator_item_services.hpp"

#include <gtest/gtest.h>

#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/coordinator_background_sync.hpp"
#include "shell/testing/hub_test_support.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

class CoordinatorItemServicesTest : public shell::HubTest {};

TEST_F(CoordinatorItemServicesTest, TheSyncsAlertsShowOverWhatTheWindowThatStartedItShows) {
    platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
    auto paths = syncing::PathController::create();
    CoordinatorItemServices services(paths, std::make_shared<shell::CoordinatorBackgroundSync>());
    EXPECT_EQ(services.pathController(), paths.get());
    EXPECT_EQ(services.alertHub(), &shell::applicationHub());

    auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    auto hub = makeHub();
    window->setRootViewController(hub);
    // The settings sheet's "Sync All Now" names no window: the key window's root shows them.
    window->makeKeyAndVisible();
    EXPECT_EQ(services.alertHub(), hub.get());
    // Without a coordinator nothing syncs, but the window is remembered.
    services.beginFullSync(window.get());
    EXPECT_EQ(services.alertHub(), hub.get());

    // A window that shows something else (the system document browser, whose settings sheet
    // started the sync) has them over that; a window that is gone leaves them to the delegate's hub.
    auto browser = std::make_shared<platform::UIViewController>();
    window->setRootViewController(browser);
    EXPECT_EQ(services.alertHub(), browser.get());
    services.beginFullSync(window.get());
    window.reset();
    EXPECT_EQ(services.alertHub(), &shell::applicationHub());
}

}  // namespace
}  // namespace browser
