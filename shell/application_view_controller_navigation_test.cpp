// The hub's navigation: the root view over the stacks' panes, opening items by
// path into the right stack with the right pops and pushes, the fallback of a
// missing path, the folder syncs after an open, new files and folders,
// searches, state saving, reloads, the undo manager and rotation.

#include "shell/application_view_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_view.hpp"
#include "shell/stack_navigation.hpp"
#include "shell/testing/navigation_test_support.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace shell {
namespace {

using platform::Rect;

// The fixture is built with its default device here. The hub then keeps the document pane out of
// the root view, and folders and files share the primary stack.
class PhoneNavigationTest : public HubNavigationTest {};

class PadNavigationTest : public HubNavigationTest {
protected:
    // The device name makes the hub see a tablet, so files go to the secondary stack for as long
    // as the window is in full screen.
    PadNavigationTest() : HubNavigationTest("ipad-12") {}
};

// Relative to Documents: "" is Documents itself, "~" the folder that holds it.
struct OpenCase {
    // Shown by the trace in run, so a failed check tells which row it belongs to.
    const char* name;
    std::vector<std::string> primary, secondary;   // what the stacks show before
    // Joined to the Documents path as it stands, so "../gone.txt" reaches openItem with its dots
    // and is standardized there.
    std::string target;
    bool animated;
    bool opened;
    // Order counts: pops come before pushes and "end" closes the update. A call made with
    // animation ends in " animated".
    std::vector<std::string> primaryLog, secondaryLog;   // the stacks' calls, paths relative
    std::vector<std::string> primaryAfter, secondaryAfter;
};

// Turns the short names of a row into full paths for the hub, and the full paths in the stacks'
// logs back into short names for the comparison.
class OpenItemTable {
public:
    explicit OpenItemTable(HubNavigationTest& test) : test_(test) {}

    std::string full(const std::string& name) const {
        if (name == "~") return platform::path::deletingLastComponent(test_.documentsPath());
        return name.empty() ? test_.documentsPath() : test_.documentsPath() + "/" + name;
    }
    std::string relative(const std::string& entry) const {
        const std::string documents = test_.documentsPath();
        std::string out = entry;
        // Cuts out the Documents path wherever it occurs, with the slash after it if there is one:
        // "push <Documents>/A/B animated" becomes "push A/B animated", and a push of Documents
        // itself becomes "push " with its trailing space. At the very end of the entry the compare
        // sees an empty string, so no slash is counted.
        for (std::size_t at = out.find(documents); at != std::string::npos; at = out.find(documents))
            out.replace(at, documents.size() + (out.compare(at + documents.size(), 1, "/") == 0 ? 1 : 0), "");
        return out;
    }
    std::vector<std::string> relativeAll(const std::vector<std::string>& entries) const {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(relative(entry));
        return out;
    }
    void seed(FakeStack& stack, const std::vector<std::string>& names) const {
        // A name without an extension becomes a folder and one with an extension a document, so
        // "A" and "A/x.txt" need no extra flag in the table. The items go straight into the stack
        // rather than through push, which keeps them out of the log the row checks.
        for (const auto& name : names)
            stack.items.push_back(std::make_shared<FakeItem>(full(name), platform::path::extension(name).empty()));
    }
    // Plays one row against stacks that are shared by all rows of a test. Only the stacks are
    // reset, so files on disk, window size and flags carry over from row to row.
    void run(const OpenCase& c, FakeStack& primary, FakeStack& secondary, ApplicationViewController& hub) const {
        SCOPED_TRACE(c.name);
        primary.items.clear();
        secondary.items.clear();
        // The previous row's calls are still logged and would be compared with this row's.
        primary.log.clear();
        secondary.log.clear();
        seed(primary, c.primary);
        seed(secondary, c.secondary);
        // This overload never asks for title editing, which is why the rows expect a plain "end".
        EXPECT_EQ(hub.openItem(full(c.target), c.animated), c.opened);
        // The logs show how the hub got there and the paths below where it ended. Both are needed:
        // popping a folder and pushing it again would leave the same paths.
        EXPECT_EQ(relativeAll(primary.log), c.primaryLog);
        EXPECT_EQ(relativeAll(secondary.log), c.secondaryLog);
        EXPECT_EQ(relativeAll(primary.paths()), c.primaryAfter);
        EXPECT_EQ(relativeAll(secondary.paths()), c.secondaryAfter);
    }

private:
    HubNavigationTest& test_;
};

TEST_F(PhoneNavigationTest, TheRootViewHoldsThePrimaryPaneOnly) {
    // Asking for the view loads it, and viewDidLoad then hands the panes to the root.
    auto* root = dynamic_cast<ApplicationView*>(hub().view().get());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->primaryView(), primary().pane);
    EXPECT_FALSE(root->secondaryView());
    EXPECT_TRUE(primary().isPrimary);
    EXPECT_EQ(primary().appearances, std::vector<bool>{false});
    // viewDidLoad wakes the secondary stack only on a tablet in full screen, so here it must not
    // hear of any appearance.
    EXPECT_TRUE(secondary().appearances.empty());
    EXPECT_EQ(root->owner(), &hub());
}

