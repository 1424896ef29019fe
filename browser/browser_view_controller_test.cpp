// The navigation stack: batches of pushes and pops shown once, the Back
// button in every window kind, Back itself, the path-change rules (moves
// re-point every item on the stack), the heading setting, focus mode and the
// switch back to the system document browser; and the hub opening items into
// its real stacks.

#include "browser/browser_view_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser_navigation_factory.hpp"
#include "browser/browser_view.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/menu_view.hpp"
#include "browser/testing/item_test_support.hpp"
#include "browser/titlebar.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/graphics/image.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/snapshot_view.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view.hpp"
#include "shell/focus_mode.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/snapshot_fade.hpp"
#include "shell/testing/root_view_test_support.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

using platform::Rect;

// Counts the re-reads a path change asks for (the container's own are not animated).
class Folder : public TestItemViewController {
public:
    Folder(const std::string& path, std::vector<std::string>* log)
        : TestItemViewController(Kind::Folder, path, std::make_shared<platform::ScrollView>(), log) {}
    // Only animated calls are counted, and each call still goes on to the base class, so its own
    // handling stays in force during the tests.
    void syncViewWithDisk(bool animated) override {
        if (animated) ++resyncs;
        TestItemViewController::syncViewWithDisk(animated);
    }
    int resyncs = 0;
};

// A document screen with a plain scroll view as its content. Most of its overrides do nothing; the
// other two count what the stack sends, the animated re-reads and the ends of a focus mode
// animation.
class TestDocument : public DocumentViewController {
public:
    explicit TestDocument(const std::string& path)
        : DocumentViewController(std::make_shared<FakePathViewController>(), path) {
        setView(std::make_shared<platform::ScrollView>());
        setSearchViewController(std::make_shared<FakeSearchViewController>());
    }
    void setTaskDocument(std::shared_ptr<Document>) override {}
    void setSyncViewString(std::string) override {}
    void dismissAVC() override {}
    void toggleDocumentFocusModeAnimationDidStop(const platform::Notification&) override { ++focusStops; }
    void searchViewTextDidChange(SearchViewController&) override {}
    void syncViewWithDisk(bool animated) override {
        if (animated) ++resyncs;
        // Names ItemViewController's version directly, so anything DocumentViewController might
        // add to a re-read is passed over here.
        ItemViewController::syncViewWithDisk(animated);
    }
    int resyncs = 0, focusStops = 0;
};

// A hub in a key window whose stacks are the folder browser's, with folder and
// document screens that log what the panes send them, in a "LOCALDOC" window.
class StackTest : public platform::UiTestContext {
protected:
    // The services, the window kind, the button factory and the navigation factory are shared by
    // the whole process, so they are set before the hub and its window exist: the hub's stacks
    // come from that navigation factory. A test that needs another window kind changes the flag
    // later, in its own body.
    explicit StackTest(std::string_view preset = "iphone8-12") : UiTestContext(preset) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        pathController = syncing::PathController::create();
        setItemServices(std::make_shared<TestItemServices>(pathController));
        shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeLocalDoc);
        shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
        BrowserNavigationFactory::Makers makers;
        makers.folder = [this](const std::string& path) { return std::make_shared<Folder>(path, &log); };
        makers.document = [](const std::string& path) { return std::make_shared<TestDocument>(path); };
        // Keeps each document browser in the order of making, so that a test can tell by index
        // which stack it was made for; the main stack's is the first.
        makers.documentBrowser = [this] {
            documentBrowsers.push_back(std::make_shared<platform::UIViewController>());
            return documentBrowsers.back();
        };
        shell::setNavigationFactory(std::make_shared<BrowserNavigationFactory>(std::move(makers)));
        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        hub = std::make_shared<shell::ApplicationViewController>();
        window->setRootViewController(hub);
        window->makeKeyAndVisible();
        settle();
    }

    // The cast is unchecked. It holds because the factory installed in the constructor is the
    // folder browser's.
    BrowserViewController& primary() { return static_cast<BrowserViewController&>(*hub->primaryBrowser()); }
    BrowserViewController& secondary() { return static_cast<BrowserViewController&>(*hub->secondaryBrowser()); }
    // An empty name gives the root itself, without joining, so it compares equal to the path of
    // the Documents folder screen; "A/B" gives the root with A/B below it.
    std::string documents(std::string_view below = {}) const {
        return below.empty() ? pathController->localRoot() : platform::path::append(pathController->localRoot(), below);
    }
    std::shared_ptr<Folder> folder(std::string_view below) { return std::make_shared<Folder>(documents(below), &log); }
    // Pushes a folder screen for Documents and each name, without animation.
    void pushFolders(BrowserViewController& stack, std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) stack.push(folder(name), false);
    }
    // The stack must have a Folder on top: neither an empty stack nor a document is checked for.
    Folder& currentFolder(BrowserViewController& stack) {
        return static_cast<Folder&>(*stack.currentItemViewController());
    }
    // Null when the title bar has no left button. The plain pointer does not keep the button
    // alive, so fetch it again after each change to the stack.
    static platform::UIButton* backButton(BrowserViewController& stack) {
        return stack.browserView()->titlebar()->leftButton().get();
    }
    // Lists from the bottom of the stack to the top, so Documents comes first and the shown item
    // last.
    std::vector<std::string> paths(BrowserViewController& stack) {
        std::vector<std::string> all;
        for (shell::ItemController* item : stack.itemViewControllers()) all.push_back(item->path());
        return all;
    }
    void post(std::initializer_list<std::pair<std::string_view, std::string_view>> changes) {
        for (auto [key, path] : changes) pathController->enqueuePathChangedNotification(documents(path), key);
        runOneTurn();
    }

    std::shared_ptr<syncing::PathController> pathController;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<shell::ApplicationViewController> hub;
    std::vector<std::shared_ptr<platform::UIViewController>> documentBrowsers;
    std::vector<std::string> log;
};

