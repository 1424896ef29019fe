// The system document browser of the app, in a launched program on phones and
// tablets before and from system 13: what each window shows after a pick
// inside Documents, elsewhere and at a path that is gone; new documents and
// the mark that keeps their editor closed; the new-window action, the
// settings button, the style and the tint.

#include "browser/document_browser_view_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "browser/browser_navigation_factory.hpp"
#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/searchbar.hpp"
#include "browser/document.hpp"
#include "browser/document_browser_services.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/testing/item_test_support.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/snapshot_view.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_view.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/scene_controller.hpp"
#include "shell/scene_window_mode_host.hpp"
#include "shell/stack_navigation.hpp"
#include "shell/testing/life_cycle_fakes.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

using platform::FileManager;
using platform::UserDefaults;
using platform::path::append;

// A document screen that keeps what the browser hands it.
class RecordingDocument : public DocumentViewController {
public:
    // The fake search controller is needed, not just convenient: the alarm test casts a screen's
    // search controller to that type to read the text in its field.
    explicit RecordingDocument(const std::string& path)
        : DocumentViewController(std::make_shared<FakePathViewController>(), path) {
        setView(std::make_shared<platform::ScrollView>());
        setSearchViewController(std::make_shared<FakeSearchViewController>());
    }
    // Stores the document and does not open it, which is why the test of a document elsewhere can
    // expect the state Closed.
    void setTaskDocument(std::shared_ptr<Document> document) override { taskDocument = std::move(document); }
    // The string stays empty unless the browser calls this, so an empty value tells a test that no
    // mode was handed over; that is what is expected before system 13.
    void setSyncViewString(std::string mode) override { syncViewString = std::move(mode); }
    void dismissAVC() override { ++dismissals; }
    void toggleDocumentFocusModeAnimationDidStop(const platform::Notification&) override {}
    void searchViewTextDidChange(SearchViewController&) override {}

    std::shared_ptr<Document> taskDocument;
    std::string syncViewString;
    int dismissals = 0;
};

// Hands out a new settings sheet each time.
class SheetSettings : public shell::FakeSettings {
public:
    // The sheet is kept as well as returned, so a test can compare the presented controller with
    // it by address and count how often settings were asked for.
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override {
        sheets.push_back(std::make_shared<platform::UIViewController>());
        return sheets.back();
    }
    std::vector<std::shared_ptr<platform::UIViewController>> sheets;
};

struct Device {
    const char* preset;
    // A tablet splits a walk between two stacks, folders in the primary and the document in the
    // secondary; a phone puts both in the primary. The expectations branch on pad for that reason.
    bool pad, scenes;
};

// The program's services with the real browser, stacks and scenes, and
// screens that log how they were opened.
class DocumentBrowserTest : public platform::UiTestContext, public ::testing::WithParamInterface<Device> {
protected:
    // Installs the global fakes and factories first, then builds the services, then launches,
    // because the launch already makes screens through them. When the body ends the program is
    // running, its first fade is over and the logs are empty, so a test sees just what it caused.
    explicit DocumentBrowserTest(std::string_view preset) : UiTestContext(preset) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        shell::setButtonFactory(std::make_shared<shell::RecordingButtonFactory>());
        shell::setWindowModeHost(std::make_shared<shell::SceneWindowModeHost>());
        BrowserNavigationFactory::Makers makers;
        // The launch may go through this maker too, so the log it fills is cleared at the end of
        // the constructor.
        makers.folder = [this](const std::string& path) {
            opened.push_back(path);
            return std::make_shared<TestItemViewController>(ItemViewController::Kind::Folder, path,
                                                            std::make_shared<platform::ScrollView>());
        };
        // A document is logged twice: its path in opened and the screen itself in documentScreens.
        // The shared pointer there keeps the screen readable even after its window has let go of
        // it.
        makers.document = [this](const std::string& path) {
            opened.push_back(path);
            documentScreens.push_back(std::make_shared<RecordingDocument>(path));
            return documentScreens.back();
        };
        // The real class under test; browser() relies on this maker when it casts down to it.
        makers.documentBrowser = [] { return std::make_shared<DocumentBrowserViewController>(); };
        shell::setNavigationFactory(std::make_shared<BrowserNavigationFactory>(std::move(makers)));