TEST_F(PadNavigationTest, AHubLoadedBeforeItHasAWindowGetsTheDocumentPane) {
    auto root = std::dynamic_pointer_cast<ApplicationView>(hub().view());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->primaryView(), primary().pane);
    EXPECT_EQ(root->secondaryView(), secondary().pane);

    // Loaded outside any window, it counts as in full screen, whatever window it goes to then.
    auto fresh = makeHub();
    // The view is loaded before the window below exists. isInFullScreen finds no window and
    // answers true, so viewDidLoad installs the document pane.
    auto freshRoot = std::dynamic_pointer_cast<ApplicationView>(fresh->view());
    auto narrow = std::make_shared<platform::Window>(Rect(0, 0, 320, 1024));
    narrow->setRootViewController(fresh);
    EXPECT_TRUE(freshRoot->secondaryView());
}

TEST_F(PhoneNavigationTest, OpeningItemsPopsByWhatTheStackShowsAndPushesTheRest) {
    make({"A/B/C", "Apple", "Apricot", "A/x.txt", "A/y.txt", "Sub"});
    // Documents2 shares every letter of the Documents path without lying in it. A containment
    // check by string prefix instead of whole components would let the rows below climb into it.
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(documentsPath() + "2/Elsewhere", true));
    const OpenItemTable table(*this);
    // Expected calls follow from how much of the stack openFolder keeps. For "two levels deeper"
    // both Documents and A contain A/B/C, so nothing is popped and A/B and A/B/C are pushed. For
    // "a sibling with the same first letters" Apple does not contain Apricot, so it is popped and
    // only Documents stays. An empty stack starts from the folder holding Documents, so Documents
    // itself is pushed first.
    const OpenCase cases[] = {
        {"two levels deeper",
         {"", "A"},
         {},
         "A/B/C",
         true,
         true,
         {"push A/B animated", "push A/B/C animated", "end"},
         {},
         {"", "A", "A/B", "A/B/C"},
         {}},
        {"shallower", {"", "A", "A/B", "A/B/C"}, {}, "", false, true, {"pop", "pop", "pop", "end"}, {}, {""}, {}},
        {"a sibling with the same first letters",
         {"", "Apple"},
         {},
         "Apricot",
         true,
         true,
         {"pop animated", "push Apricot animated", "end"},
         {},
         {"", "Apricot"},
         {}},
        {"from an empty stack", {}, {}, "Sub", false, true, {"push ", "push Sub", "end"}, {}, {"", "Sub"}, {}},
        {"the shown folder again", {"", "A"}, {}, "A", false, true, {"end"}, {}, {"", "A"}, {}},
        // Two documents on top are both popped, whatever their paths' length.
        {"a folder under two documents",
         {"", "A", "A/x.txt", "A/y.txt"},
         {},
         "A",
         false,
         true,
         {"pop", "pop", "end"},
         {},
         {"", "A"},
         {}},
        {"a file on a phone stays above the folders",
         {"", "A"},
         {},
         "A/x.txt",
         true,
         true,
         {"push A/x.txt animated", "end"},
         {},
         {"", "A", "A/x.txt"},
         {}},
        {"another file over a document",
         {"", "A", "A/x.txt"},
         {},
         "A/y.txt",
         false,
         true,
         {"push A/y.txt", "end"},
         {},
         {"", "A", "A/x.txt", "A/y.txt"},
         {}},
        {"a missing file opens its folder",
         {"", "A", "A/x.txt"},
         {},
         "A/gone.txt",
         false,
         true,
         {"pop", "end"},
         {},
         {"", "A"},
         {}},
        {"a missing path opens its nearest existing folder",
         {""},
         {},
         "A/B/gone/deeper.txt",
         false,
         true,
         {"push A", "push A/B", "end"},
         {},
         {"", "A", "A/B"},
         {}},
        // The folder beside Documents whose name begins with "Documents" is outside it.
        {"a missing path beside Documents opens nothing",
         {""},
         {},
         "../Documents2/Elsewhere/gone",
         false,
         false,
         {},
         {},
         {""},
         {}},
        {"a missing path above Documents opens nothing", {""}, {}, "../gone.txt", false, false, {}, {}, {""}, {}},
        {"a missing path climbing out of Documents opens nothing",
         {""},
         {},
         "A/../../Documents2/gone",
         false,
         false,
         {},
         {},
         {""},
         {}},
    };
    // The missing-path rows walk up one component at a time: A/B/gone/deeper.txt, then A/B/gone,
    // then A/B, which exists and opens. A path that standardizes to somewhere outside Documents is
    // refused before any step up, even if an existing folder lies above it.
    for (const OpenCase& c : cases) table.run(c, primary(), secondary(), hub());
}