// The same setup on a tablet, where the two panes can differ in whether they get a Back button.
class PadStackTest : public StackTest {
protected:
    PadStackTest() : StackTest("ipad-12") {}
};

TEST_F(StackTest, TheRootViewsPanesAreTheStacksBrowserViews) {
    auto* root = dynamic_cast<shell::ApplicationView*>(hub->view().get());
    ASSERT_TRUE(root);
    // Compared by identity: the root must hold the very view the stack fills. Nothing has been
    // opened in the second pane, and the root then has no view for it.
    EXPECT_EQ(root->primaryView(), primary().browserView());
    EXPECT_TRUE(primary().browserView()->isPrimaryBrowser());
    EXPECT_FALSE(root->secondaryView());
    EXPECT_EQ(primary().browserView()->window(), window.get());
}

TEST_F(StackTest, ABatchChangesThePaneOnceWithTheLastTransition) {
    // The batch below turns Documents, A into Documents, B, C, D. The pane should go straight from
    // A to D, although B and C do end up on the stack.
    pushFolders(primary(), {"", "A"});
    // The setup pushes have logged their own appearances, which would hide what the batch adds.
    log.clear();
    auto last = folder("D");
    primary().beginUpdates();
    primary().pop(false);
    primary().push(folder("B"), true);
    // An unanimated push between two animated ones: its flag must not outlast it, since the last
    // call of the batch decides.
    primary().push(folder("C"), false);
    primary().push(last, true);
    EXPECT_TRUE(log.empty());   // nothing shown inside the batch
    primary().endUpdates(true);

    // A was popped without animation but disappears animated, because the transition of the last
    // push rules for the whole batch. B and C are missing from the log as they were never shown.
    EXPECT_EQ(log, (std::vector<std::string>{"A willDisappear animated", "D willAppear", "D didLoad"}));
    BrowserView& pane = *primary().browserView();
    EXPECT_EQ(pane.currentViewController(), last);
    EXPECT_TRUE(primary().updatingIsPush());
    EXPECT_TRUE(primary().updatingIsAnimated());
    EXPECT_TRUE(pane.titlebar()->layer().animation(BrowserView::TitlebarTransitionKey));
    // The title starts editing, selected.
    EXPECT_EQ(last->titleController().wrapper->quietSelections, 1);
    EXPECT_EQ(paths(primary()),
              (std::vector<std::string>{documents(), documents("B"), documents("C"), documents("D")}));
    // A pushed item must be able to find its stack again.
    EXPECT_EQ(last->browserViewController().get(), &primary());
}

// As a document picked in the document browser, or handed over once the lock went, opens Documents first.
TEST_F(StackTest, TheDocumentsTitleNeverStartsEditing) {
    auto documentsFolder = folder("");
    primary().beginUpdates();
    primary().push(documentsFolder, false);
    // Asks for editing just as the batch test does with D, whose title was selected once. Here the
    // shown item is Documents, and the request must be dropped.
    primary().endUpdates(true);
    EXPECT_EQ(documentsFolder->titleController().wrapper->quietSelections, 0);
    EXPECT_FALSE(documentsFolder->titleController().wrapper->pathView().isFirstResponder());
}