        shell::ApplicationServices services;
        services.navigation = std::make_shared<shell::StackNavigation>();
        services.documentBrowser = std::make_shared<DocumentBrowserServices>();
        services.settings = settings;
        // The capture copies the services as they are at this point, so navigation,
        // documentBrowser and settings must be set above. A service assigned after this line would
        // reach the application controller but not the scenes. The copies hold the same shared
        // objects, so all windows use one settings fake.
        services.makeSceneDelegate = [services] { return std::make_unique<shell::SceneController>(services); };
        auto delegate = std::make_unique<shell::ApplicationController>(services);
        // The raw pointer is taken before the move below, which leaves delegate empty.
        app = delegate.get();
        // The item services need the path controller of the application controller, so they come
        // after its creation; they come before the launch so that screens made during it find
        // them.
        setItemServices(std::make_shared<TestItemServices>(app->pathController()));
        platform::Application::shared().launch(std::move(delegate));
        settle();
        advanceBy(2);   // past the launch's fade
        settle();
        // Drops whatever the launch logged; the tests compare exact counts, such as one document
        // screen after one pick.
        opened.clear();
        documentScreens.clear();
        // A folder beside the app's Documents as far as the tests are concerned: paths below it
        // stand for documents elsewhere.
        outside = append(containerRoot(), "elsewhere");
        EXPECT_TRUE(FileManager::shared().createDirectory(outside, true));
    }

    bool usesScenes() const { return platform::Application::shared().device().systemAtLeast(13, 0); }
    // Gives null when there are fewer scenes than the index asks for. The cast holds because
    // makeSceneDelegate above makes SceneController objects. Callers such as window() dereference
    // the result unchecked, so they need at least one connected scene.
    shell::SceneController* scene(size_t index = 0) const {
        auto scenes = platform::Application::shared().connectedScenes();
        return index < scenes.size() ? static_cast<shell::SceneController*>(scenes[index]->delegate()) : nullptr;
    }
    // From system 13 the window belongs to the scene, before it to the application controller;
    // browser(), hub() and mode() make the same choice. With two scenes connected they all speak
    // of the first.
    platform::Window& window() const { return usesScenes() ? *scene()->window() : *app->window(); }
    DocumentBrowserViewController& browser() const {
        const auto& kept = usesScenes() ? scene()->documentBrowserViewController() : app->documentBrowserViewController();
        return static_cast<DocumentBrowserViewController&>(*kept);
    }
    // Returned by value on purpose for callers that compare hubs: holding the old one keeps it
    // alive, so a new hub can't turn up at the same address and look unchanged.
    std::shared_ptr<shell::ApplicationViewController> hub() const {
        return usesScenes() ? scene()->applicationViewController() : app->applicationViewController();
    }
    // The window's mode; none while it is unset.
    std::optional<std::string> mode() const {
        // The mode lives in the scene from system 13 and in a shared string flag before it. Both
        // places can hold something other than a mode, so a value that is neither of the two known
        // ones counts as unset, as does an empty optional.
        std::optional<std::string> kept = usesScenes() ? scene()->NewCloudFilePathURL()
                                                       : shell::sharedStringFlags().CurrentDocumentURL;
        if (kept != shell::WindowModeLocalDoc && kept != shell::WindowModeNewCloud) return std::nullopt;
        return kept;
    }
    std::string documents(std::string_view below = {}) const {
        // With no argument this is Documents itself, with no trailing separator added by append.
        return below.empty() ? FileManager::shared().documents() : append(FileManager::shared().documents(), below);
    }
    std::string file(const std::string& path) {
        // Creates the missing folders on the way, so file(documents("A/B/x.txt")) also makes A and
        // A/B. The checks are EXPECT because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(FileManager::shared().createDirectory(platform::path::deletingLastComponent(path), true));
        EXPECT_TRUE(FileManager::shared().createFile(path, platform::Bytes{'-', ' ', 'a', '\n'}, true));
        return path;
    }
    static std::vector<std::string> paths(shell::NavigationStack* stack) {
        std::vector<std::string> all;
        // The stack must not be null. The order is the stack's own, root first, and the tests
        // compare it exactly.
        for (shell::ItemController* item : stack->itemViewControllers()) all.push_back(item->path());
        return all;
    }
    bool fading(platform::View& view) const {
        // Looks at direct subviews only; a snapshot nested deeper would not count as a fade.
        for (const auto& child : view.subviews())
            if (dynamic_cast<platform::SnapshotView*>(child.get())) return true;
        return false;
    }
    void pick(const std::string& path) {
        // Goes in as a user's pick would, through the browser's delegate call, whereas some tests
        // call presentDocumentAtURL directly. Settling lets the presentation finish before
        // anything is checked.
        browser().userPicks({platform::Url::file(path)});
        settle();
    }

    // Initialised here rather than in the constructor body, which already puts it into the
    // services.
    std::shared_ptr<SheetSettings> settings = std::make_shared<SheetSettings>();
    // Not owned: the launched application holds the controller.
    shell::ApplicationController* app = nullptr;
    std::string outside;
    std::vector<std::string> opened;
    std::vector<std::shared_ptr<RecordingDocument>> documentScreens;
};