TEST_F(PadNavigationTest, FilesGoToTheDocumentPaneOnlyInFullScreen) {
    make({"A/x.txt", "A/y.txt"});
    const OpenItemTable table(*this);
    // All rows ask for animation, yet the document pane logs none, because replaceDocumentInPane
    // pops and pushes without it. The main stack does animate, as the last row shows.
    const OpenCase fullScreen[] = {
        {"into the empty document pane",
         {"", "A"},
         {},
         "A/x.txt",
         true,
         true,
         {},
         {"push A/x.txt", "end"},
         {"", "A"},
         {"A/x.txt"}},
        {"replacing the document, without animation",
         {"", "A"},
         {"A/x.txt"},
         "A/y.txt",
         true,
         true,
         {},
         {"pop", "push A/y.txt", "end"},
         {"", "A"},
         {"A/y.txt"}},
        {"folders still go to the main stack",
         {"", "A"},
         {"A/x.txt"},
         "",
         true,
         true,
         {"pop animated", "end"},
         {},
         {""},
         {"A/x.txt"}},
    };
    for (const OpenCase& c : fullScreen) table.run(c, primary(), secondary(), hub());

    // Beside another app the window holds everything in its main stack.
    app->window()->setFrame(Rect(0, 0, 320, 1024));
    // The narrower frame ends full screen, so the same kind of request now takes the primary
    // branch of openFile and is pushed with animation.
    table.run({"beside another app",
               {"", "A"},
               {},
               "A/x.txt",
               true,
               true,
               {"push A/x.txt animated", "end"},
               {},
               {"", "A", "A/x.txt"},
               {}},
              primary(), secondary(), hub());
}

TEST_F(PadNavigationTest, ASingleDocumentReplacesTheDocumentPaneOrIsLeftToTheDocumentBrowser) {
    // This flag makes the hub count as a single-document window, which openItem checks before it
    // looks at the disk.
    sharedStringFlags().CurrentDocumentURL = std::string(WindowModeNewCloud);
    // Picked outside Documents: it need not exist there.
    const std::string picked = containerRoot() + "/Elsewhere/picked.txt";
    // The file is never created: this branch goes to the pane without a stat, so neither existence
    // nor the local root matters.
    EXPECT_TRUE(hub().openItem(picked, true));
    EXPECT_EQ(secondary().log, (std::vector<std::string>{"push " + picked, "end"}));
    EXPECT_TRUE(primary().log.empty());
    // The single-document branch returns before any folder sync could be queued.
    EXPECT_TRUE(syncs->folders.empty());
}