TEST_F(StackTest, APopOnlyBatchIsAPopAndAnEmptyBatchKeepsTheFlags) {
    pushFolders(primary(), {"", "A", "A/B"});
    // The animated push leaves the push flag true, so the false expected below can only come from
    // the pops.
    primary().push(folder("A/B/C"), true);
    primary().beginUpdates();
    primary().pop(false);
    // The two pops differ in animation, and the second one counts: from Documents, A, A/B, A/B/C
    // the stack goes down to A, animated.
    primary().pop(true);
    primary().endUpdates(false);
    EXPECT_FALSE(primary().updatingIsPush());
    EXPECT_TRUE(primary().updatingIsAnimated());
    EXPECT_EQ(currentFolder(primary()).path(), documents("A"));

    log.clear();
    // Nothing is pushed or popped here, so both flags must still read as the batch of pops left
    // them.
    primary().beginUpdates();
    primary().endUpdates(false);
    EXPECT_FALSE(primary().updatingIsPush());
    EXPECT_TRUE(primary().updatingIsAnimated());
    EXPECT_TRUE(log.empty());   // the same controller: nothing new to show
}

TEST_F(StackTest, AnUnmatchedEndOrAPopOfAnEmptyStackLeavesLaterBatchesWorking) {
    // The count of open batches is unsigned. Were an end without a begin to lower it from 0, it
    // would wrap to a huge number, and later pushes would seem to sit inside a batch that never
    // closes.
    primary().endUpdates(false);
    // An empty stack gives null, and the animation asked for must not be stored, as no transition
    // takes place.
    EXPECT_EQ(primary().pop(true), nullptr);
    EXPECT_FALSE(primary().updatingIsAnimated());
    primary().push(folder(""), false);
    EXPECT_EQ(primary().browserView()->currentViewController().get(), primary().currentItemViewController());
    auto popped = primary().pop(false);
    ASSERT_TRUE(popped);
    // A popped item has to let go of its parent, and popping the last one has to leave the pane
    // without a current controller.
    EXPECT_FALSE(std::static_pointer_cast<ItemViewController>(popped)->parentViewController());
    EXPECT_FALSE(primary().browserView()->currentViewController());
}

TEST_F(StackTest, TheBackButtonShowsBelowDocumentsInALocalWindowOnly) {
    pushFolders(primary(), {"", "A", "A/B", "A/B/C"});
    platform::UIButton* back = backButton(primary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessibilityLabel, u"Back");
    EXPECT_TRUE(back->accessibilityHint.empty());
    EXPECT_TRUE(platform::Image::named(BrowserViewController::kBackImage));

    primary().beginUpdates();
    // Three pops lead from A/B/C back to Documents, the top of the tree, where there is no parent
    // to go to and the button has to go.
    for (int i = 0; i < 3; ++i) primary().pop(false);
    primary().endUpdates(false);
    EXPECT_FALSE(backButton(primary()));

    // A single document's window keeps whatever its controller put there.
    shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeNewCloud);
    auto own = shell::RecordingButtonFactory().buttonWithImage(std::nullopt, u"Own", std::nullopt, {}, {});
    // The bar has no left button at this point, so one found later is either this one or one the
    // stack put there by mistake; comparing pointers tells them apart.
    primary().browserView()->titlebar()->setLeftButton(own);
    primary().push(folder("A"), false);
    EXPECT_EQ(backButton(primary()), own.get());
    // Returns to Documents, which in a local window would remove the button. In this window kind
    // the stack must neither replace nor clear it.
    primary().pop(false);
    EXPECT_EQ(backButton(primary()), own.get());
}

TEST_F(PadStackTest, OnATabletInFullScreenOnlyTheMainPaneGoesBack) {
    pushFolders(primary(), {"", "A"});
    // The document lies below Documents, so its path alone would allow a Back button; it is being
    // the second pane in full screen that rules it out.
    secondary().push(std::make_shared<TestDocument>(documents("A/x.txt")), false);
    EXPECT_TRUE(backButton(primary()));
    EXPECT_FALSE(backButton(secondary()));

    // Beside another app every pane below Documents goes back.
    window->setFrame(Rect(0, 0, 320, 1024));
    // The button is worked out when the stack changes, so another push is needed after the window
    // has been narrowed to 320.
    secondary().push(std::make_shared<TestDocument>(documents("A/y.txt")), false);
    EXPECT_TRUE(backButton(secondary()));
}

