/*
 * Lets a test drive a real hub whose panes are fakes. The fixture installs the factory before it
 * launches the delegate, the hub takes its stacks and items from that factory, and the test reads
 * them back through primary() and secondary(). A stack keeps its items in a public vector, so a
 * test can set up a starting state with seed and then check only the log of what followed. The
 * files a test makes are created through the platform's file manager below its documents folder,
 * while the sync requests are only recorded.
 */
#pragma once
// Stand-ins for the hub's navigation tests: item controllers that log what
// the hub asks of them, stacks that log their pushes, pops and shown batches,
// a factory of both, and a launched application delegate whose own hub, in
// its window, is the hub under test.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/undo_manager.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text_field.hpp"
#include "shell/application_controller.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/reloads_data.hpp"
#include "shell/testing/root_view_test_support.hpp"
#include "sync/path_controller.hpp"
#include "sync/sync_services.hpp"

namespace shell {

class RecordingSearchField : public SearchFieldController {
public:
    std::shared_ptr<platform::TextField> searchView() override { return field; }
    void updateSearchText(const std::u16string& text) override { field->setText(text); }
    // Records the delay and starts no timer, so no change is reported later.
    void notifiySearchFieldChangedAfterDelay(double delay) override { reportDelays.push_back(delay); }

    std::shared_ptr<platform::TextField> field = std::make_shared<platform::TextField>();
    std::vector<double> reportDelays;
};

// A content view that counts its reloads.
class ReloadingContent : public platform::ScrollView, public ReloadsData {
public:
    bool canBecomeFirstResponder() const override { return true; }
    void reloadData() override { ++reloads; }
    int reloads = 0;
};

// Plays both a folder and a document: the flag given at construction decides what the two type
// queries answer and whether there is an undo manager, which only a document has.
class FakeItem : public ItemController {
public:
    FakeItem(std::string path, bool folder) : path_(std::move(path)), folder_(folder) {}

    const std::string& path() const override { return path_; }
    bool isFolderViewController() const override { return folder_; }
    bool isFileViewController() const override { return !folder_; }
    void syncViewWithDisk(bool animated) override { syncs.push_back(animated); }
    bool changedOnDisk() const override { return changed; }
    // Points into this item, so the pointer is good only as long as the item lives. The member is
    // mutable because this const method hands out a pointer through which it can be changed; the
    // same holds for undo.
    SearchFieldController* searchFieldController() const override { return &search; }
    platform::UndoManager* undoManager() const override { return folder_ ? nullptr : &undo; }
    // Writes to the same list as didRotate so that the order of the two calls shows as well. This
    // one notes the orientation turned to, the other the one turned from.
    void willRotate(platform::Orientation to, double) override { rotations.push_back(static_cast<int>(to)); }
    void didRotate(platform::Orientation from) override { rotations.push_back(-static_cast<int>(from)); }
    void loadView() override { setView(content); }

