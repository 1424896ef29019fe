// A start that restores a window's document, with the program's own
// delegates, browser and stacks: the document gets one screen, which reads
// its file once, and a URL of that document afterwards keeps that screen
// instead of reading the file again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_navigation_factory.hpp"
#include "browser/document_browser_services.hpp"
#include "browser/document_browser_view_controller.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/testing/item_test_support.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/scene_restoration_store.hpp"
#include "shell/application_controller.hpp"
#include "shell/sample_documents.hpp"
#include "shell/scene_controller.hpp"
#include "shell/scene_window_mode_host.hpp"
#include "shell/stack_navigation.hpp"
#include "shell/testing/life_cycle_fakes.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

using platform::FileManager;

// A document screen that counts its reads of the file: each appearance and each sync with the disk.
class ReadingDocument : public DocumentViewController {
public:
    explicit ReadingDocument(const std::string& path)
        : DocumentViewController(std::make_shared<FakePathViewController>(), path) {
        setView(std::make_shared<platform::ScrollView>());
        setSearchViewController(std::make_shared<FakeSearchViewController>());
    }
    void syncViewWithDisk(bool animated) override {
        ++reads;
        DocumentViewController::syncViewWithDisk(animated);
    }
    void setTaskDocument(std::shared_ptr<Document>) override {}
    void setSyncViewString(std::string) override {}
    void dismissAVC() override {}
    void toggleDocumentFocusModeAnimationDidStop(const platform::Notification&) override {}
    void searchViewTextDidChange(SearchViewController&) override {}

    int reads = 0;
};

class RestoredStartTest : public platform::UiTestContext, public ::testing::WithParamInterface<const char*> {
protected:
    RestoredStartTest() : UiTestContext(GetParam()) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
        shell::setWindowModeHost(std::make_shared<shell::SceneWindowModeHost>());
        BrowserNavigationFactory::Makers makers;
        makers.folder = [](const std::string& path) {
            return std::make_shared<TestItemViewController>(ItemViewController::Kind::Folder, path,
                                                            std::make_shared<platform::ScrollView>());
        };
        makers.document = [this](const std::string& path) {
            auto screen = std::make_shared<ReadingDocument>(path);
            if (path == list) madeForList.push_back(screen);
            return screen;
        };
        makers.documentBrowser = [] { return std::make_shared<DocumentBrowserViewController>(); };
        shell::setNavigationFactory(std::make_shared<BrowserNavigationFactory>(std::move(makers)));

        EXPECT_TRUE(FileManager::shared().createFile(list, platform::Bytes{'-', ' ', 'a', '\n'}, true));
    }

    // The state the last run left: its samples and version, the window's activity and the
    // remembered folder and document.
    void rememberList() {
        shell::recordLaunchedVersion(false);
        platform::UserActivity activity{"com.rellumo.Rellumo.openFile", u"openFile", {}};
        activity.userInfo[std::string(shell::GalleryOpenDetailPhotoIdKey)] = platform::Value(platform::u16(list));
        platform::SceneRestorationStore(platform::context().container()).save(activity);
        std::shared_ptr<syncing::PathController> paths = syncing::PathController::create();
        paths->setOpenFolderPath(FileManager::shared().documents());
        paths->setOpenFilePath(list);
    }

    void launch() {
        shell::ApplicationServices services;
        services.navigation = std::make_shared<shell::StackNavigation>();
        services.documentBrowser = std::make_shared<DocumentBrowserServices>();
        services.settings = std::make_shared<shell::FakeSettings>();
        services.makeSceneDelegate = [services] { return std::make_unique<shell::SceneController>(services); };
        auto delegate = std::make_unique<shell::ApplicationController>(services);
        setItemServices(std::make_shared<TestItemServices>(delegate->pathController()));
        platform::Application::shared().launch(std::move(delegate));
        settle();
        advanceBy(2);   // past the launch's fade
        settle();
    }

    platform::WindowScene& windowScene() const { return *platform::Application::shared().connectedScenes().front(); }
    shell::SceneController& scene() const { return static_cast<shell::SceneController&>(*windowScene().delegate()); }
    // The list's screen that the window shows, in either pane.
    ReadingDocument* shownList() const {
        shell::ApplicationViewController& hub = *scene().applicationViewController();
        for (shell::NavigationStack* stack : {hub.secondaryBrowser(), hub.primaryBrowser()})
            if (auto* shown = dynamic_cast<ReadingDocument*>(stack->currentItemViewController()))
                if (shown->path() == list) return shown;
        return nullptr;
    }
    long screensHeld() const {
        long held = 0;
        for (const auto& made : madeForList) held += !made.expired();
        return held;
    }
    void openURL() {
        scene().openURLContexts(windowScene(), {platform::Url::file(list)});
        settle();
    }

    std::string list = platform::path::append(FileManager::shared().documents(), "List.txt");
    std::vector<std::weak_ptr<ReadingDocument>> madeForList;
};

INSTANTIATE_TEST_SUITE_P(Devices, RestoredStartTest, ::testing::Values("desktop", "iphoneX-13"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST_P(RestoredStartTest, TheRestoredDocumentGetsOneScreenThatReadsItsFileOnce) {
    rememberList();
    launch();
    ReadingDocument* shown = shownList();
    ASSERT_TRUE(shown) << "the window shows the restored document";
    EXPECT_EQ(madeForList.size(), 1u) << "screens made for the document";
    EXPECT_EQ(screensHeld(), 1);
    EXPECT_EQ(shown->reads, 1);
}

TEST_P(RestoredStartTest, AURLOfTheShownDocumentKeepsItsScreenAndReadsOnlyAChangeOnDisk) {
    rememberList();
    launch();
    ReadingDocument* shown = shownList();
    ASSERT_TRUE(shown);
    shell::ApplicationViewController* hub = scene().applicationViewController().get();

    openURL();
    EXPECT_EQ(shownList(), shown);
    EXPECT_EQ(scene().applicationViewController().get(), hub);
    EXPECT_EQ(scene().window()->rootViewController().get(), hub);
    EXPECT_EQ(madeForList.size(), 1u);
    EXPECT_EQ(shown->reads, 1) << "the unchanged file is not read again";

    // Another program wrote the file meanwhile: the same screen reads it.
    std::ofstream(list) << "- a\n- b\n";
    std::filesystem::last_write_time(list, std::filesystem::last_write_time(list) + std::chrono::seconds(10));
    openURL();
    EXPECT_EQ(shownList(), shown);
    EXPECT_EQ(madeForList.size(), 1u);
    EXPECT_EQ(shown->reads, 2);
}

TEST_P(RestoredStartTest, AURLOfAnotherDocumentStillOpensIt) {
    rememberList();
    launch();
    const std::string other = platform::path::append(FileManager::shared().documents(), "Other.txt");
    ASSERT_TRUE(FileManager::shared().createFile(other, platform::Bytes{'-', ' ', 'b', '\n'}, true));
    scene().openURLContexts(windowScene(), {platform::Url::file(other)});
    settle();
    advanceBy(2);
    settle();
    shell::ApplicationViewController& hub = *scene().applicationViewController();
    bool showsOther = false;
    for (shell::NavigationStack* stack : {hub.secondaryBrowser(), hub.primaryBrowser()})
        if (shell::ItemController* item = stack->currentItemViewController()) showsOther |= item->path() == other;
    EXPECT_TRUE(showsOther);
}

}  // namespace
}  // namespace browser
