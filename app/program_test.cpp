// The program as a user starts it: on the desktop host (Qt's offscreen platform
// in tests), with a fresh container, the application delegate launches, copies
// the sample documents and shows its first window in the theme's paper colour,
// holding the root view over the panes of its navigation stacks, and opens
// its settings sheet.

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/program_services.hpp"
#include "browser/browser_view.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/screens/settings_sheet_services.hpp"
#include "settings/screens/settings_view_controller.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "shell/application_view.hpp"
#include "shell/application_view_controller.hpp"
#include "sync/path_controller.hpp"

namespace {

using platform::pumpUntil;

bool near(const QColor& shown, const platform::Rgba& expected) {
    auto close = [](int shown, double expected) { return std::abs(shown - expected * 255) <= 2; };
    return close(shown.red(), expected.red) && close(shown.green(), expected.green) && close(shown.blue(), expected.blue);
}

TEST(Program, AFreshStartShowsTheRootViewWithItsPanesInThePaperColourAndOpensTheSettings) {
    platform::ensureGuiApplication();
    auto pattern = (std::filesystem::temp_directory_path() / "rellumo-program-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::string container = pattern;
    {
        int argc = 1;
        char name[] = "rellumo";
        char* argv[] = {name, nullptr};
        platform::QtHost::Options options;
        options.containerRoot = container;
        options.resourcesDir = RELLUMO_RESOURCES_DIR;
        options.systemMajor = 12;   // one window for everything
        options.systemMinor = 4;
        auto host = platform::QtHost::make(argc, argv, options);
        ASSERT_TRUE(host);

        auto delegate = app::makeApplicationController();
        ASSERT_TRUE(delegate);
        shell::ApplicationController* controller = delegate.get();
        // The container's Documents folder, and the app lock.
        EXPECT_EQ(controller->pathController()->localRoot(), container + "/Documents");
        EXPECT_TRUE(dynamic_cast<settings::SettingsSheetServices*>(controller->services().settings.get()));
        platform::Application::shared().launch(std::move(delegate));

        QWindow* desktop = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            desktop = controller->window() ? (*host)->desktopWindow(*controller->window()) : nullptr;
            return desktop && desktop->isVisible();
        }));
        const auto paper = controller->applicationViewController()->paperColor().rgba();
        ASSERT_TRUE(paper);
        QImage shown;
        EXPECT_TRUE(pumpUntil([&] {
            shown = desktop->screen()->grabWindow(desktop->winId()).toImage();
            return !shown.isNull() && near(shown.pixelColor(shown.width() / 2, shown.height() / 2), *paper);
        }));
        // The desktop is a tablet in full screen: the folder pane and the document pane.
        const auto& hub = controller->applicationViewController();
        EXPECT_EQ(controller->window()->rootViewController(), hub);
        auto* root = dynamic_cast<shell::ApplicationView*>(hub->view().get());
        ASSERT_TRUE(root);
        EXPECT_TRUE(dynamic_cast<browser::BrowserView*>(root->primaryView().get()));
        EXPECT_TRUE(dynamic_cast<browser::BrowserView*>(root->secondaryView().get()));
        EXPECT_EQ(root->primaryView()->window(), controller->window().get());
        for (const char* sample : {"Hello.txt", "Tips & Tricks.txt"})
            EXPECT_TRUE(std::filesystem::exists(container + "/Documents/" + sample)) << sample;

        // The settings button's action opens the real settings sheet over the hub; Close dismisses it.
        hub->showSettings();
        std::shared_ptr<settings::MyNavigationController> sheet;
        ASSERT_TRUE(pumpUntil([&] {
            sheet = std::dynamic_pointer_cast<settings::MyNavigationController>(
                hub->presentedViewController() ? hub->presentedViewController()->shared_from_this() : nullptr);
            return sheet && settings::SettingsViewController::showing();
        }));
        auto* screen = dynamic_cast<settings::SettingsViewController*>(sheet->top());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->tableView().numberOfRows(1), 7);   // the Dropbox row comes with the sync
        ASSERT_TRUE(screen->navigationItem().rightItem);
        screen->navigationItem().rightItem->trigger();
        EXPECT_TRUE(
            pumpUntil([&] { return !hub->presentedViewController() && !settings::SettingsViewController::showing(); }));
        platform::Application::shared().terminate();
    }
    std::error_code ignored;
    std::filesystem::remove_all(container, ignored);
}

}  // namespace