    // Made with the item, so a test can hold or inspect it before the view is loaded.
    std::shared_ptr<ReloadingContent> content = std::make_shared<ReloadingContent>();
    mutable RecordingSearchField search;
    mutable platform::UndoManager undo;
    std::vector<bool> syncs;
    // Set by the test; syncViewWithDisk does not clear it.
    bool changed = false;
    std::vector<int> rotations;   // + before, - after a rotation

private:
    std::string path_;
    bool folder_;
};

// Logs "push <path>", "push <path> animated", "pop", "pop animated" and, at
// each outermost end, "end" or "end editing"; it shows through a pane that
// records its padding.
class FakeStack : public NavigationStack {
public:
    // Opens a batch, which may nest. Since push and pop open one of their own, begin, push a, pop,
    // end runs the depth through 1, 2, 1, 2, 1, 0 and logs "push a", "pop" and a single "end",
    // whereas a push on its own logs its own "end".
    void beginUpdates() override { ++depth_; }
    void endUpdates(bool editingPath) override {
        // Only the outermost call's editingPath reaches the log; the flags of inner ends are
        // dropped. Calls must balance: one end too many leaves the depth at -1, and the next pair
        // then goes to 0 and back to -1 and logs nothing.
        if (--depth_ == 0) log.push_back(editingPath ? "end editing" : "end");
    }
    void push(std::shared_ptr<ItemController> controller, bool animated) override {
        ++depth_;
        // Logged before the move below, which leaves controller empty.
        log.push_back("push " + controller->path() + (animated ? " animated" : ""));
        items.push_back(std::move(controller));
        // Runs with the new item already on the stack and the batch still open, so further pushes
        // or pops from the callback join this batch. A push from the callback calls it again, so
        // such a callback needs a condition that stops it.
        if (onPush) onPush();
        endUpdates(false);
    }
    // The stack must not be empty, as back() has no item to give then.
    std::shared_ptr<ItemController> pop(bool animated) override {
        ++depth_;
        log.push_back(animated ? "pop animated" : "pop");
        // This copy keeps the item alive once pop_back has dropped the stack's own share.
        std::shared_ptr<ItemController> popped = items.back();
        items.pop_back();
        endUpdates(false);
        return popped;
    }
    ItemController* currentItemViewController() const override { return items.empty() ? nullptr : items.back().get(); }
    // From the bottom of the stack to the top; the pointers don't own the items.
    std::vector<ItemController*> itemViewControllers() const override {
        std::vector<ItemController*> all;
        for (const auto& item : items) all.push_back(item.get());
        return all;
    }
    std::shared_ptr<PaneView> paneView() override { return pane; }
    void setIsPrimaryBrowser(bool primary) override { isPrimary = primary; }
    void hideSearchbar() override { ++searchbarHides; }
    void viewWillAppear(bool animated) override { appearances.push_back(animated); }

    std::vector<std::string> paths() const {
        std::vector<std::string> all;
        for (const auto& item : items) all.push_back(item->path());
        return all;
    }
    // Needs at least one item, and a FakeItem on top: the cast is not checked. The factory and
    // seed add no other kind.
    FakeItem& current() const { return static_cast<FakeItem&>(*items.back()); }

    std::vector<std::shared_ptr<ItemController>> items;
    std::vector<std::string> log;
    std::shared_ptr<RecordingPane> pane = std::make_shared<RecordingPane>();
    std::function<void()> onPush;
    bool isPrimary = false;
    int searchbarHides = 0;
    std::vector<bool> appearances;

private:
    int depth_ = 0;
};

class FakeNavigationFactory : public NavigationFactory {
public:
    // Keeps a share of each stack, in the order of making, so a test can still read a stack's log
    // after the hub has let go of it.
    std::shared_ptr<NavigationStack> makeBrowserViewController() override {
        stacks.push_back(std::make_shared<FakeStack>());
        return stacks.back();
    }
    std::shared_ptr<ItemController> makeFolderViewController(const std::string& path) override {
        return makesFolders ? std::make_shared<FakeItem>(path, true) : nullptr;
    }
    std::shared_ptr<ItemController> makeDocumentViewController(const std::string& path) override {
        return makesDocuments ? std::make_shared<FakeItem>(path, false) : nullptr;
    }

