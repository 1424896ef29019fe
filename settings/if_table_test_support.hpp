#pragma once
// Test support for settings screens: a screen whose groups a test sets, and
// a fixture that shows it in a settings sheet over a window's root.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "settings/if_generic_table_view_controller.hpp"
#include "settings/if_text_view_table_view.hpp"

namespace settings {

class TestScreen : public IFGenericTableViewController {
public:
    void constructTableGroups() override {
        ++builds;
        tableGroups = groups;
        tableHeaders = headers;
        tableFooters = footers;
    }
    bool hasGroups() const { return tableGroups.has_value(); }

    std::vector<Group> groups;
    std::optional<std::vector<std::u16string>> headers, footers;
    int builds = 0;
};

class IFScreenFixture : public platform::UiTestContext {
protected:
    explicit IFScreenFixture(std::string_view preset = "desktop")
        : UiTestContext(preset),
          window(std::make_shared<platform::Window>(platform::Screen::main().bounds())) {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        settle();
    }

    void show(std::shared_ptr<IFGenericTableViewController> shown) {
        sheet = std::make_shared<platform::NavigationController>(shown);
        sheet->modalPresentationStyle = platform::PresentationStyle::FormSheet;
        ASSERT_TRUE(root->present(sheet, false));
        settle();
    }
    // Lets a push, pop or animated dismissal finish.
    void finishTransitions() {
        advanceBy(platform::NavigationController::kTransitionDuration + 0.05);
        settle();
    }

    platform::TableViewCell& cellAt(IFGenericTableViewController& shown, int section, int row) {
        shown.tableView().layoutIfNeeded();
        platform::TableViewCell* cell = shown.tableView().cellForRow({section, row});
        EXPECT_NE(cell, nullptr);
        return *cell;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::UIViewController> root = std::make_shared<platform::UIViewController>();
    std::shared_ptr<platform::NavigationController> sheet;
};

}  // namespace settings