class EveryDevice : public DocumentBrowserTest {
protected:
    // GetParam is static and its value is set before the fixture is built, so it can be used
    // before the base exists. The fixtures below with a fixed preset run under TEST_F and must not
    // call it.
    EveryDevice() : DocumentBrowserTest(GetParam().preset) {}
};

// A phone and a tablet on either side of system 13, so both the window handling and the pane
// layout are covered in all four combinations.
INSTANTIATE_TEST_SUITE_P(Devices, EveryDevice,
                         ::testing::Values(Device{"iphone8-12", false, false}, Device{"ipad-12", true, false},
                                           Device{"iphoneX-13", false, true}, Device{"ipadpro-13", true, true}),
                         [](const auto& info) {
                             std::string name = info.param.preset;
                             // Test names may hold only letters, digits and underscores, so
                             // "iphone8-12" becomes "iphone812". The names must also stay distinct
                             // after this.
                             std::erase(name, '-');
                             return name;
                         });

TEST_P(EveryDevice, EveryWindowStartsInTheBrowser) {
    EXPECT_EQ(window().rootViewController().get(), &browser());
    EXPECT_FALSE(mode()) << "no choice yet";
    if (usesScenes()) {
        // The scene keeps the browser here, so the application controller must not hold a second
        // one.
        EXPECT_EQ(app->documentBrowserViewController(), nullptr);
    }
}

TEST_P(EveryDevice, AnItemInsideDocumentsOpensTheFolderBrowserDownToIt) {
    const std::string picked = file(documents("A/B/x.txt"));
    // Taken before the pick so that it can be told whether the hub was replaced or reused.
    auto before = hub();
    pick(picked);

    auto shown = hub();
    EXPECT_EQ(window().rootViewController(), shown);
    EXPECT_EQ(shown != before, usesScenes()) << "a new hub from system 13, the delegate's before";
    EXPECT_EQ(mode(), std::string(shell::WindowModeLocalDoc));
    std::vector<std::string> main = paths(shown->primaryBrowser());
    if (GetParam().pad) {
        // For A/B/x.txt the walk is Documents, A, A/B in the primary stack, and the file alone in
        // the secondary. On a phone the file is the fourth item of the one stack.
        EXPECT_EQ(main, (std::vector<std::string>{documents(), documents("A"), documents("A/B")}));
        EXPECT_EQ(paths(shown->secondaryBrowser()), std::vector<std::string>{picked});
    } else {
        EXPECT_EQ(main, (std::vector<std::string>{documents(), documents("A"), documents("A/B"), picked}));
    }
    EXPECT_TRUE(static_cast<BrowserViewController*>(shown->primaryBrowser())->browserView()->searchbar()->hidden());
    // Checked before time moves on; otherwise the check after the fade would also pass if no fade
    // had ever started.
    ASSERT_TRUE(fading(*shown->view()));
    // The delay of 0.2 and the duration of 0.4 end the fade at 0.6; the extra 0.05 carries the
    // clock past that point. These follow kFadeDelay and kFadeDuration and must change with them.
    advanceBy(0.2 + 0.4 + 0.05);
    settle();
    EXPECT_FALSE(fading(*shown->view()));
}