    std::vector<std::shared_ptr<FakeStack>> stacks;
    // Set to false, these make the matching method return null, which lets a test see how the hub
    // copes when no controller can be made.
    bool makesFolders = true, makesDocuments = true;
};

// Reports the server as reachable at all times and lists the requested folders in order, repeats
// included.
class RecordingSyncServices : public syncing::SyncServices {
public:
    bool isServerReachable() const override { return true; }
    void enqueueFolderSyncPathOperationRequest(const std::string& folder) override { folders.push_back(folder); }
    std::vector<std::string> folders;
};

// Stands for an app without a passcode: the lock controllers are null and only the settings sheet
// is real, a new one for each request and kept in sheets for the test.
class SheetSettings : public SettingsServices {
public:
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override {
        sheets.push_back(std::make_shared<platform::UIViewController>());
        return sheets.back();
    }
    bool settingsShowing() const override { return false; }
    bool canUseTouchID() const override { return false; }
    void setKeychainService(const BiometricLockConfiguration&) override {}
    bool isPasscodeSet() const override { return false; }
    bool hasPasscode() const override { return false; }
    std::shared_ptr<PasscodeScreen> makePasscodeViewController() override { return nullptr; }
    std::shared_ptr<platform::UIViewController> makeLockSplashViewController() override { return nullptr; }
    std::vector<std::shared_ptr<platform::UIViewController>> sheets;
};

// The application delegate launched with stacks of the fake factory and no
// navigation of its own, so its hub shows nothing until a test opens it.
class HubNavigationTest : public HubTest {
protected:
    explicit HubNavigationTest(std::string_view preset = "iphone8-12") : HubTest(preset) {
        // The keychain and the factory are put in place before the launch below, so that the
        // launching code finds them instead of the real ones. The members declared further down
        // are already built when this body runs.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        setNavigationFactory(factory);
        ApplicationServices services;
        services.settings = settings;
        auto delegate = std::make_unique<ApplicationController>(std::move(services));
        // Taken before the move: the application owns the delegate from the launch on, and app
        // only points to it.
        app = delegate.get();
        platform::Application::shared().launch(std::move(delegate));
        settle();
        // Has to follow the launch, since the path controller is reached through the launched
        // delegate.
        app->pathController()->setSyncServices(syncs);
    }

public:
    ApplicationViewController& hub() { return *app->applicationViewController(); }
    // The unchecked cast holds because the factory makes no stack but FakeStack. The browser is
    // dereferenced as well, so call this, or secondary(), only while the hub has that pane.
    FakeStack& primary() { return static_cast<FakeStack&>(*hub().primaryBrowser()); }
    FakeStack& secondary() { return static_cast<FakeStack&>(*hub().secondaryBrowser()); }
    std::string documentsPath(std::string_view below = {}) const {
        std::string root = platform::FileManager::shared().documents();
        return below.empty() ? root : platform::path::append(root, below);
    }
    // Folders for the names without an extension, empty files for the others.
    void make(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            const std::string path = documentsPath(name);
            platform::FileManager& files = platform::FileManager::shared();
            // The extension alone decides: "Work" becomes a folder and "Work/a.txt" a file. A
            // folder name with a dot, such as "v1.2", would be made as a file.
            if (platform::path::extension(path).empty()) {
                EXPECT_TRUE(files.createDirectory(path, true)) << path;
            } else {
                // The parent folder is made first, so "Work/a.txt" needs no "Work" before it in
                // the list.
                EXPECT_TRUE(files.createDirectory(platform::path::deletingLastComponent(path), true)) << path;
                EXPECT_TRUE(files.createFile(path, {}, true)) << path;
            }
        }
    }
    // Seeds a stack without logging: names below Documents, "" for Documents itself.
    static void seed(FakeStack& stack, std::initializer_list<std::string_view> names, const HubNavigationTest& test) {
        // Goes by the same extension rule as make but creates nothing on disk. The last name ends
        // up as the current item, and onPush is not called.
        for (std::string_view name : names) {
            const std::string path = test.documentsPath(name);
            stack.items.push_back(std::make_shared<FakeItem>(path, platform::path::extension(path).empty()));
        }
    }

protected:
    std::shared_ptr<FakeNavigationFactory> factory = std::make_shared<FakeNavigationFactory>();
    std::shared_ptr<SheetSettings> settings = std::make_shared<SheetSettings>();
    std::shared_ptr<RecordingSyncServices> syncs = std::make_shared<RecordingSyncServices>();
    // Not owned; set in the constructor.
    ApplicationController* app = nullptr;
};

}  // namespace shell