TEST_F(PhoneNavigationTest, ASingleDocumentOnAPhoneIsLeftToTheDocumentBrowser) {
    sharedStringFlags().CurrentDocumentURL = std::string(WindowModeNewCloud);
    // True means the request is taken care of, although neither stack is touched.
    EXPECT_TRUE(hub().openItem(documentsPath("anything.txt"), true));
    EXPECT_TRUE(primary().log.empty());
    EXPECT_TRUE(secondary().log.empty());
}

TEST_F(PhoneNavigationTest, AnOpenDuringAFolderOpenIsRefusedAndChangesNothing) {
    make({"A", "B"});
    // Left empty until the nested call has run, so a hook that never fired is told apart from an
    // open that was refused.
    std::optional<bool> nested;
    // Runs inside push, while openFolder has disableOpenItems_ set. Opening A on an empty stack
    // pushes twice, Documents and then A, and the check limits the nested open to the first.
    primary().onPush = [&] {
        if (!nested) nested = hub().openItem(documentsPath("B"), false);
    };
    EXPECT_TRUE(hub().openItem(documentsPath("A"), false));
    ASSERT_TRUE(nested);
    EXPECT_FALSE(*nested);
    EXPECT_EQ(primary().paths(), (std::vector<std::string>{documentsPath(), documentsPath("A")}));
    // Once it is done, opens work again.
    primary().onPush = nullptr;
    // Fails if the flag were still set after endUpdates, since openItem would then refuse every
    // path.
    EXPECT_TRUE(hub().openItem(documentsPath("B"), false));
}

TEST_F(PhoneNavigationTest, WithoutScreensNothingOpensAndTheStackStaysAsItWas) {
    make({"A/x.txt"});
    seed(primary(), {""}, *this);
    // The factory now hands back no folder screen. openFolder makes all its screens before it
    // touches the stack, so it can still give up without having popped anything.
    factory->makesFolders = false;
    EXPECT_FALSE(hub().openItem(documentsPath("A"), false));
    factory->makesDocuments = false;
    EXPECT_FALSE(hub().openItem(documentsPath("A/x.txt"), false));
    // Not even an "end" is logged: both opens gave up before beginUpdates.
    EXPECT_TRUE(primary().log.empty());
    EXPECT_EQ(primary().paths(), std::vector<std::string>{documentsPath()});
}

TEST_F(PhoneNavigationTest, AnOpenSyncsTheItemsFolderAtOnceOrAfterAnAnimatedOpen) {
    make({"A/x.txt"});
    hub().openItem(documentsPath("A"), false);
    // Without animation the request is queued inside openItem itself, so no time has to pass.
    EXPECT_EQ(syncs->folders, std::vector<std::string>{documentsPath("A")});

    syncs->folders.clear();
    hub().openItem(documentsPath("A/x.txt"), true);
    EXPECT_TRUE(syncs->folders.empty());
    // 0.39 and then 0.02 seconds fall on either side of the 0.4 second delay: still nothing at
    // 0.39, the request at 0.41.
    advanceBy(0.39);
    EXPECT_TRUE(syncs->folders.empty());
    advanceBy(0.02);
    // For a file it is the containing folder that is synced, not the file's own path.
    EXPECT_EQ(syncs->folders, std::vector<std::string>{documentsPath("A")});

    // Not when asked not to, nor with automatic sync off.
    syncs->folders.clear();
    // The arguments after the path are title editing, automatic sync and animation, so this open
    // turns off only the sync it would otherwise queue.
    hub().openItem(documentsPath("A"), false, false, false);
    syncing::PathController::setSyncAutomatically(false);
    hub().openItem(documentsPath(), false);
    // Well past the 0.4 second delay, so a sync that was merely late would show up too.
    advanceBy(1);
    EXPECT_TRUE(syncs->folders.empty());
}

