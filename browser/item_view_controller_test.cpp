/*
 * Exercises the item view controller against fake item services, an in-memory keychain and sync
 * services that record their requests. Each test builds its controller through item(), acts on it
 * directly or as its title controller would, then reads the effect from the path controller, the
 * file manager, the user defaults or the shared string flags. The window mode is one of those
 * flags and the fixture starts it in the local mode, so a test that needs another mode must set it
 * before the call that depends on it.
 */
#include "browser/item_view_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/testing/item_test_support.hpp"
#include "platform/foundation/archive.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/window.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"
#include "sync/sync_services.hpp"

namespace browser {
namespace {

using Kind = ItemViewController::Kind;
using platform::Rect;

// Keeps the folder of each sync request in order of arrival, so that a test can compare the whole
// list and notice a missing or doubled request.
class RecordingSyncServices : public syncing::SyncServices {
public:
    bool isServerReachable() const override { return true; }
    void enqueueFolderSyncPathOperationRequest(const std::string& folder) override { folderSyncs.push_back(folder); }
    std::vector<std::string> folderSyncs;
};

class ItemViewControllerTest : public platform::UiTestContext {
protected:
    // syncServices has an initializer and so exists before this body runs. The other two are made
    // here, the path controller first because the item services are built from it.
    ItemViewControllerTest() : UiTestContext("iphone8-12") {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        pathController = syncing::PathController::create();
        pathController->setSyncServices(syncServices);
        services = std::make_shared<TestItemServices>(pathController);
        setItemServices(services);
        setMode(shell::WindowModeLocalDoc);
    }

    // The flag is read when a controller acts, so changing the mode also affects controllers that
    // already exist.
    static void setMode(std::string_view mode) { shell::sharedStringFlags().CurrentDocumentURL = std::string(mode); }
    // Paths are built from the path controller's own local root, so expectations hold wherever
    // that root lies.
    std::string documents(std::string_view below) const {
        return platform::path::append(pathController->localRoot(), below);
    }
    // A test passes its own content when it has to scroll it or watch it being edited; otherwise
    // an empty 320 by 400 scroll view does.
    std::shared_ptr<TestItemViewController> item(Kind kind, const std::string& path,
                                                  std::shared_ptr<platform::ScrollView> content = nullptr) {
        if (!content) content = std::make_shared<platform::ScrollView>(Rect(0, 0, 320, 400));
        return std::make_shared<TestItemViewController>(kind, path, std::move(content));
    }