TEST_P(EveryDevice, ADocumentElsewhereOpensAloneInItsPaneOverItsPlatformDocument) {
    const std::string picked = file(append(outside, "far.txt"));
    pick(picked);

    EXPECT_EQ(mode(), std::string(shell::WindowModeNewCloud));
    // Must be ASSERT, since the next line takes the first element.
    ASSERT_EQ(documentScreens.size(), 1u);
    RecordingDocument& screen = *documentScreens[0];
    ASSERT_TRUE(screen.taskDocument);
    EXPECT_EQ(screen.taskDocument->fileURL().path(), picked);
    EXPECT_EQ(screen.taskDocument->state(), platform::DocumentState::Closed) << "its screen opens it";
    EXPECT_EQ(screen.syncViewString, usesScenes() ? std::string(shell::WindowModeNewCloud) : std::string());

    auto shown = hub();
    if (usesScenes()) {
        // The browser stays the root; the hub comes over it in a bare navigation controller.
        EXPECT_EQ(window().rootViewController().get(), &browser());
        auto* cover = dynamic_cast<platform::NavigationController*>(browser().presentedViewController());
        // The cast gives null both when nothing is presented and when something else is, and this
        // stops the test before the pointer is used.
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->top(), shown.get());
        EXPECT_TRUE(cover->isNavigationBarHidden());
        EXPECT_EQ(cover->modalPresentationStyle, platform::PresentationStyle::FullScreen);
    } else {
        EXPECT_EQ(window().rootViewController(), shown);
    }
    shell::NavigationStack* pane = GetParam().pad ? shown->secondaryBrowser() : shown->primaryBrowser();
    EXPECT_EQ(pane->currentItemViewController(), &screen);
    if (GetParam().pad) {
        EXPECT_TRUE(UserDefaults::standard().boolean(shell::DocumentFocusModeDefaultsKey)) << "focus mode is on";
        platform::UIButton* exit = shown->applicationView().toggleDocumentFocusButton();
        // A button that was never made and one that is in no view both count as no way out.
        EXPECT_TRUE(!exit || !exit->superview()) << "with no way out";
    }
}

TEST_P(EveryDevice, APathThatIsGoneOpensItsNearestFolderInsideDocumentsAndNothingElsewhere) {
    // Only the folder is made. The path asked for, A/gone.txt, never exists, so A is the nearest
    // folder still there.
    ASSERT_TRUE(FileManager::shared().createDirectory(documents("A"), true));
    browser().presentDocumentAtURL(platform::Url::file(documents("A/gone.txt")));
    settle();
    EXPECT_EQ(mode(), std::string(shell::WindowModeLocalDoc));
    EXPECT_EQ(paths(hub()->primaryBrowser()), (std::vector<std::string>{documents(), documents("A")}));
    EXPECT_TRUE(documentScreens.empty());

    // The first half logged the folders it opened; without this the check for an empty log could
    // not tell the two halves apart.
    opened.clear();
    auto before = hub();
    browser().presentDocumentAtURL(platform::Url::file(append(outside, "gone.txt")));
    settle();
    EXPECT_TRUE(opened.empty());
    // The mode is the one set by the first half, so this half depends on running after it.
    EXPECT_EQ(mode(), std::string(shell::WindowModeLocalDoc)) << "the window keeps what it showed";
    EXPECT_EQ(hub(), before);
}

TEST_P(EveryDevice, AnAlarmsDocumentOpensWithItsSearchAndTheFoldersOnTheWayKeepIt) {
    const std::string picked = file(documents("A/x.txt"));
    browser().openDocumentAtURL(picked, u"@due");
    settle();
    auto shown = hub();
    EXPECT_EQ(window().rootViewController(), shown);
    // On a phone each step of the walk below Documents gets the search; on a
    // tablet it goes to the document pane, so only the document has it.
    std::vector<std::string> searched;
    for (shell::NavigationStack* stack : {shown->primaryBrowser(), shown->secondaryBrowser()}) {
        // The secondary stack can be null where there is one pane.
        if (!stack) continue;
        for (shell::ItemController* item : stack->itemViewControllers()) {
            auto* screen = dynamic_cast<ItemViewController*>(item);
            ASSERT_TRUE(screen);
            // Documents itself is missing from both expected lists: the search is given to the
            // steps below it, not to the root.
            if (static_cast<FakeSearchViewController&>(*screen->searchViewController()).field->text() == u"@due")
                searched.push_back(item->path());
        }
    }
    if (GetParam().pad) {
        EXPECT_EQ(searched, std::vector<std::string>{picked});
    }
    else EXPECT_EQ(searched, (std::vector<std::string>{documents("A"), picked}));
}

// Creating a document: the browser lists it and opens no editor in a cloud
// folder from system 13; whatever comes of the creation, the next pick of a
// document elsewhere opens its editor.
class NewDocuments : public DocumentBrowserTest {
protected:
    NewDocuments() : DocumentBrowserTest("ipadpro-13") {}
    void create() {
        // Settling runs the creation and import to their end. The failed-import test calls
        // userRequestsCreation itself, because it must act before that.
        browser().userRequestsCreation();
        settle();
    }
};

