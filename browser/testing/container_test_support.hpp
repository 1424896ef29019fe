#pragma once
// The fixture of the container's tests: a full-screen window on a device
// preset, a root view that keeps the keyboard state, and a pane in it with
// the phone padding and fixed headings of the layout's worked example, in a "LOCALDOC" window
// whose item services remember the open items.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/bar.hpp"
#include "browser/button.hpp"
#include "browser/container_view.hpp"
#include "browser/testing/item_test_support.hpp"
#include "browser/toolbar.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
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
        // As every creator of a hub does: from now on the flag means "hidden".
        shell::applicationHub().setShowStatusBar(true);
        const platform::Rect screen = platform::Screen::main().bounds();
        window = std::make_shared<platform::Window>(screen);
        root = std::make_shared<TestRootView>(screen);
        window->addSubview(root);
        container->setFrame(screen);
        container->setPadding({0, 16, 0, 16});
        // As the worked example: the headings stay put.
        container->setHeaderBarsScroll(false);
        root->addSubview(container);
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
    std::shared_ptr<TestRootView> root;
    std::shared_ptr<ContainerView> container = std::make_shared<ContainerView>();
    std::vector<std::string> log;
};

}  // namespace browser
