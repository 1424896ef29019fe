/*
 * Shows a browser in a test window over real folders of the test container, then checks its
 * entries, its bar titles and what its delegate was told. Input arrives through table taps, bar
 * items, injected touches or the browser's user calls. Files are made before the folder is
 * browsed, because browsing is what takes the listing. Import results come on a later turn, so the
 * loop has to run between answering a creation request and reading the recorded outcome.
 */
#include "platform/ui/ui_document_browser_view_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/ui_toolbar.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Keeps the arguments of each call for the test to read. The import handler is stored rather than
// answered, so a test decides when to answer, with what, and how often; it stays set after an
// answer, which lets a test call it a second time.
struct RecordingDelegate : DocumentBrowserDelegate {
    void didRequestCreation(UIDocumentBrowserViewController&, ImportHandler importHandler) override {
        handler = std::move(importHandler);
    }
    void didPick(UIDocumentBrowserViewController&, std::vector<Url> urls) override { picked.push_back(std::move(urls)); }
    void didImport(UIDocumentBrowserViewController&, Url from, Url to) override { imported.push_back({from.path(), to.path()}); }
    void failedToImport(UIDocumentBrowserViewController&, Url url, Error) override { failed.push_back(url.path()); }

    ImportHandler handler;
    std::vector<std::vector<Url>> picked;
    std::vector<std::pair<std::string, std::string>> imported;
    std::vector<std::string> failed;
};

// Searches depth first, the root itself before its subviews, and returns the first match or null.
// The pointer is borrowed from the view tree; the fixture's helpers dereference it unchecked, so
// the browser's view must hold a table and a toolbar.
template <class T>
T* find(View& root) {
    if (auto* hit = dynamic_cast<T*>(&root)) return hit;
    for (const auto& child : root.subviews())
        if (T* hit = find<T>(*child)) return hit;
    return nullptr;
}

std::vector<std::u16string> names(const std::vector<BrowserEntry>& entries) {
    std::vector<std::u16string> out;
    for (const BrowserEntry& e : entries) out.push_back(e.name);
    return out;
}

class DocumentBrowserTest : public UiTestContext {
protected:
    DocumentBrowserTest() {
        documents = FileManager::shared().documents();
        home = path::append(containerRoot(), "home");
        EXPECT_TRUE(FileManager().createDirectory(home, false));
        browser = std::make_shared<UIDocumentBrowserViewController>();
        // The second folder is never created, so every test also runs with a provider location
        // that must be left out of the places.
        browser->providerLocations = {{u"Home", home}, {u"Gone", path::append(containerRoot(), "gone")}};
        browser->delegate = &delegate;
        window = std::make_shared<Window>(Rect(0, 0, 768, 1024));
        window->setRootViewController(browser);
        window->makeKeyAndVisible();
        settle();
        UIDocumentBrowserViewController::setRepeatedImportHook([this] { ++repeatedImports; });
    }
    // The hook is static and captures this fixture. Left set, it would count into a destroyed
    // object when a later test answers a request twice.
    ~DocumentBrowserTest() override { UIDocumentBrowserViewController::setRepeatedImportHook({}); }

    // Makes a folder or a one-byte file and returns its path. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::string make(const std::string& folder, const std::string& name, bool isFolder = false) {
        std::string p = path::append(folder, name);
        if (isFolder) EXPECT_TRUE(FileManager().createDirectory(p, true));
        else EXPECT_TRUE(FileManager().createFile(p, Bytes{'x'}, true));
        return p;
    }
    TableView& table() { return *find<TableView>(*browser->view()); }
    // Items without a title are skipped, so positions here count only titled items and can differ
    // from those in the toolbar's own items().
    std::vector<std::u16string> barTitles() {
        std::vector<std::u16string> out;
        for (const auto& item : find<UIToolbar>(*browser->view())->items())
            if (!item->title.empty()) out.push_back(item->title);
        return out;
    }

    std::string documents, home;
    // Declared before the browser so that it is destroyed after it: the browser holds only a raw
    // pointer to its delegate.
    RecordingDelegate delegate;
    std::shared_ptr<UIDocumentBrowserViewController> browser;
    std::shared_ptr<Window> window;
    int repeatedImports = 0;
};

TEST_F(DocumentBrowserTest, ThePlacesAreTheAppsDocumentsThenTheProviderFoldersThatExist) {
    ASSERT_EQ(2u, browser->entries().size());
    EXPECT_EQ(u"Rellumo", browser->entries()[0].name);
    EXPECT_EQ(documents, browser->entries()[0].path);
    EXPECT_EQ(home, browser->entries()[1].path);
    EXPECT_EQ(2, table().numberOfRows(0));

    // Rows follow the order of the entries, so row 1 is the home folder.
    table().tapRow({0, 1});
    EXPECT_EQ(home, browser->currentFolder());
    EXPECT_EQ(u"Home", browser->shownTitle());
}