TEST_F(NewDocuments, ANewDocumentInACloudFolderStaysListedWithoutAnEditorAndTheNextPickOpensOne) {
    browser().browse(outside);
    create();
    // Guards the access to the first entry below; the folder was empty, so the one entry is the
    // new document.
    ASSERT_EQ(browser().entries().size(), 1u);
    const std::string created = browser().entries()[0].path;
    EXPECT_EQ(platform::path::extension(created), "nodewick");
    EXPECT_TRUE(documentScreens.empty());
    EXPECT_EQ(browser().presentedViewController(), nullptr);
    // A flag holding its own name is the cleared state; "DoNotLaunchEditor" would be the mark
    // still set.
    EXPECT_EQ(shell::sharedStringFlags().OpenNewCloudFile, "OpenNewCloudFile");

    // The behaviour behind the flag: a mark left over would keep this editor closed.
    pick(file(append(outside, "other.txt")));
    EXPECT_EQ(documentScreens.size(), 1u);
}

TEST_F(NewDocuments, ANewDocumentInsideDocumentsOrAFailedImportLeavesNoMarkBehind) {
    browser().browse(documents());
    create();
    EXPECT_EQ(mode(), std::string(shell::WindowModeLocalDoc));
    EXPECT_EQ(shell::sharedStringFlags().OpenNewCloudFile, "OpenNewCloudFile");

    // Back to the browser; the folder the next document was to land in goes before the import.
    window().setRootViewController(scene()->documentBrowserViewController());
    // Inside Documents the creation made a hub the root, so the browser has to be back in the
    // window before it is used again.
    settle();
    const std::string leaving = append(outside, "leaving");
    ASSERT_TRUE(FileManager::shared().createDirectory(leaving, false));
    browser().browse(leaving);
    browser().userRequestsCreation();
    // The folder goes after the request and before settle() runs the import, so the import has
    // nowhere to put the file. Settling any earlier would let it succeed.
    ASSERT_TRUE(FileManager::shared().remove(leaving));
    settle();
    EXPECT_EQ(shell::sharedStringFlags().OpenNewCloudFile, "OpenNewCloudFile");

    // Makes the count below speak of the last pick alone.
    documentScreens.clear();
    pick(file(append(outside, "other.txt")));
    EXPECT_EQ(documentScreens.size(), 1u) << "the editor opens";
}

// The new-window action from system 13 on a tablet: a new scene shows the
// document, and this window shows it too.
TEST_F(NewDocuments, OpenInANewWindowShowsTheDocumentInANewSceneAndHere) {
    const std::string picked = file(append(outside, "far.txt"));
    const std::string identifier = platform::Bundle::main().identifier() + ".newWindow";
    ASSERT_TRUE(browser().userInvokesCustomAction(identifier, {platform::Url::file(picked)}));
    settle();
    ASSERT_EQ(platform::Application::shared().connectedScenes().size(), 2u);
    EXPECT_EQ(scene(0)->NewCloudFilePathURL(), std::string(shell::WindowModeNewCloud));
    EXPECT_EQ(scene(1)->NewCloudFilePathURL(), std::string(shell::WindowModeNewCloud));
    // One file, two screens: one from the new scene and one from this window.
    EXPECT_EQ(std::count_if(documentScreens.begin(), documentScreens.end(),
                            [&](const auto& screen) { return screen->path() == picked; }),
              2);
    EXPECT_NE(scene(0)->applicationViewController(), scene(1)->applicationViewController());
    // The path is a folder, so the action is refused although the identifier is right.
    EXPECT_FALSE(browser().userInvokesCustomAction(identifier, {platform::Url::file(documents())}))
        << "documents only";
}