TEST_F(PhoneNavigationTest, NewFilesAndFoldersAreNamedInTheOpenFolderAndOpenWithTheirTitleEditing) {
    make({"A"});
    // newItem passes no folder of its own, so the path controller falls back on this one.
    app->pathController()->setOpenFolderPath(documentsPath("A"));
    // Read from the setting, so the expected names hold whatever the default file type is.
    const std::string extension = platform::utf8(syncing::PathController::defaultTextFileType());

    hub().newFile();
    const std::string first = documentsPath("A/Untitled." + extension);
    EXPECT_TRUE(platform::FileManager::shared().stat(first).exists);
    EXPECT_EQ(primary().paths().back(), first);
    // The title is edited only when endUpdates is given true, which newItem asks for through
    // openItem.
    EXPECT_EQ(primary().log.back(), "end editing");
    ASSERT_TRUE(hub().userActivity);
    EXPECT_EQ(hub().userActivity->activityType, platform::Bundle::main().identifier() + ".newFile");
    EXPECT_EQ(hub().userActivity->title, u"New File");
    EXPECT_EQ(hub().userActivity->userInfo, (platform::Dict{{"testKey", platform::Value(u"testValue")}}));
    EXPECT_TRUE(hub().userActivity->eligibleForSearch && hub().userActivity->eligibleForPrediction);

    // Untitled is taken by the first file, so the second gets a number. It is pushed above the
    // first, as documents are on a phone.
    hub().newFile();
    EXPECT_EQ(primary().paths().back(), documentsPath("A/Untitled 1." + extension));

    hub().newFolder();
    EXPECT_TRUE(platform::FileManager::shared().stat(documentsPath("A/Untitled Folder")).isDirectory);
    // Both new documents are gone: opening a folder pops every document above the folders that
    // contain it.
    EXPECT_EQ(primary().paths(),
              (std::vector<std::string>{documentsPath(), documentsPath("A"), documentsPath("A/Untitled Folder")}));
    EXPECT_TRUE(primary().current().isFolderViewController());
    EXPECT_EQ(hub().userActivity->activityType, platform::Bundle::main().identifier() + ".newFolder");
    EXPECT_EQ(hub().userActivity->userInfo, (platform::Dict{{"testFolder", platform::Value(u"testFolderValue")}}));
    // A new item is opened animated and syncs nothing.
    advanceBy(1);
    EXPECT_TRUE(syncs->folders.empty());
}

TEST_F(PhoneNavigationTest, ANewFileThatCannotBeMadeIsShownAsAnErrorAndTheKeyboardStillGoes) {
    // Typing somewhere, with the software keyboard up.
    auto field = std::make_shared<platform::TextField>(Rect(10, 10, 200, 30));
    hub().view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    // A precondition: with no keyboard up, the height of 0 checked at the end would prove nothing.
    ASSERT_GT(hub().applicationView().keyboardHeight(), 0);

    // The remembered folder is a file now: nothing can be made in it.
    make({"A.txt"});
    app->pathController()->setOpenFolderPath(documentsPath("A.txt"));
    hub().newFile();
    // createItemAtPath fails, so newItem presents the error and never reaches openItem.
    auto* alert = dynamic_cast<platform::AlertController*>(hub().presentedViewController());
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->message());
    EXPECT_FALSE(alert->message()->empty());
    EXPECT_TRUE(primary().log.empty());

    // No title took the keyboard over, so its hide is heard.
    EXPECT_FALSE(hub().applicationView().ignoreNextkeyboardHideShowIfKeyboardIsShowing());
    // newItem sets the ignore flag before it tries to make the item and clears it when nothing
    // opens. Left set, it would make the root view skip this hide and keep its keyboard height.
    field->resignFirstResponder();
    settle();
    EXPECT_EQ(hub().applicationView().keyboardHeight(), 0);
}

TEST_F(PadNavigationTest, SearchesGoToTheShownItemOfEachPane) {
    seed(primary(), {""}, *this);
    seed(secondary(), {"x.txt"}, *this);
    hub().search(u"@today");
    EXPECT_EQ(primary().current().search.field->text(), u"@today");
    // The delay is a single-precision number widened to double. The exact comparison needs the
    // same cast, as the double literal 0.0000001 is a slightly different value.
    EXPECT_EQ(primary().current().search.reportDelays, std::vector<double>{static_cast<double>(0.0000001f)});
    hub().searchPad(u"@due");
    EXPECT_EQ(secondary().current().search.field->text(), u"@due");
    EXPECT_EQ(secondary().current().search.reportDelays.size(), 1u);
    // Saving a search puts it into the document pane's field.
    hub().makeArrayFromSearch(u"@flag");
    EXPECT_EQ(secondary().current().search.field->text(), u"@flag");
    // Still one: the text was placed in the field without being handed over a second time.
    EXPECT_EQ(secondary().current().search.reportDelays.size(), 1u);
}