TEST_F(DocumentBrowserTest, AFolderListsItsFoldersAndDocumentsOfTheBrowsersTypesByName) {
    make(home, "b notes.txt");
    make(home, "A outline.nodewick");
    make(home, "c folder", true);
    make(home, ".hidden.txt");
    make(home, "picture.png");
    browser->browse(home);
    // The picture is not text and the dot file is hidden, so three of the five items remain. The
    // folder is sorted among the documents by name, not put ahead of them.
    EXPECT_EQ((std::vector<std::u16string>{u"A outline", u"b notes", u"c folder"}), names(browser->entries()));
    // The names change without another browse(): the setter has to refresh the entries itself.
    browser->setShouldShowFileExtensions(true);
    EXPECT_EQ((std::vector<std::u16string>{u"A outline.nodewick", u"b notes.txt", u"c folder"}), names(browser->entries()));

    // This browser is never put in a window; browse() fills the entries without one. Narrower
    // types drop the text file, but the folder stays, since folders are not filtered by type.
    auto outlinesOnly = std::make_shared<UIDocumentBrowserViewController>(std::vector<std::string>{"com.rellumo.nodewick"});
    outlinesOnly->browse(home);
    EXPECT_EQ((std::vector<std::u16string>{u"A outline", u"c folder"}), names(outlinesOnly->entries()));
}

TEST_F(DocumentBrowserTest, ATapBrowsesAFolderOrPicksADocumentAndBackGoesUp) {
    std::string folder = make(home, "projects", true);
    std::string document = make(folder, "plan.txt");
    browser->browse(home);
    table().tapRow({0, 0});
    EXPECT_EQ(folder, browser->currentFolder());
    // The same row now stands for something else: the first tap replaced the listing with that of
    // the projects folder, whose only entry is the document.
    table().tapRow({0, 0});
    ASSERT_EQ(1u, delegate.picked.size());
    ASSERT_EQ(1u, delegate.picked[0].size());
    EXPECT_EQ(document, delegate.picked[0][0].path());

    // The back item names the parent by its folder name, "home", not by the location's name,
    // "Home".
    EXPECT_EQ(u"\u2039 home", barTitles().front());
    find<UIToolbar>(*browser->view())->items().front()->trigger();
    EXPECT_EQ(home, browser->currentFolder());
    // Going up from a location's own folder leads to the places, not to its parent on disk, so the
    // label changes too.
    EXPECT_EQ(u"\u2039 Browse", barTitles().front());
    find<UIToolbar>(*browser->view())->items().front()->trigger();
    EXPECT_FALSE(browser->currentFolder());
}

TEST_F(DocumentBrowserTest, OnlyOneItemIsPickedUnlessSeveralMayBe) {
    std::vector<Url> two{Url::file(make(home, "a.txt")), Url::file(make(home, "b.txt"))};
    // With several not allowed, a pick of two is cut down to one item and still reported, not
    // refused.
    browser->userPicks(two);
    browser->allowsPickingMultipleItems = true;
    browser->userPicks(two);
    ASSERT_EQ(2u, delegate.picked.size());
    EXPECT_EQ(1u, delegate.picked[0].size());
    EXPECT_EQ(2u, delegate.picked[1].size());
}