TEST_F(NewDocuments, StyleTintAndSettingsFollowTheSettings) {
    struct Case {
        long long style;
        platform::BrowserStyle shown;
    };
    // The value 5 is past the known styles and shows Dark, like 2.
    for (Case c : {Case{0, platform::BrowserStyle::White}, Case{1, platform::BrowserStyle::Light},
                   Case{2, platform::BrowserStyle::Dark}, Case{5, platform::BrowserStyle::Dark}}) {
        UserDefaults::standard().set(shell::DocumentBrowserStyleDefaultsKey, c.style);
        // Storing the setting alone is not what is tested; appearing again is what makes the
        // browser read it.
        browser().viewWillAppear(false);
        EXPECT_EQ(browser().browserStyle(), c.shown) << c.style;
    }
    UserDefaults::standard().set(shell::TintDocumentBrowserDefaultsKey, false);
    browser().updateTintColor();
    EXPECT_EQ(browser().tintColor(), documentBrowserRed());
    UserDefaults::standard().set(shell::TintDocumentBrowserDefaultsKey, true);
    browser().updateTintColor();
    // Checks just that the colour is no longer the fixed red, not which colour replaces it.
    EXPECT_NE(browser().tintColor(), documentBrowserRed());

    browser().userTapsLeadingItem(0);
    settle();
    ASSERT_EQ(settings->sheets.size(), 1u);
    EXPECT_EQ(browser().presentedViewController(), settings->sheets[0].get());
}

// The list follows what the file store and its sync do in the folder shown, and the
// folder itself when it moves or goes, without the user browsing away and back.
class FileStoreChanges : public DocumentBrowserTest {
protected:
    FileStoreChanges() : DocumentBrowserTest("ipadpro-13") {}
    // The application's own controller, so its changes are announced where the browser listens.
    syncing::PathController& store() const { return *app->pathController(); }
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        // These are the names as listed, without the extension: "a.txt" appears as "a".
        for (const platform::BrowserEntry& entry : browser().entries()) shown.push_back(platform::utf8(entry.name));
        return shown;
    }
};

TEST_F(FileStoreChanges, TheListFollowsItemsMadeRemovedAndMovedAndTheFolderShownWhereverItGoes) {
    struct Case {
        const char* what;
        std::string shown;
        std::function<void()> change;
        // Differs from shown when the folder itself changes: a renamed folder is followed to its
        // new path, a removed one gives way to its parent.
        std::string shownAfter;
        std::vector<std::string> listed;
    };
    // The expected lists are in displayed order, which ignores case: "a" comes before "From the
    // server" and "Sub", though capitals sort first by byte value.
    const std::vector<Case> cases{
        {"a sync makes a placeholder", documents(),
         [&] {
             // This writes past the store, which therefore announces nothing by itself; the next
             // line queues the notification by hand, as a created path.
             file(documents("From the server.txt"));
             store().enqueuePathChangedNotification(documents("From the server.txt"), syncing::CreatedPathsKey);
         },
         documents(), {"a", "From the server", "Sub"}},
        {"an item made", documents(), [&] { ASSERT_TRUE(store().createItemAtPath(documents("new.txt"), false)); },
         documents(), {"a", "new", "Sub"}},
        {"an item removed", documents(), [&] { ASSERT_TRUE(store().removeItemAtPath(documents("a.txt"))); },
         documents(), {"Sub"}},
        {"an item renamed", documents(),
         [&] { ASSERT_TRUE(store().moveItemAtPath(documents("a.txt"), documents("c.txt"))); }, documents(),
         {"c", "Sub"}},
        {"an item moved away", documents(),
         [&] { ASSERT_TRUE(store().moveItemAtPath(documents("a.txt"), documents("Sub/a.txt"))); }, documents(),
         {"Sub"}},
        {"the folder shown renamed", documents("Sub"),
         [&] { ASSERT_TRUE(store().moveItemAtPath(documents("Sub"), documents("Renamed"))); }, documents("Renamed"),
         {"b"}},
        {"the folder shown removed", documents("Sub"), [&] { ASSERT_TRUE(store().removeItemAtPath(documents("Sub"))); },
         documents(), {"a"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same tree, a.txt and Sub/b.txt, whatever the case before it
        // moved or removed. The browser is sent to its folder after the rebuild, so its list
        // starts from the new files.
        ASSERT_TRUE(FileManager::shared().remove(documents()));
        ASSERT_TRUE(FileManager::shared().createDirectory(documents(), true));
        file(documents("a.txt"));
        file(documents("Sub/b.txt"));
        browser().browse(c.shown);
        settle();
        // An ASSERT that fails inside the change leaves only that function; the loop still goes on
        // to the checks below, which name the case.
        c.change();
        settle();
        // The folder is optional and is dereferenced on the next line.
        ASSERT_TRUE(browser().currentFolder()) << c.what;
        EXPECT_EQ(*browser().currentFolder(), c.shownAfter) << c.what;
        EXPECT_EQ(names(), c.listed) << c.what;
    }
}

}  // namespace
}  // namespace browser
