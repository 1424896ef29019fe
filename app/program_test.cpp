// The program as a user starts it: on the desktop host (Qt's offscreen platform
// in tests), with a fresh container, the application delegate launches and
// copies the sample documents; every window starts in the system document
// browser, and a folder of Documents shows the root view over the panes of
// its navigation stacks in the theme's paper colour, the folder screen
// listing what it holds.

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/program_services.hpp"
#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/document_browser_view_controller.hpp"
#include "browser/folder_view_controller.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"
#include "platform/ui/application.hpp"
#include "settings/lock/app_lock_services.hpp"
#include "shell/application_view.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/scene_controller.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace {

using platform::pumpUntil;

bool near(const QColor& shown, const platform::Rgba& expected) {
    auto close = [](int shown, double expected) { return std::abs(shown - expected * 255) <= 2; };
    return close(shown.red(), expected.red) && close(shown.green(), expected.green) && close(shown.blue(), expected.blue);
}

// A fresh container on the desktop host; the system version as given (none: the profile's).
class ProgramRun {
public:
    explicit ProgramRun(int systemMajor = 0, int systemMinor = 0) {
        platform::ensureGuiApplication();
        auto pattern = (std::filesystem::temp_directory_path() / "rellumo-program-XXXXXX").string();
        EXPECT_TRUE(mkdtemp(pattern.data()));
        container = pattern;
        static int argc = 1;
        static char name[] = "rellumo";
        static char* argv[] = {name, nullptr};
        platform::QtHost::Options options;
        options.containerRoot = container;
        options.resourcesDir = RELLUMO_RESOURCES_DIR;
        options.systemMajor = systemMajor;
        options.systemMinor = systemMinor;
        auto made = platform::QtHost::make(argc, argv, options);
        EXPECT_TRUE(made);
        if (made) host = std::move(*made);
    }
    ~ProgramRun() {
        if (controller) platform::Application::shared().terminate();
        host.reset();
        std::error_code ignored;
        std::filesystem::remove_all(container, ignored);
    }
    void launch() {
        auto delegate = app::makeApplicationController();
        ASSERT_TRUE(delegate);
        controller = delegate.get();
        platform::Application::shared().launch(std::move(delegate));
    }
    // The window once it shows on the desktop.
    QWindow* shown(platform::Window& window) {
        QWindow* desktop = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            desktop = host->desktopWindow(window);
            return desktop && desktop->isVisible();
        }));
        return desktop;
    }
    static bool showsColour(QWindow* desktop, const platform::Rgba& colour) {
        QImage grabbed;
        return pumpUntil([&] {
            grabbed = desktop->screen()->grabWindow(desktop->winId()).toImage();
            return !grabbed.isNull() && near(grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2), colour);
        });
    }
    // The root view of the hub over the panes of its two stacks (the desktop is a tablet in full screen).
    static void expectPanesIn(shell::ApplicationViewController& hub, platform::Window& window) {
        auto* root = dynamic_cast<shell::ApplicationView*>(hub.view().get());
        ASSERT_TRUE(root);
        EXPECT_TRUE(dynamic_cast<browser::BrowserView*>(root->primaryView().get()));
        EXPECT_TRUE(dynamic_cast<browser::BrowserView*>(root->secondaryView().get()));
        EXPECT_EQ(root->primaryView()->window(), &window);
    }
    // The folder screen of the main pane: its path, and the names it lists (on a thread of its own).
    static std::vector<std::string> listedIn(shell::ApplicationViewController& hub, const std::string& path,
                                             size_t atLeast) {
        auto* stack = dynamic_cast<browser::BrowserViewController*>(hub.primaryBrowser());
        auto* folder = stack ? dynamic_cast<browser::FolderViewController*>(stack->currentItemViewController()) : nullptr;
        EXPECT_TRUE(folder);
        if (!folder) return {};
        EXPECT_EQ(folder->path(), path);
        std::vector<std::string> listed;
        EXPECT_TRUE(pumpUntil([&] {
            listed.clear();
            for (const auto& entry : folder->items()) listed.push_back(entry.name());
            return listed.size() >= atLeast;
        }));
        return listed;
    }

    std::string container;
    std::unique_ptr<platform::QtHost> host;
    shell::ApplicationController* controller = nullptr;
};