TEST_F(DocumentBrowserTest, ACreatedDocumentIsImportedIntoTheShownFolderUnderAFreeName) {
    browser->userRequestsCreation();
    EXPECT_FALSE(delegate.handler) << "creation is off";
    // Held in a variable because barTitles() returns a new vector on each call, and begin() and
    // end() must come from the same one.
    std::vector<std::u16string> titles = barTitles();
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), u"Create Document") == titles.end());

    browser->setAllowsDocumentCreation(true);
    EXPECT_EQ(u"Create Document", barTitles().back());
    // Takes the plain name in the shown folder, so the first import has to become "new 2".
    make(home, "new.nodewick");
    browser->browse(home);
    struct Case {
        ImportMode mode;
        std::string expected;   // empty: nothing imported
        bool sourceStays;
    } cases[] = {
        {ImportMode::Move, "new 2.nodewick", false},
        {ImportMode::Copy, "new 3.nodewick", true},
        {ImportMode::None, "", true},
    };
    // The rounds build on each other in one folder: the move takes "new 2", so the copy gets "new
    // 3". Each round needs its own request, since a handler answers once, and its own source,
    // since a move takes the file away.
    for (const Case& c : cases) {
        std::string source = make(FileManager::shared().tmp(), "new.nodewick");
        delegate.imported.clear();
        browser->userRequestsCreation();
        ASSERT_TRUE(delegate.handler);
        delegate.handler(Url::file(source), c.mode);
        EXPECT_TRUE(delegate.imported.empty()) << "reported on a later turn";
        runUntilIdle();
        EXPECT_EQ(c.sourceStays, FileManager().stat(source).exists);
        if (c.expected.empty()) {
            EXPECT_TRUE(delegate.imported.empty());
            continue;
        }
        ASSERT_EQ(1u, delegate.imported.size());
        EXPECT_EQ(source, delegate.imported[0].first);
        EXPECT_EQ(path::append(home, c.expected), delegate.imported[0].second);
        // "new 3" sorts after "new 2" and "new", so the last entry is the latest import. Finding
        // it without another browse() shows that the import listed the folder again.
        EXPECT_EQ(path::deletingExtension(c.expected), utf8(browser->entries().back().name));
    }
    EXPECT_EQ(0, repeatedImports);
    // The last round answered this handler with None. That counts as an answer too, so this second
    // call is the one reported.
    delegate.handler(std::nullopt, ImportMode::None);
    EXPECT_EQ(1, repeatedImports) << "a handler answers once";
}

TEST_F(DocumentBrowserTest, ACreationAtThePlacesLandsInDocumentsAndAFailedImportIsReported) {
    browser->setAllowsDocumentCreation(true);
    std::string source = make(FileManager::shared().tmp(), "fresh.nodewick");
    browser->userRequestsCreation();
    delegate.handler(Url::file(source), ImportMode::Move);
    runUntilIdle();
    ASSERT_EQ(1u, delegate.imported.size());
    EXPECT_EQ(path::append(documents, "fresh.nodewick"), delegate.imported[0].second);

    browser->userRequestsCreation();
    delegate.handler(Url::file(source), ImportMode::Move);   // gone now
    runUntilIdle();
    EXPECT_EQ((std::vector<std::string>{source}), delegate.failed);
}

TEST_F(DocumentBrowserTest, ACustomActionIsOfferedForItemsOfItsTypesInTheItemsMenu) {
    // The action captures this local by reference while the browser outlives the test body, so the
    // action must not run after the test ends.
    std::vector<std::vector<Url>> ran;
    browser->customActions = {{"x.newWindow", u"Open in a New Window", {"public.plain-text"}, false,
                               [&](std::vector<Url> urls) { ran.push_back(std::move(urls)); }}};
    std::string text = make(home, "a.txt"), other = make(home, "b.txt");
    EXPECT_FALSE(browser->userInvokesCustomAction("x.newWindow", {Url::file(text), Url::file(other)}))
        << "one item at a time";
    EXPECT_FALSE(browser->userInvokesCustomAction("x.other", {Url::file(text)}));
    EXPECT_TRUE(browser->userInvokesCustomAction("x.newWindow", {Url::file(text)}));
    ASSERT_EQ(1u, ran.size());

    browser->browse(home);
    settle();
    TouchInjector touches(*window, loop());
    // The row's rectangle is in the table's coordinates, while touches are given in the window's.
    // Row 0 is a.txt, the first by name.
    Rect row = table().convert(table().rectForRow({0, 0}), window.get());
    touches.longPress(Point(row.midX(), row.midY()), 0.6);
    ASSERT_TRUE(EditMenu::shared().isVisible());
    EXPECT_TRUE(EditMenu::shared().tap(u"Open in a New Window"));
    ASSERT_EQ(2u, ran.size());
    EXPECT_EQ(text, ran[1][0].path());

    // A right click on the row offers the same.
    ASSERT_TRUE(requestContextMenu(*window, Point(row.midX(), row.midY())));
    EXPECT_TRUE(EditMenu::shared().tap(u"Open in a New Window"));
    ASSERT_EQ(3u, ran.size());
    EXPECT_EQ(text, ran[2][0].path());
}

TEST_F(DocumentBrowserTest, LeadingItemsComeFirstInTheBarAndRunTheirActions) {
    int taps = 0;
    browser->setAdditionalLeadingItems({BarButtonItem::titled(u"Settings", ItemStyle::Done, [&](BarButtonItem&) { ++taps; })});
    EXPECT_EQ(u"Settings", barTitles().front());
    browser->userTapsLeadingItem(0);
    // There is only one leading item, so index 1 is past the end and must do nothing.
    browser->userTapsLeadingItem(1);
    EXPECT_EQ(1, taps);
}

}  // namespace
}  // namespace platform