TEST_F(StackTest, BackOpensTheParentFolderAnimated) {
    // The folder and the file are made on disk first, because the hub is given nothing but their
    // paths.
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(documents("A"), true));
    ASSERT_TRUE(platform::FileManager::shared().createFile(documents("A/B.txt"), {}, true));
    ASSERT_TRUE(hub->openItem(documents("A"), false));
    ASSERT_TRUE(hub->openItem(documents("A/B.txt"), false));
    EXPECT_EQ(paths(primary()), (std::vector<std::string>{documents(), documents("A"), documents("A/B.txt")}));

    backButton(primary())->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(paths(primary()), (std::vector<std::string>{documents(), documents("A")}));
    EXPECT_FALSE(primary().updatingIsPush());
    EXPECT_TRUE(primary().updatingIsAnimated());
}

struct ChangeCase {
    const char* name;
    std::vector<std::string> stack;   // below Documents; names with an extension are documents
    std::vector<std::pair<std::string_view, std::string>> changes;   // key and path below Documents
    // Pairs of old and new path, both below Documents, sent in this order after the changes.
    std::vector<std::pair<std::string, std::string>> moves;
    // True stands for exactly one animated re-read of the shown item, false for none.
    bool resync;
    // The expected stack from bottom to top; it differs from the first list only where a move
    // renames something on it.
    std::vector<std::string> after;
};