    std::shared_ptr<syncing::PathController> pathController;
    std::shared_ptr<RecordingSyncServices> syncServices = std::make_shared<RecordingSyncServices>();
    std::shared_ptr<TestItemServices> services;
};

// The same path serves all three kinds and no such file is created, so the answers can only come
// from the kind passed in, not from the extension or the disk. Item is neither a folder nor a
// file.
TEST_F(ItemViewControllerTest, CreationGivesTheTitleControllerThePathAndTheKind) {
    struct Case {
        Kind kind;
        bool folder, file;
    } cases[] = {{Kind::Folder, true, false}, {Kind::File, false, true}, {Kind::Item, false, false}};
    for (const Case& c : cases) {
        auto controller = item(c.kind, documents("Projects/Plan.txt"));
        FakePathViewController& title = controller->titleController();
        EXPECT_EQ(title.delegate(), controller.get());
        EXPECT_EQ(controller->path(), documents("Projects/Plan.txt"));
        EXPECT_EQ(title.isDirectory(), c.folder);
        EXPECT_EQ(controller->isFolderViewController(), c.folder);
        EXPECT_EQ(controller->isFileViewController(), c.file);
        // The title controller's first path is announced; its title becomes the item's.
        EXPECT_EQ(title.announcedChanges, 1);
        EXPECT_EQ(controller->title(), u"Plan.txt");
        EXPECT_EQ(controller->undoManager(), nullptr);
    }
    // Gone, it leaves the title controller without a delegate.
    auto controller = item(Kind::Folder, documents("A"));
    // This reference keeps the title controller alive past the reset, so that its cleared delegate
    // can still be read.
    std::shared_ptr<PathViewController> title = controller->pathViewController();
    controller.reset();
    EXPECT_EQ(title->delegate(), nullptr);
}

// Creation leaves announcedChanges at 1, and it must still be 1 after setPath: the title follows
// the new path without a second announcement. Kind and mode together decide what is remembered.
TEST_F(ItemViewControllerTest, RepointingSendsNoChangeMessagesAndRemembersOnlyInALocalWindow) {
    struct Case {
        const char* name;
        Kind kind;
        std::string_view mode;
        bool remembersFolder, remembersFile;
    } cases[] = {
        {"folder in a local window", Kind::Folder, shell::WindowModeLocalDoc, true, false},
        {"document in a local window", Kind::File, shell::WindowModeLocalDoc, false, true},
        {"document picked in the system browser", Kind::File, shell::WindowModeNewCloud, false, false},
        {"window without a mode", Kind::Folder, "CurrentDocumentURL", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path controller. Without clearing, the folder path left by the first
        // case would still be there when the second expects none.
        pathController->setOpenFolderPath(std::nullopt);
        pathController->setOpenFilePath(std::nullopt);
        // The last case stores the flag's own name, which is neither of the window modes used
        // before it, so nothing is to be remembered.
        setMode(c.mode);
        auto controller = item(c.kind, documents("Old"));
        controller->setPath(documents("New"));
        EXPECT_EQ(controller->path(), documents("New"));
        EXPECT_EQ(controller->titleController().title(), u"New");
        EXPECT_EQ(controller->titleController().announcedChanges, 1);
        EXPECT_EQ(controller->titleController().delegate(), controller.get());
        // Both paths are checked in each case, so one remembered in the wrong place fails as well
        // as one not remembered.
        EXPECT_EQ(pathController->openFolderPath(),
                  c.remembersFolder ? std::optional(documents("New")) : std::nullopt);
        EXPECT_EQ(pathController->openFilePath(), c.remembersFile ? std::optional(documents("New")) : std::nullopt);
    }
}

TEST_F(ItemViewControllerTest, ATitleRenameMovesTheRememberedFolderAndDocumentInALocalWindow) {
    auto controller = item(Kind::Folder, documents("A"));
    pathController->setOpenFolderPath(documents("A"));
    pathController->setOpenFilePath(documents("B.txt"));

    controller->pathViewDidChangePath(controller->titleController(), documents("A"), documents("C"));
    EXPECT_EQ(pathController->openFolderPath(), documents("C"));
    EXPECT_EQ(pathController->openFilePath(), documents("B.txt"));
    // The old path here is the remembered document's and not the controller's own, so the
    // comparison has to be with what is remembered.
    controller->pathViewDidChangePath(controller->titleController(), documents("B.txt"), documents("D.txt"));
    EXPECT_EQ(pathController->openFolderPath(), documents("C"));
    EXPECT_EQ(pathController->openFilePath(), documents("D.txt"));

    setMode(shell::WindowModeNewCloud);
    // The old path matches the remembered folder, so the mode alone must be what keeps it at C.
    controller->pathViewDidChangePath(controller->titleController(), documents("C"), documents("E"));
    EXPECT_EQ(pathController->openFolderPath(), documents("C"));
}

// Return in a document's title goes on to the content and starts editing row zero, while a
// folder's table must not take the focus.
TEST_F(ItemViewControllerTest, ReturnInTheTitleStartsRowZeroOfADocumentAndOnlyEndsAFolderTitle) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 375, 667));
    auto outline = std::make_shared<RecordingContent>();
    auto document = item(Kind::File, documents("Plan.txt"), outline);
    window->addSubview(outline);
    document->pathViewReturnKeypressed(document->titleController());
    EXPECT_EQ(outline->editedRows, std::vector<std::uint64_t>{0});

    auto table = std::make_shared<platform::TableView>();
    // The table is in the window like the outline, so its lack of focus is not due to being
    // outside one.
    window->addSubview(table);
    auto folder = item(Kind::Folder, documents("A"), table);
    folder->pathViewReturnKeypressed(folder->titleController());
    EXPECT_FALSE(table->isFirstResponder());
}

