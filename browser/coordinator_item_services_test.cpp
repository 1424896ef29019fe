// The program's item services: the delegate's path controller, and the hub
// over which the full sync's alerts show.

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

TEST_F(CoordinatorItemServicesTest, TheSyncsAlertsShowOverTheHubOfTheWindowThatStartedIt) {
    platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
    auto paths = syncing::PathController::create();
    CoordinatorItemServices services(paths, std::make_shared<shell::CoordinatorBackgroundSync>());
    EXPECT_EQ(services.pathController(), paths.get());
    EXPECT_EQ(services.alertHub(), &shell::applicationHub());

    auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    auto hub = makeHub();
    window->setRootViewController(hub);
    // Without a coordinator nothing syncs, but the window is remembered.
    services.beginFullSync(window.get());
    EXPECT_EQ(services.alertHub(), hub.get());

    // A window that shows something else, or is gone, leaves the alerts to the delegate's hub.
    window->setRootViewController(std::make_shared<platform::UIViewController>());
    EXPECT_EQ(services.alertHub(), &shell::applicationHub());
    services.beginFullSync(window.get());
    window.reset();
    EXPECT_EQ(services.alertHub(), &shell::applicationHub());
}

}  // namespace
}  // namespace browser
