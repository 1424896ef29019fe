#pragma once
// The fixture of the folder screen's tests: a hub in a key "LOCALDOC" window
// whose stacks are the folder browser's, with real folder screens and
// document screens that only show their path, item services over a real path
// controller, and helpers that make files, open folders and read the rows,
// the shown document and the alert on screen.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/browser_navigation_factory.hpp"
#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/folder_view.hpp"
#include "browser/folder_view_cell.hpp"
#include "browser/folder_view_controller.hpp"
#include "browser/search_field_view_controller.hpp"
#include "browser/testing/item_test_support.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace browser {

// A document screen that shows nothing but its title.
class ShownDocument : public DocumentViewController {
public:
    explicit ShownDocument(const std::string& path)
        : DocumentViewController(std::make_shared<FakePathViewController>(), path) {
        setView(std::make_shared<platform::ScrollView>());
        setSearchViewController(std::make_shared<FakeSearchViewController>());
    }
    void setTaskDocument(std::shared_ptr<Document>) override {}
    void setSyncViewString(std::string) override {}
    void dismissAVC() override {}
    void toggleDocumentFocusModeAnimationDidStop(const platform::Notification&) override {}
    void searchViewTextDidChange(SearchViewController&) override {}
    // The title was selected for renaming when the document opened.
    bool titleEditing() {
        return static_cast<FakePathViewController&>(*pathViewController()).wrapper->quietSelections > 0;
    }
};

class FolderScreenTest : public platform::UiTestContext {
protected:
    explicit FolderScreenTest(std::string_view preset = "iphone8-12") : UiTestContext(preset) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        pathController = syncing::PathController::create();
        setItemServices(std::make_shared<TestItemServices>(pathController));
        setMode(shell::WindowModeLocalDoc);
        shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
        BrowserNavigationFactory::Makers makers;
        makers.folder = [](const std::string& path) { return std::make_shared<FolderViewController>(path); };
        makers.document = [](const std::string& path) { return std::make_shared<ShownDocument>(path); };
        makers.documentBrowser = [this] { return documentBrowser; };
        shell::setNavigationFactory(std::make_shared<BrowserNavigationFactory>(std::move(makers)));
        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        hub = std::make_shared<shell::ApplicationViewController>();
        window->setRootViewController(hub);
        window->makeKeyAndVisible();
        settle();
    }

    static void setMode(std::string_view mode) { shell::sharedStringFlags().CurrentDocumentURL = std::string(mode); }
    std::string documents(std::string_view below = {}) const {
        return below.empty() ? pathController->localRoot() : platform::path::append(pathController->localRoot(), below);
    }
    BrowserViewController& primary() { return static_cast<BrowserViewController&>(*hub->primaryBrowser()); }

    // Opens the folder below Documents ("" for Documents itself) as the hub
    // does, one screen per folder, and answers the shown screen once listed.
    std::shared_ptr<FolderViewController> show(std::string_view below = "") {
        EXPECT_TRUE(hub->openItem(documents(below), false, false, false));
        settle();
        return shownFolder();
    }
    std::shared_ptr<FolderViewController> shownFolder() {
        ItemViewController* item = primary().currentItemViewController();
        auto* folder = dynamic_cast<FolderViewController*>(item);
        return folder ? std::static_pointer_cast<FolderViewController>(folder->shared_from_this()) : nullptr;
    }
    // The document screen on top of the stack that shows documents; none when none shows.
    ShownDocument* shownDocument() {
        const bool pane = platform::UiContext::current()->device().idiom == platform::Idiom::Pad && window->isFullScreen();
        shell::NavigationStack* stack = pane ? hub->secondaryBrowser() : hub->primaryBrowser();
        return stack ? dynamic_cast<ShownDocument*>(stack->currentItemViewController()) : nullptr;
    }
    std::string shownDocumentPath() {
        ShownDocument* document = shownDocument();
        return document ? document->path() : std::string("(none)");
    }

    void file(std::string_view below, std::string_view text = "- a\n") const {
        auto& files = platform::FileManager::shared();
        const std::string path = documents(below);
        EXPECT_TRUE(files.createDirectory(platform::path::deletingLastComponent(path), true));
        EXPECT_TRUE(files.createFile(path, platform::Bytes(text.begin(), text.end()), true));
    }
    void folder(std::string_view below) const {
        EXPECT_TRUE(platform::FileManager::shared().createDirectory(documents(below), true));
    }
    static std::vector<std::string> names(const FolderViewController& controller) {
        std::vector<std::string> out;
        for (const auto& entry : controller.items()) out.push_back(entry.name());
        return out;
    }
    static FolderViewCell* rowCell(FolderViewController& controller, int row) {
        FolderView& table = controller.folderView();
        table.layoutIfNeeded();
        return dynamic_cast<FolderViewCell*>(table.cellForRow({0, row}));
    }
    // The message of the alert on screen, closed with its first button.
    std::u16string takeAlert() {
        platform::AlertController* alert = platform::AlertDriver::alert();
        if (!alert) return u"(no alert)";
        std::u16string message = alert->message().value_or(u"");
        platform::AlertDriver::tap(alert->actions().front().title);
        advanceBy(1);   // the dismissal's animation
        return message;
    }

    std::shared_ptr<syncing::PathController> pathController;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<shell::ApplicationViewController> hub;
    std::shared_ptr<platform::UIViewController> documentBrowser = std::make_shared<platform::UIViewController>();
};

}  // namespace browser