TEST_F(StackTest, PathChangesRepointTheStackAndRereadTheShownItemWhenTheyTouchIt) {
    using namespace syncing;
    // With A shown, a change to A/x.txt, a direct child, or to Documents above it causes a
    // re-read, while A/sub/y.txt lies too deep. Paths match by whole names: A does not touch AB.
    // Moves apply in order: A to C turns A/B into C/B, and only then does C/B to C/D fit and give
    // C/D. An item that merely gets a new path is not re-read.
    const ChangeCase cases[] = {
        {"a child of the shown folder removed", {"", "A"}, {{RemovedPathsKey, "A/x.txt"}}, {}, true, {"", "A"}},
        {"an ancestor removed", {"", "A"}, {{RemovedPathsKey, ""}}, {}, true, {"", "A"}},
        {"a child created", {"", "A"}, {{CreatedPathsKey, "A/new.txt"}}, {}, true, {"", "A"}},
        {"a grandchild modified", {"", "A"}, {{ModifiedPathsKey, "A/sub/y.txt"}}, {}, false, {"", "A"}},
        {"a folder of a longer name", {"", "AB"}, {{RemovedPathsKey, "A"}}, {{"A", "Z"}}, false, {"", "AB"}},
        {"an ancestor moved", {"", "A", "A/B"}, {}, {{"A", "C"}}, false, {"", "C", "C/B"}},
        {"a child moved out", {"", "A"}, {}, {{"A/p.txt", "Q.txt"}}, true, {"", "A"}},
        {"a child moved in", {"", "A"}, {}, {{"Q.txt", "A/p.txt"}}, true, {"", "A"}},
        {"moves follow each other", {"", "A", "A/B"}, {}, {{"A", "C"}, {"C/B", "C/D"}}, false, {"", "C", "C/D"}},
        {"the shown document renamed", {"", "A", "A/x.txt"}, {}, {{"A/x.txt", "A/y.txt"}}, false, {"", "A", "A/y.txt"}},
        {"the shown document modified",
         {"", "A", "A/x.txt"},
         {{ModifiedPathsKey, "A/x.txt"}},
         {},
         true,
         {"", "A", "A/x.txt"}},
        {"a sibling of the shown document created",
         {"", "A", "A/x.txt"},
         {{CreatedPathsKey, "A/z.txt"}},
         {},
         false,
         {"", "A", "A/x.txt"}},
        {"the folder under the shown document moved",
         {"", "A", "A/x.txt"},
         {},
         {{"A", "C"}},
         false,
         {"", "C", "C/x.txt"}},
        {"nothing shown", {}, {{RemovedPathsKey, "A"}}, {{"A", "C"}}, false, {}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one stack. Emptying and refilling it in one batch takes the pane from
        // the old top item to the new one in one step, and the fresh screens start with their
        // counts at zero.
        primary().beginUpdates();
        while (primary().currentItemViewController()) primary().pop(false);
        for (const std::string& name : c.stack) {
            // The empty name has no extension either, so it becomes the folder screen of
            // Documents.
            if (platform::path::extension(name).empty())
                primary().push(folder(name), false);
            else
                primary().push(std::make_shared<TestDocument>(documents(name)), false);
        }
        primary().endUpdates(false);
        // Lets anything the setup left pending run before the changes are queued, so that it does
        // not mix with their effects.
        runUntilIdle();

        for (const auto& [key, path] : c.changes) pathController->enqueuePathChangedNotification(documents(path), key);
        for (const auto& [from, to] : c.moves)
            pathController->enqueueMovedPathNotification(documents(from), documents(to));
        // The changes and moves were queued together and are handled in this turn. However many
        // there are, the shown item may be re-read once at most.
        runOneTurn();

        std::vector<std::string> expected;
        for (const std::string& name : c.after) expected.push_back(documents(name));
        EXPECT_EQ(paths(primary()), expected);
        // The case with an empty stack has no item to ask; for it the empty path list is the whole
        // check.
        if (auto* shown = primary().currentItemViewController()) {
            // Only the two test classes are ever pushed here, so this answer is enough to choose
            // the right unchecked cast.
            int resyncs = shown->isFileViewController() ? static_cast<TestDocument*>(shown)->resyncs
                                                        : static_cast<Folder*>(shown)->resyncs;
            EXPECT_EQ(resyncs, c.resync ? 1 : 0);
        }
    }
}

TEST_F(StackTest, TheHeadingsScrollAsTheSettingSays) {
    EXPECT_EQ(primary().browserView()->headerBarsScroll(), shell::applicationHub().scrollsHeadings());
    // Sets both values in turn, so whatever the setting was at the start, at least one of the
    // calls is a real change that the live pane has to follow.
    shell::applicationHub().setScrollsHeadings(true);
    EXPECT_TRUE(primary().browserView()->headerBarsScroll());
    shell::applicationHub().setScrollsHeadings(false);
    EXPECT_FALSE(primary().browserView()->headerBarsScroll());
}

TEST_F(StackTest, FocusModeClosesTheMenuAndTellsTheShownDocumentWhenItStops) {
    auto menu = MenuView::sharedInstance();
    menu->show(*hub);
    // Without this check the later one, that the menu is closed, would also pass if the menu had
    // never opened.
    ASSERT_TRUE(menu->isShowing());
    auto document = std::make_shared<TestDocument>(documents("x.txt"));
    primary().push(document, false);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(shell::DocumentFocusModeAnimationWillStart, nullptr);
    EXPECT_FALSE(menu->isShowing());
    // The two notifications have separate effects: the start closes the menu, and only the stop
    // reaches the shown document, hence a count of one.
    center.post(shell::DocumentFocusModeAnimationDidStop, nullptr);
    EXPECT_EQ(document->focusStops, 1);
}

TEST_F(StackTest, TheFilesBrowserComesBackUnderAFadingPictureOfTheScreen) {
    primary().goFilesBrowser();
    ASSERT_EQ(documentBrowsers.size(), 2u);   // one per stack
    const auto& browser = documentBrowsers[0];
    EXPECT_EQ(window->rootViewController(), browser);
    EXPECT_EQ(shell::sharedStringFlags().DoNotReadAppleReminders, "DoNotReadAppleReminders");
    // Searches the subviews anew at each call, so the same lambda can show first that the picture
    // is there and later that it has gone.
    auto picture = [&]() -> platform::View* {
        for (const auto& view : browser->view()->subviews())
            if (dynamic_cast<platform::SnapshotView*>(view.get())) return view.get();
        return nullptr;
    };
    ASSERT_TRUE(picture());
    // Stops 0.02 before the picture is due to go; the next step of 0.04 ends 0.02 after it. The
    // two checks thus pin its removal to a narrow span.
    advanceBy(0.65 + shell::kSnapshotFadeDuration - 0.02);
    EXPECT_TRUE(picture());
    advanceBy(0.04);
    settle();
    EXPECT_FALSE(picture());
}

TEST_F(StackTest, TheHubOpensFoldersIntoItsPane) {
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(documents("A/B"), true));
    // One call for A/B has to put the folders above it on the stack as well, so that Back has
    // somewhere to go.
    ASSERT_TRUE(hub->openItem(documents("A/B"), false));
    EXPECT_EQ(paths(primary()), (std::vector<std::string>{documents(), documents("A"), documents("A/B")}));
    EXPECT_EQ(primary().browserView()->currentViewController().get(), primary().currentItemViewController());
    EXPECT_TRUE(backButton(primary()));
    // Opening Documents again returns to the bottom of the stack, and the Back button goes with
    // it.
    ASSERT_TRUE(hub->openItem(documents(), false));
    EXPECT_FALSE(backButton(primary()));
}

}  // namespace
}  // namespace browser