// Below system 13 the delegate's one window starts in the document browser
// with the hub behind it; a folder of Documents brings the hub back.
TEST(Program, BelowSystemThirteenOneWindowStartsInTheBrowserAndAFolderOfDocumentsOpensTheHub) {
    ProgramRun run(12, 4);
    ASSERT_TRUE(run.host);
    run.launch();
    shell::ApplicationController* controller = run.controller;
    // The container's Documents folder, and the app lock.
    EXPECT_EQ(controller->pathController()->localRoot(), run.container + "/Documents");
    EXPECT_TRUE(dynamic_cast<settings::AppLockServices*>(controller->services().settings.get()));
    for (const char* sample : {"Hello.txt", "Tips & Tricks.txt"})
        EXPECT_TRUE(std::filesystem::exists(run.container + "/Documents/" + sample)) << sample;

    platform::Window& window = *controller->window();
    QWindow* desktop = run.shown(window);
    ASSERT_TRUE(desktop);
    auto* browser = dynamic_cast<browser::DocumentBrowserViewController*>(window.rootViewController().get());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser, controller->documentBrowserViewController().get());
    EXPECT_TRUE(platform::Application::shared().connectedScenes().empty());

    browser->userPicks({platform::Url::file(run.container + "/Documents")});
    const auto& hub = controller->applicationViewController();
    EXPECT_EQ(window.rootViewController(), hub);
    EXPECT_EQ(shell::sharedStringFlags().CurrentDocumentURL, shell::WindowModeLocalDoc);
    ProgramRun::expectPanesIn(*hub, window);
    EXPECT_EQ(ProgramRun::listedIn(*hub, run.container + "/Documents", 2),
              (std::vector<std::string>{"Hello.txt", "Tips & Tricks.txt"}));
    const auto paper = hub->paperColor().rgba();
    ASSERT_TRUE(paper);
    EXPECT_TRUE(ProgramRun::showsColour(desktop, *paper));
}

// From system 13 (the desktop's own version) each window is a scene: it starts
// in its own document browser; a folder of Documents shows a new hub over the
// folder browser, a document elsewhere opens alone, in the window's own mode.
TEST(Program, OnTheDesktopsSystemEachWindowIsASceneThatStartsInTheBrowserAndPresentsByWhatIsPicked) {
    ProgramRun run;
    ASSERT_TRUE(run.host);
    run.launch();
    ASSERT_TRUE(platform::Application::shared().device().systemAtLeast(13, 0));
    auto scenes = platform::Application::shared().connectedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    auto* scene = dynamic_cast<shell::SceneController*>(scenes[0]->delegate());
    ASSERT_TRUE(scene);
    platform::Window& window = *scene->window();
    QWindow* desktop = run.shown(window);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(run.host->desktopWindow(*run.controller->window()), nullptr) << "the delegate's window stays off screen";
    auto browser = std::dynamic_pointer_cast<browser::DocumentBrowserViewController>(scene->documentBrowserViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(window.rootViewController(), browser);
    EXPECT_FALSE(scene->NewCloudFilePathURL());

    const std::string folder = run.container + "/Documents/Projects";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    { std::ofstream(folder + "/plan.txt") << "Plan:\n"; }
    browser->userPicks({platform::Url::file(folder)});
    auto hub = scene->applicationViewController();
    EXPECT_NE(hub, run.controller->applicationViewController());
    EXPECT_EQ(window.rootViewController(), hub);
    EXPECT_EQ(scene->NewCloudFilePathURL(), std::string(shell::WindowModeLocalDoc));
    ProgramRun::expectPanesIn(*hub, window);
    EXPECT_EQ(ProgramRun::listedIn(*hub, folder, 1), std::vector<std::string>{"plan.txt"});
    const auto paper = hub->paperColor().rgba();
    ASSERT_TRUE(paper);
    EXPECT_TRUE(ProgramRun::showsColour(desktop, *paper));

    // Back in the browser, a document from elsewhere.
    window.setRootViewController(browser);
    const std::string elsewhere = run.container + "/elsewhere.txt";
    { std::ofstream(elsewhere) << "- a task\n"; }
    browser->userPicks({platform::Url::file(elsewhere)});
    EXPECT_EQ(scene->NewCloudFilePathURL(), std::string(shell::WindowModeNewCloud));
    EXPECT_EQ(window.rootViewController(), browser) << "the browser stays the root under a single document";
}

}  // namespace
