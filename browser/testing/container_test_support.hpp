#pragma once
// The fixture of the container's tests: a key window whose root view
// controller keeps the keyboard state its root view reports, with a pane in
// the root view (the only one on a phone, the document pane on a tablet), the
// side margin of the layout's worked example and fixed headings, in a
// "LOCALDOC" window whose item services remember the open items. It counts
// the focus-mode toggles.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/bar.hpp"
#include "browser/button.hpp"
#include "browser/browser_view.hpp"
#include "browser/testing/item_test_support.hpp"
#include "browser/toolbar.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/focus_mode.hpp"
#include "shell/testing/root_view_test_support.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace browser {

class ContainerTest : public platform::UiTestContext {
protected:
    explicit ContainerTest(std::string_view preset = "iphone8-12") : UiTestContext(preset) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        pathController = syncing::PathController::create();
        setItemServices(std::make_shared<TestItemServices>(pathController));
        setMode(shell::WindowModeLocalDoc);
        shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
        // As every creator of a hub does: from now on the flag means "hidden".
        shell::applicationHub().setShowStatusBar(true);
        platform::UserDefaults::standard().set(shell::SpaceMarginMultipleDefaultsKey, 16.0);

        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        hub = std::make_shared<shell::RecordingRootViewController>();
        window->setRootViewController(hub);
        window->makeKeyAndVisible();
        root = std::dynamic_pointer_cast<shell::ApplicationView>(hub->view());
        if (platform::UiContext::current()->device().idiom == platform::Idiom::Pad) {
            root->setPrimaryView(std::make_shared<shell::RecordingPane>());
            root->setSecondaryView(container);
        } else {
            root->setPrimaryView(container);
        }
        // As the worked example: the headings stay put.
        container->setHeaderBarsScroll(false);
        focusToggles = platform::NotificationCenter::defaultCenter().observe(
            std::string(shell::DocumentFocusModeAnimationWillStart), nullptr,
            [this](const platform::Notification&) { ++toggles; });
        settle();
    }

    static void setMode(std::string_view mode) { shell::sharedStringFlags().CurrentDocumentURL = std::string(mode); }
    std::string documents(std::string_view below) const {
        return platform::path::append(pathController->localRoot(), below);
    }
    static std::shared_ptr<Button> toolButton() {
        return Button::buttonWithImage(std::nullopt, u"Tool", std::nullopt, {}, {0, 15, 0, 15});
    }
    // An item with two tool buttons around a flexible space.
    std::shared_ptr<TestItemViewController> item(const std::string& name,
                                                 std::shared_ptr<platform::ScrollView> content = nullptr,
                                                 ItemViewController::Kind kind = ItemViewController::Kind::Folder) {
        if (!content) content = std::make_shared<platform::ScrollView>();
        auto controller = std::make_shared<TestItemViewController>(kind, documents(name), std::move(content), &log);
        controller->items = {toolButton(), Toolbar::flexibleSpace(), toolButton()};
        return controller;
    }
    void install(const std::shared_ptr<ItemViewController>& controller, bool animated = false, bool push = true) {
        container->setViewController(controller, false, animated, push);
    }
    void relayout() {
        container->setNeedsLayout();
        settle();
    }
    // Each bar's height: twice the theme's leading.
    static double barHeight() { return Bar::barHeight(); }

    std::shared_ptr<syncing::PathController> pathController;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<shell::RecordingRootViewController> hub;
    std::shared_ptr<shell::ApplicationView> root;
    std::shared_ptr<BrowserView> container = std::make_shared<BrowserView>();
    std::vector<std::string> log;
    int toggles = 0;

private:
    platform::ObserverToken focusToggles;
};

}  // namespace browser