// Creation reads no date; viewWillAppear and syncViewWithDisk each read it afresh.
TEST_F(ItemViewControllerTest, EachActivationReadsTheFilesDateAndAVanishedFileLeavesNone) {
    const std::string file = documents("Plan.txt");
    auto& files = platform::FileManager::shared();
    ASSERT_TRUE(files.createFile(file, platform::Bytes{'-', ' ', 'a'}, true));
    // The time goes in as nanoseconds and comes out as seconds, here 1'600'000'000.25. The quarter
    // second shows that the fraction is kept, and a double holds it exactly.
    ASSERT_TRUE(files.setModificationTime(file, 1'600'000'000'250'000'000));
    auto controller = item(Kind::File, file);
    EXPECT_EQ(controller->lastModificationDate(), std::nullopt);

    controller->viewWillAppear(false);
    ASSERT_TRUE(controller->lastModificationDate());
    EXPECT_DOUBLE_EQ(controller->lastModificationDate()->secondsSince1970, 1'600'000'000.25);

    // The controller still holds the earlier date at this point, so the check below shows that a
    // failed read clears it.
    ASSERT_TRUE(files.remove(file));
    controller->syncViewWithDisk(true);
    EXPECT_EQ(controller->lastModificationDate(), std::nullopt);
}

// Saving B must add to the dictionary that A's save stored, not replace it. C was never saved, so
// its restore leaves the content at the top.
TEST_F(ItemViewControllerTest, SavedOffsetsOfSeveralItemsShareOneStoredDictionary) {
    // Makes a controller whose content stands at the given offset. With 5000 points of content in
    // a 400 point frame, offsets up to 4600 are in range, so 120 and 300 are not clamped.
    auto scrolled = [&](const std::string& path, double y) {
        auto content = std::make_shared<platform::ScrollView>(Rect(0, 0, 320, 400));
        content->contentSize = {320, 5000};
        auto controller = item(Kind::File, path, content);
        content->setContentOffset({0, y});
        return controller;
    };
    // These controllers are temporaries, gone at the end of each statement, so only the stored
    // dictionary can carry the offsets to the ones made below.
    scrolled(documents("A.txt"), 120)->saveContentOffset();
    scrolled(documents("B.txt"), 300)->saveContentOffset();

    auto a = scrolled(documents("A.txt"), 0), b = scrolled(documents("B.txt"), 0), c = scrolled(documents("C.txt"), 0);
    for (auto& controller : {a, b, c}) controller->restoreContentOffset();
    advanceBy(0.5);   // restoring scrolls with animation
    EXPECT_EQ(a->scrollView()->contentOffset().y, 120);
    EXPECT_EQ(b->scrollView()->contentOffset().y, 300);
    EXPECT_EQ(c->scrollView()->contentOffset().y, 0);
}

// The three values fail at different steps: bytes that are no archive, a string where data is
// expected, and a readable archive that holds a string instead of a dictionary.
TEST_F(ItemViewControllerTest, AnUnreadableStoredValueRestoresNothingAndIsReplacedOnTheNextSave) {
    auto& defaults = platform::UserDefaults::standard();
    for (platform::Value stored : {platform::Value(platform::Bytes{'x', '{'}), platform::Value(u"not data"),
                                   platform::Value(platform::archive(platform::Value(u"a string")))}) {
        defaults.set(OpenDocumentContentOffsetDefaultsKey, stored);
        auto content = std::make_shared<platform::ScrollView>(Rect(0, 0, 320, 400));
        content->contentSize = {320, 5000};
        auto controller = item(Kind::File, documents("A.txt"), content);
        controller->restoreContentOffset();
        // Lets any scroll animation finish, so that an offset of 0 means no scroll was started
        // rather than one still on its way.
        settle();
        EXPECT_EQ(content->contentOffset().y, 0);

        content->setContentOffset({0, 40});
        controller->saveContentOffset();
        auto saved = platform::unarchive(*defaults.data(OpenDocumentContentOffsetDefaultsKey));
        ASSERT_TRUE(saved && saved->asDict());
        // One entry means that nothing of the earlier value was carried over.
        EXPECT_EQ(saved->asDict()->size(), 1u);
        EXPECT_TRUE(saved->find(documents("A.txt")));
    }
}

// The wrapper is put in a window by hand because the test does not show the controller's own view.
TEST_F(ItemViewControllerTest, RenameEditsTheWholeTitleWithoutTheEditMenu) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 375, 667));
    auto controller = item(Kind::Folder, documents("A"));
    auto wrapper = controller->titleController().wrapper;
    window->addSubview(wrapper);
    controller->rename();
    EXPECT_TRUE(wrapper->pathView().isFirstResponder());
    EXPECT_EQ(wrapper->quietSelections, 1);
}

TEST_F(ItemViewControllerTest, SyncAllNowStartsTheFullSyncOverItsWindowAndSyncThisFolderQueuesItsPath) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 375, 667));
    auto controller = item(Kind::Folder, documents("A"));
    // The full sync is expected over the window that holds the controller's view, so the view has
    // to be in one before sync() is called.
    window->addSubview(controller->view());
    // Cleared first, so that the flag's own name, which marks it as raised, can only have been
    // written by sync().
    shell::sharedStringFlags().BeginFullSyncNoAlert = std::string(shell::NoMessageValue);
    controller->sync();
    EXPECT_EQ(shell::sharedStringFlags().BeginFullSyncNoAlert, "BeginFullSyncNoAlert");
    EXPECT_EQ(services->fullSyncWindows, std::vector<platform::Window*>{window.get()});

    controller->syncDirectory();
    EXPECT_EQ(syncServices->folderSyncs, std::vector<std::string>{documents("A")});
}

}  // namespace
}  // namespace browser
