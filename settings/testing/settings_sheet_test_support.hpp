#pragma once
// The fixture of the settings screens' tests: a device with a window whose
// root presents a settings sheet (a navigation controller as a form sheet)
// holding the screen under test.

#include <memory>
#include <string_view>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"

namespace settings {

class SettingsSheetFixture : public platform::UiTestContext {
protected:
    explicit SettingsSheetFixture(std::string_view preset)
        : UiTestContext(preset), window(std::make_shared<platform::Window>(platform::Screen::main().bounds())) {}

    // Puts the root in the window; a subclass may set defaults first.
    void showRoot() {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        settle();
    }
    // Shows the screen as the first of a settings sheet.
    void show(std::shared_ptr<platform::UIViewController> screen) {
        sheet = std::make_shared<platform::NavigationController>(std::move(screen));
        sheet->modalPresentationStyle = platform::PresentationStyle::FormSheet;
        ASSERT_TRUE(root->present(sheet, false));
        settle();
    }
    // Lets a push, pop or animated presentation or dismissal finish.
    void finishTransitions() {
        advanceBy(platform::NavigationController::kTransitionDuration + 0.05);
        settle();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::NavigationController> sheet;
};

}  // namespace settings
