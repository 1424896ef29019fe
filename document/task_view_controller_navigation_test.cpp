// The document screen in a real hub: the navigation makes it through the
// document maker and pushes it over its folders, Back opens the folder that
// holds the file, and a file gone with nothing unsaved closes the document
// for that folder while unsaved edits keep it open.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/browser_navigation_factory.hpp"
#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/testing/item_test_support.hpp"
#include "browser/titlebar.hpp"
#include "document/task_view_controller.hpp"
#include "document/task_view_controller_factory.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/testing/root_view_test_support.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

// Builds a window with a real hub and real document screens. Folder screens, the path view and the
// search view are test doubles, so what is checked here is navigation and file handling.
class DocumentNavigationTest : public platform::UiTestContext {
protected:
    DocumentNavigationTest() : UiTestContext("iphone8-12") {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        pathController = syncing::PathController::create();
        // The item services share the path controller that the helpers below use, so the screens
        // and the tests speak of the same local root.
        browser::setItemServices(std::make_shared<browser::TestItemServices>(pathController));
        // The window mode is kept in this flag. It is set, like the factories below, before the
        // hub is made, so that the hub starts in the local document mode.
        shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeLocalDoc);
        shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
        browser::BrowserNavigationFactory::Makers makers;
        makers.folder = [](const std::string& path) {
            return std::make_shared<browser::TestItemViewController>(browser::ItemViewController::Kind::Folder, path,
                                                                     std::make_shared<platform::ScrollView>());
        };
        makers.document = taskViewControllerMaker([] { return std::make_shared<browser::FakePathViewController>(); },
                                                  [] { return std::make_shared<browser::FakeSearchViewController>(); });
        shell::setNavigationFactory(std::make_shared<browser::BrowserNavigationFactory>(std::move(makers)));
        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        hub = std::make_shared<shell::ApplicationViewController>();
        window->setRootViewController(hub);
        window->makeKeyAndVisible();
        settle();
    }

    std::string file(std::string_view name) const { return platform::path::append(pathController->localRoot(), name); }
    // The assertion leaves only this helper when it fails: the calling test goes on with the
    // failure recorded.
    void write(std::string_view name, std::string_view text) {
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            file(name), platform::BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    }
    // The cast is unchecked. It holds because the factory installed in the constructor is the
    // browser's own, so another navigation factory here would need another cast.
    browser::BrowserViewController& stack() {
        return static_cast<browser::BrowserViewController&>(*hub->primaryBrowser());
    }
    // Opens the file as the folder screen does, and lets the rows load.
    TaskViewController* open(std::string_view name) {
        // A function that returns a value cannot use ASSERT, so a refused opening is recorded and
        // the callers check the pointer.
        EXPECT_TRUE(hub->openItem(file(name), false));
        settle();
        advanceBy(0.2);
        settle();
        // Null when the screen on top is not a document. The pointer does not own the screen and
        // must not be used after the stack has closed it.
        return dynamic_cast<TaskViewController*>(stack().currentItemViewController());
    }
    std::string shownPath() {
        shell::ItemController* current = stack().currentItemViewController();
        return current ? current->path() : "<nothing>";
    }

    // Members are destroyed in reverse order, so the fixture lets go of the hub and the window
    // before the path controller.
    std::shared_ptr<syncing::PathController> pathController;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<shell::ApplicationViewController> hub;
};

TEST_F(DocumentNavigationTest, TheHubOpensADocumentScreenOverItsFolderAndItReadsTheFile) {
    write("Plan.txt", "Project:\n\t- task\n");
    TaskViewController* controller = open("Plan.txt");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->path(), file("Plan.txt"));
    ASSERT_NE(controller->tree(), nullptr);
    EXPECT_EQ(controller->tree()->textContent(), u"Project:\n\t- task\n");
    // One section for each line: the project and its task.
    EXPECT_EQ(controller->sections().size(), 2u);
    // The stack's current item and the controller that the browser view displays must be one
    // object; otherwise navigation and screen have parted.
    EXPECT_EQ(stack().browserView()->currentViewController().get(), controller);
}

TEST_F(DocumentNavigationTest, BackOpensTheFolderThatHoldsTheDocument) {
    write("Plan.txt", "a\n");
    ASSERT_NE(open("Plan.txt"), nullptr);
    std::shared_ptr<platform::UIButton> back = stack().browserView()->titlebar()->leftButton();
    ASSERT_NE(back, nullptr);
    back->sendActions(platform::ControlEvent::TouchUpInside);
    settle();
    // The time lets the transition end before the shown path is read.
    advanceBy(1);
    settle();
    EXPECT_EQ(shownPath(), pathController->localRoot());
}

TEST_F(DocumentNavigationTest, AFileGoneWithNothingUnsavedOpensItsFolderAndUnsavedEditsKeepTheDocument) {
    write("Gone.txt", "a\n");
    TaskViewController* controller = open("Gone.txt");
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(platform::FileManager::shared().remove(file("Gone.txt")));
    // Asks for the comparison with the disk directly, so the test does not depend on the removal
    // being noticed.
    controller->syncViewWithDisk(true);
    settle();
    EXPECT_EQ(shownPath(), pathController->localRoot());

    write("Kept.txt", "a\n");
    // The first document was closed in favour of its folder, so the pointer is taken anew.
    controller = open("Kept.txt");
    ASSERT_NE(controller, nullptr);
    // Only the flag is set and the text stays as it was: the flag alone decides that the document
    // stays open.
    controller->file().setHasUnsavedChanges(true);
    ASSERT_TRUE(platform::FileManager::shared().remove(file("Kept.txt")));
    controller->syncViewWithDisk(true);
    settle();
    EXPECT_EQ(shownPath(), file("Kept.txt"));
    // Keeping the document also writes it back, so the file removed above is there again.
    EXPECT_TRUE(platform::FileManager::shared().stat(file("Kept.txt")).exists);
}

}  // namespace
}  // namespace document