TEST_F(PadNavigationTest, SavingReloadingUndoAndRotationReachTheShownItems) {
    seed(primary(), {"", "A"}, *this);
    seed(secondary(), {"x.txt"}, *this);
    FakeItem& folder = primary().current();
    FakeItem& document = secondary().current();
    // reloadData passes over items whose view is not loaded, so both views are loaded first.
    folder.view();
    document.view();

    hub().saveState();
    EXPECT_EQ(folder.syncs, std::vector<bool>{false});
    EXPECT_EQ(document.syncs, std::vector<bool>{false});

    hub().reloadData();
    EXPECT_EQ(folder.content->reloads, 1);
    EXPECT_EQ(document.content->reloads, 1);

    // The primary stack shows a folder, which is skipped, so the document in the other pane
    // supplies the undo manager.
    EXPECT_EQ(hub().undoManager(), &document.undo);
    seed(primary(), {"A/y.txt"}, *this);
    // With a document on top of both stacks the primary one wins, as it is asked first.
    EXPECT_EQ(hub().undoManager(), &primary().current().undo);
    // From here on the folder and document references must not be used, since the stacks no longer
    // hold their items. The rotation checks go through current() instead.
    primary().items.clear();
    secondary().items.clear();
    EXPECT_EQ(hub().undoManager(), nullptr);

    seed(primary(), {""}, *this);
    seed(secondary(), {"x.txt"}, *this);
    std::optional<long long> announced;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        std::string(ApplicationViewWillRotateNotification), &hub(),
        [&](const platform::Notification& n) { announced = n.userInfo.at(std::string(ToOrientation)).asInteger(); });
    hub().willRotate(platform::Orientation::LandscapeLeft, 0.3);
    hub().didRotate(platform::Orientation::Portrait);
    // The notification carries the orientation as its number, which is 4 for LandscapeLeft.
    EXPECT_EQ(announced, 4);
    // The 4 comes from willRotate and the -1 from didRotate, so the order of the two calls is
    // checked as well.
    EXPECT_EQ(primary().current().rotations, (std::vector<int>{4, -1}));
    EXPECT_EQ(secondary().current().rotations, (std::vector<int>{4, -1}));
}

TEST_F(PhoneNavigationTest, TheDelegatesNavigationIsTheHubs) {
    make({"A/x.txt"});
    StackNavigation navigation;
    // Nothing is open yet, so there is no path to give, rather than an empty one.
    EXPECT_FALSE(navigation.currentItemPath(hub(), HubNavigation::Pane::Primary));
    EXPECT_TRUE(navigation.openItem(hub(), documentsPath("A/x.txt"), false));
    EXPECT_EQ(navigation.currentItemPath(hub(), HubNavigation::Pane::Primary), documentsPath("A/x.txt"));
    EXPECT_FALSE(navigation.currentItemPath(hub(), HubNavigation::Pane::Secondary));

    primary().current().view();
    // The content has to be in the hub's view tree before it can take the focus.
    hub().view()->addSubview(primary().current().content);
    navigation.focusCurrentItem(hub(), HubNavigation::Pane::Primary);
    EXPECT_TRUE(primary().current().content->isFirstResponder());
    navigation.hideKeyboard(hub());
    // The keyboard goes because the hub itself takes over as first responder from the content.
    EXPECT_TRUE(hub().isFirstResponder());

    navigation.hideSearchbar(hub(), HubNavigation::Pane::Primary);
    EXPECT_EQ(primary().searchbarHides, 1);
    navigation.saveState(hub());
    EXPECT_EQ(primary().current().syncs, std::vector<bool>{false});

    // Only a document another program changed meanwhile reads its file again.
    navigation.rereadDocumentsChangedOnDisk(hub());
    // The list still holds only the entry from saveState, so the unchanged document was left
    // alone.
    EXPECT_EQ(primary().current().syncs, std::vector<bool>{false});
    primary().current().changed = true;
    navigation.rereadDocumentsChangedOnDisk(hub());
    EXPECT_EQ(primary().current().syncs, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace shell
