/*
 * Drives the folder screen against real files in a test document folder and checks its rows,
 * alerts and opened documents. Most tests create files, call show(), act on the screen and then
 * settle(), because the listing runs on its own thread and changes reach the rows through
 * notifications; checks made before settling would see the old rows. Row numbers follow the sorted
 * names, so file names are chosen to fix which row is which. takeAlert() answers "(no alert)" when
 * nothing was reported, which lets a test prove silence as well as a message.
 */
#include "browser/folder_view_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/button.hpp"
#include "browser/folder_view.hpp"
#include "browser/folder_view_cell_directory_accessory_view.hpp"
#include "browser/menu_view.hpp"
#include "browser/sync_spinner_view.hpp"
#include "browser/testing/folder_test_support.hpp"
#include "browser/titlebar.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/key_command.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/shadow_metadata.hpp"

namespace browser {
namespace {

using Strings = std::vector<std::string>;

class FolderViewControllerTest : public FolderScreenTest {};

class PadFolderViewControllerTest : public FolderScreenTest {
protected:
    // Runs the same fixture on an iPad device, where a document can stand beside its folder.
    PadFolderViewControllerTest() : FolderScreenTest("ipad-12") {}
};

// The names tell the sort rules apart: "a 2" before "a 10" shows that digits compare as numbers.
// photo.png is in none of the expected lists, so the listing must leave it out.
TEST_F(FolderViewControllerTest, ListsTheFolderSortedAsSetAndFollowsTheSortSettings) {
    file("b.txt");
    file("a 10.txt");
    file("a 2.txt");
    file("photo.png");
    folder("Zeta");
    file("Zeta/inside.txt");
    shell::ApplicationViewController& hub = shell::applicationHub();
    // With 2 the folder comes after the files, and with 0, set further down, before them.
    hub.setSortFolders(2);
    hub.setSortBy(0);
    auto screen = show();
    EXPECT_EQ(names(*screen), (Strings{"a 2.txt", "a 10.txt", "b.txt", "Zeta"}));
    EXPECT_EQ(screen->title(), u"Documents");

    // Each setting re-lists at once.
    hub.setSortFolders(0);
    settle();
    EXPECT_EQ(names(*screen), (Strings{"Zeta", "a 2.txt", "a 10.txt", "b.txt"}));
    // Reverses the files of the previous listing, while the folder keeps its place in front.
    hub.setSortBy(1);
    settle();
    EXPECT_EQ(names(*screen), (Strings{"Zeta", "b.txt", "a 10.txt", "a 2.txt"}));

    // Rows name files without their extension unless extensions are shown.
    FolderViewCell* first = rowCell(*screen, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->folderCellViewContent().name(), u"b");
    EXPECT_EQ(first->accessibilityLabel, u"b, document");
    EXPECT_EQ(rowCell(*screen, 0)->accessibilityLabel, u"Zeta, folder");
    hub.setShowFileExtensions(true);
    settle();
    // The cell is fetched again, since the setting may have given the row another one.
    EXPECT_EQ(rowCell(*screen, 1)->folderCellViewContent().name(), u"b.txt");
}

// Starts from A, B, C, takes B away and adds D, so one merge has both a removal and an insertion.
// The table's own row count is checked next to the names, because the two must agree after an
// animated update.
TEST_F(FolderViewControllerTest, AnAnimatedListingChangesOnlyTheRowsThatChanged) {
    for (const char* name : {"A.txt", "B.txt", "C.txt"}) file(name);
    auto screen = show();
    file("D.txt");
    ASSERT_TRUE(platform::FileManager::shared().remove(documents("B.txt")));
    screen->syncViewWithDisk(true);
    settle();
    EXPECT_EQ(names(*screen), (Strings{"A.txt", "C.txt", "D.txt"}));
    EXPECT_EQ(screen->folderView().numberOfRows(0), 3);

    // An empty listing empties the screen; the folder stays open.
    for (const char* name : {"A.txt", "C.txt", "D.txt"}) ASSERT_TRUE(platform::FileManager::shared().remove(documents(name)));
    screen->syncViewWithDisk(true);
    settle();
    EXPECT_TRUE(screen->items().empty());
    EXPECT_EQ(shownFolder(), screen);
}

// Covers two kinds of missing folder. A subfolder gives way to its parent, but the top folder has
// no parent it may open, so it stays on screen, empties and reports the failure.
TEST_F(FolderViewControllerTest, AFolderThatIsGoneOpensItsParentButNeverAFolderAboveTheDocuments) {
    folder("Sub");
    auto sub = show("Sub");
    ASSERT_TRUE(platform::FileManager::shared().remove(documents("Sub")));
    sub->syncViewWithDisk(true);
    settle();
    auto top = shownFolder();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->path(), pathController->localRoot());
    // One screen is left: the parent takes the place of the vanished folder and is not stacked on
    // it.
    EXPECT_EQ(primary().itemViewControllers().size(), 1u);

    file("A.txt");
    top->syncViewWithDisk(false);
    settle();
    ASSERT_EQ(names(*top), Strings{"A.txt"});
    const std::string away = pathController->localRoot() + ".away";
    // Moves the whole document folder aside, so that listing it fails while the screen still shows
    // A.txt.
    ASSERT_TRUE(platform::FileManager::shared().move(pathController->localRoot(), away));
    top->syncViewWithDisk(false);
    settle();
    EXPECT_EQ(takeAlert(), u"The folder “Documents” can't be read.");
    // The second failure in a row must stay quiet, which the screen's reportedListingFailure_ is
    // there for.
    top->syncViewWithDisk(false);
    settle();
    EXPECT_EQ(takeAlert(), u"(no alert)") << "said once, not at every listing";
    EXPECT_EQ(shownFolder(), top);
    EXPECT_TRUE(top->items().empty());
    ASSERT_TRUE(platform::FileManager::shared().move(away, pathController->localRoot()));
}

TEST_F(FolderViewControllerTest, RowsShowSyncStatesAndSpinnersAndFollowTheirChanges) {
    for (const char* name : {"done.txt", "failed.txt", "loading.txt", "other.ft"}) file(name);
    folder("Box");
    auto screen = show();
    ASSERT_EQ(names(*screen), (Strings{"Box", "done.txt", "failed.txt", "loading.txt", "other.ft"}));
    // Writes the state to the entry's metadata, then queues the notification that tells the screen
    // which path changed. The later settle() delivers them, so all four states are set before the
    // rows are looked at.
    auto stateOf = [&](const char* name, syncing::PathState state) {
        pathController->shadowMetadataForLocalPath(documents(name), true)->setPathState(state);
        pathController->enqueuePathChangedNotification(documents(name), syncing::StateChangedPathsKey);
    };
    stateOf("done.txt", syncing::PathStateSynced);
    stateOf("failed.txt", syncing::PathStateError);
    stateOf("loading.txt", syncing::PathStateTemporaryPlaceholder);
    stateOf("other.ft", syncing::PathStatePermanentPlaceholder);
    pathController->setPathActivity(syncing::PathActivityDownloading, documents("loading.txt"));
    settle();

    shell::ApplicationViewController& hub = shell::applicationHub();
    // Builds the expected color as a light and dark pair, as the rows do, so the comparison holds
    // for both appearances.
    auto shade = [&](double f) { return shell::dm_colorWithColorLight(hub.inkColorByPercent(f), hub.darkInkColorByPercent(f)); };
    const platform::Color ink = shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor());
    // Rows are in listing order, Box first and other.ft last. A synced file has the full ink, a
    // failed one the highlight color, a file still to be downloaded half ink, and one that won't
    // be downloaded 15 percent.
    struct Row {
        int row;
        platform::Color color;
        const char* accessory;
    } rows[] = {{0, ink, "folder"},          {1, ink, "none"},        {2, hub.highlightColor(), "none"},
                {3, shade(0.5), "spinner"}, {4, shade(0.15), "none"}};
    // Names the accessory by its type. A spinner that stands still gets a name of its own, so a
    // row that shows one without animating it fails the test.
    auto accessoryOf = [](FolderViewCell* cell) -> std::string {
        platform::View* accessory = cell->accessoryView().get();
        if (!accessory) return "none";
        if (dynamic_cast<syncing::SyncSpinnerView*>(accessory))
            return static_cast<platform::ImageView*>(accessory)->isAnimating() ? "spinner" : "stopped spinner";
        return dynamic_cast<FolderViewCellDirectoryAccessoryView*>(accessory) ? "folder" : "other";
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        FolderViewCell* cell = rowCell(*screen, r.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->folderCellViewContent().color(), r.color);
        EXPECT_EQ(accessoryOf(cell), r.accessory);
    }
    // Spinners hide while the server refuses folder creations; folders keep their mark.
    shell::sharedStringFlags().BringSyncSpinnerView = "DoNotSyncSpinnerView";
    // Box had its folder mark and done.txt nothing before these activities, and both must look the
    // same afterwards.
    pathController->setPathActivity(syncing::PathActivityDownloading, documents("Box"));
    pathController->setPathActivity(syncing::PathActivityUploading, documents("done.txt"));
    settle();
    EXPECT_EQ(accessoryOf(rowCell(*screen, 0)), "folder");
    EXPECT_EQ(accessoryOf(rowCell(*screen, 1)), "none");
}

// A search lists matches from subfolders; a state change there reloads no
// row of this folder, not even one of the same name.
TEST_F(FolderViewControllerTest, ASearchListsMatchesFromSubfoldersAndTheirStatesDoNotTouchThisFoldersRows) {
    file("notes.txt", "plain");
    file("Sub/notes.txt", "plain");
    file("Sub/other.txt", "has the word Café in it");
    auto screen = show();
    // Sets the text as typing would, then sends the change with a delay of 0 so that the test need
    // not wait. "CAFE" has to find "Café", so case and accents don't count, and the match is in
    // the file's text, not in its name.
    screen->searchFieldViewController().updateSearchText(u"CAFE");
    screen->searchFieldViewController().notifiySearchFieldChangedAfterDelay(0);
    settle();
    ASSERT_EQ(screen->items().size(), 1u);
    EXPECT_EQ(screen->items()[0].path(), documents("Sub/other.txt"));

    screen->searchFieldViewController().updateSearchText(u"notes");
    screen->searchFieldViewController().notifiySearchFieldChangedAfterDelay(0);
    settle();
    ASSERT_EQ(screen->items().size(), 2u);
    // Both matches are called notes.txt, so the rows are found by full path and no order between
    // them is assumed.
    const int nestedRow = static_cast<int>(*screen->rowForItemAtPath(documents("Sub/notes.txt")));
    const int topRow = static_cast<int>(*screen->rowForItemAtPath(documents("notes.txt")));
    FolderViewCell* top = rowCell(*screen, topRow);
    FolderViewCell* nested = rowCell(*screen, nestedRow);
    // An error would turn a row of the shown folder to the highlight color. This entry lies in
    // Sub, so its notification must not be taken for the notes.txt of this folder.
    pathController->shadowMetadataForLocalPath(documents("Sub/notes.txt"), true)->setPathState(syncing::PathStateError);
    pathController->enqueuePathChangedNotification(documents("Sub/notes.txt"), syncing::StateChangedPathsKey);
    settle();
    // The same cell objects prove that neither row was reloaded; equal contents would not show
    // that.
    EXPECT_EQ(rowCell(*screen, topRow), top);
    EXPECT_EQ(rowCell(*screen, nestedRow), nested);
    EXPECT_NE(nested->folderCellViewContent().color(), shell::applicationHub().highlightColor());
}

TEST_F(FolderViewControllerTest, TapsOpenTheEntryOrExplainWhyNot) {
    for (const char* name : {"a broken.txt", "b loading.txt", "c photo.ft", "d plain.txt"}) file(name);
    auto screen = show();
    // The states are set after the listing, so a tap has to go by the state at that moment and not
    // by the one listed.
    pathController->shadowMetadataForLocalPath(documents("a broken.txt"), true)->setPathState(syncing::PathStateError);
    pathController->shadowMetadataForLocalPath(documents("b loading.txt"), true)
        ->setPathState(syncing::PathStateTemporaryPlaceholder);
    pathController->shadowMetadataForLocalPath(documents("c photo.ft"), true)
        ->setPathState(syncing::PathStatePermanentPlaceholder);
    // A sync error only warns and still opens the document, as there is a local copy. The two
    // placeholder states explain themselves and open nothing.
    struct Case {
        int row;
        std::u16string alert;
        bool opens;
    } cases[] = {
        {0, u"There was an error syncing “a broken.txt”. It may be out of date.", true},
        {1, u"“b loading.txt” is downloading from Dropbox and can't be opened until the download is complete.", false},
        {2, u"“c photo.ft” did not have a recognized file extension and won't be downloaded. You can add custom "
            u"extensions in the View preferences.",
         false},
        {3, u"(no alert)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        screen->folderView().tapRow({0, c.row});
        settle();
        // The alert is taken before the document is looked for, and the second settle() lets an
        // opening that follows it finish.
        EXPECT_EQ(takeAlert(), c.alert);
        settle();
        EXPECT_EQ(shownDocumentPath(),
                  c.opens ? screen->items()[static_cast<std::size_t>(c.row)].path() : std::string("(none)"));
        EXPECT_TRUE(screen->refreshSelection());
        // Goes back to the list, so that the next case starts with no document shown.
        if (c.opens) {
            primary().pop(false);
            settle();
        }
    }
}

// The remembered path alone must not make a tap do nothing; what counts is whether a pane really
// shows the document.
TEST_F(PadFolderViewControllerTest, TheOpenDocumentShownBesideTheFolderOpensNothingMoreAndOneOnlyRememberedOpens) {
    file("open.txt");
    auto screen = show();
    // Remembered as open, but not shown: a hub made anew after the system document browser.
    pathController->setOpenFilePath(documents("open.txt"));
    screen->folderView().tapRow({0, 0});
    settle();
    ASSERT_EQ(shownDocumentPath(), documents("open.txt"));

    // Shown beside the folder: the same screen stays.
    ShownDocument* shown = shownDocument();
    screen->folderView().tapRow({0, 0});
    settle();
    // Compares the screen objects, as a document opened anew would have the same path.
    EXPECT_EQ(shownDocument(), shown);
    EXPECT_EQ(pathController->openFilePath(), documents("open.txt"));
}

TEST_F(FolderViewControllerTest, SwipeToDeleteRemovesTheFileAndShowsAFailure) {
    file("keep.txt");
    file("gone.txt");
    auto screen = show();
    EXPECT_EQ(screen->titleForDeleteConfirmation(screen->folderView(), {0, 0}), u"Delete");
    // Row 0 is gone.txt, which sorts before keep.txt.
    screen->commitEditing(screen->folderView(), platform::EditingStyle::Delete, {0, 0});
    // Checked before settle(): the file is deleted within commitEditing, and only the new listing
    // comes later.
    EXPECT_FALSE(platform::FileManager::shared().stat(documents("gone.txt")).exists);
    settle();
    EXPECT_EQ(takeAlert(), u"(no alert)");
    EXPECT_EQ(names(*screen), Strings{"keep.txt"}) << "the removal's notification re-listed the folder";
    // The row's file already went another way: the failure is shown and the row stays.
    ASSERT_TRUE(platform::FileManager::shared().remove(documents("keep.txt")));
    // The file was removed directly, so the row is still there when its deletion fails. The
    // failure must not drop the row.
    screen->commitEditing(screen->folderView(), platform::EditingStyle::Delete, {0, 0});
    settle();
    EXPECT_NE(takeAlert(), u"(no alert)");
    EXPECT_EQ(names(*screen), Strings{"keep.txt"});
}

// The key needs two things: the list as first responder and a selected row. Each is first tried
// without the other, and in both cases the key must be reported as not handled.
TEST_F(FolderViewControllerTest, TheDeleteKeyOffersTheSelectedRowsDeletionAsItsSwipeDoes) {
    file("keep.txt");
    file("gone.txt");
    auto screen = show();
    FolderView& list = screen->folderView();
    platform::Application& app = platform::Application::shared();
    // Without the keys or a selection the key does nothing.
    list.selectRow(platform::IndexPath{0, 0}, false, platform::ScrollPosition::None);
    EXPECT_FALSE(app.handleKeyCommand(platform::key::Delete, 0));
    ASSERT_TRUE(list.becomeFirstResponder());
    list.deselectRow({0, 0}, false);
    EXPECT_FALSE(app.handleKeyCommand(platform::key::Delete, 0));

    // Delete shows the row's Delete button; Esc takes it away, and nothing is deleted.
    list.selectRow(platform::IndexPath{0, 0}, false, platform::ScrollPosition::None);
    // The first press deletes nothing; it only brings up the same button as a swipe.
    EXPECT_TRUE(app.handleKeyCommand(platform::key::Delete, 0));
    EXPECT_EQ(list.rowShowingDeleteConfirmation(), (platform::IndexPath{0, 0}));
    EXPECT_TRUE(list.cellForRow({0, 0})->isShowingDeleteConfirmation());
    EXPECT_TRUE(app.handleKeyCommand(platform::key::Escape, 0));
    EXPECT_FALSE(list.rowShowingDeleteConfirmation());
    settle();
    EXPECT_TRUE(platform::FileManager::shared().stat(documents("gone.txt")).exists);

    // Return, or Delete again, presses it.
    for (std::u16string confirm : {std::u16string(u"\r"), platform::key::Delete}) {
        // Each pass deletes the first row, so its name is read beforehand. Return removes
        // gone.txt, then Delete pressed twice removes keep.txt, which leaves the list empty.
        const std::string name = names(*screen).front();
        list.selectRow(platform::IndexPath{0, 0}, false, platform::ScrollPosition::None);
        EXPECT_TRUE(app.handleKeyCommand(platform::key::Delete, 0));
        EXPECT_TRUE(app.handleKeyCommand(confirm, 0));
        settle();
        EXPECT_FALSE(platform::FileManager::shared().stat(documents(name)).exists) << name;
        EXPECT_EQ(takeAlert(), u"(no alert)");
    }
    EXPECT_TRUE(names(*screen).empty());
}

TEST_F(FolderViewControllerTest, ARowsContextMenuDeletesItsEntryEvenAfterTheRowsMoved) {
    file("b.txt");
    file("c.txt");
    auto screen = show();
    FolderView& list = screen->folderView();
    // Gives the middle of a row in window coordinates, which is what requestContextMenu takes.
    auto clickOnRow = [&](int row) {
        const platform::Rect rect = list.rectForRow({0, row});
        return list.convert(platform::Point(rect.midX(), rect.midY()), window.get());
    };
    // Below the rows there is nothing to delete.
    EXPECT_FALSE(platform::requestContextMenu(*window, list.convert(platform::Point(20, 400), window.get())));
    ASSERT_TRUE(platform::requestContextMenu(*window, clickOnRow(1)));
    platform::EditMenu& menu = platform::EditMenu::shared();
    ASSERT_EQ(menu.entries().size(), 1u);
    EXPECT_EQ(menu.entries()[0].title, u"Delete");
    EXPECT_TRUE(list.isFirstResponder());
    // A file listed above meanwhile moves the row; the menu still deletes "c.txt".
    file("a.txt");
    // The menu was opened on row 1, then c.txt. Once a.txt is listed, row 1 is b.txt, so a menu
    // that remembered the row number would delete the wrong file.
    screen->syncViewWithDisk(true);
    settle();
    ASSERT_EQ(names(*screen), (Strings{"a.txt", "b.txt", "c.txt"}));
    ASSERT_TRUE(menu.tap(u"Delete"));
    settle();
    EXPECT_EQ(names(*screen), (Strings{"a.txt", "b.txt"}));

    // The Menu key offers the selected row's menu while the list has the keys.
    list.selectRow(platform::IndexPath{0, 0}, false, platform::ScrollPosition::None);
    // No point stands for the Menu key, so the selected row is used: row 0, a.txt.
    ASSERT_TRUE(platform::requestContextMenu(*window, std::nullopt));
    ASSERT_TRUE(menu.tap(u"Delete"));
    settle();
    EXPECT_EQ(names(*screen), Strings{"b.txt"});
}

TEST_F(FolderViewControllerTest, TheBarsCarryTheScreensCommands) {
    auto screen = show();
    std::vector<std::shared_ptr<platform::View>> items = screen->toolbarItems();
    // Four buttons and three flexible spaces; the spaces are the empty labels at 1, 3 and 5.
    ASSERT_EQ(items.size(), 7u);
    Strings labels;
    for (const auto& item : items) labels.push_back(platform::utf8(item->accessibilityLabel));
    EXPECT_EQ(labels, (Strings{"Settings", "", "Search", "", "New folder", "", "New document"}));
    // The new-item buttons ask the hub of the screen's window, which says so in its activity.
    for (auto [index, activity] : {std::pair{4u, ".newFolder"}, std::pair{6u, ".newFile"}}) {
        // Cleared before each press, so that the activity left by the first button can't pass for
        // the second one's.
        hub->userActivity.reset();
        static_cast<Button&>(*items[index]).sendActions(platform::ControlEvent::TouchUpInside);
        ASSERT_TRUE(hub->userActivity);
        EXPECT_TRUE(hub->userActivity->activityType.ends_with(activity));
    }
    // The search button is the one the search field controller keeps, although the bar's list is
    // made anew on each call.
    EXPECT_EQ(items[2], screen->searchFieldViewController().keptSearchButton());

    // At the top folder there is no folder to go back to, so Back returns the window to the
    // document browser.
    const std::shared_ptr<platform::UIButton>& back = primary().browserView()->titlebar()->rightButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibilityLabel, u"Back");
    back->sendActions(platform::ControlEvent::TouchUpInside);
    settle();
    EXPECT_EQ(window->rootViewController(), documentBrowser);
}

TEST_F(FolderViewControllerTest, TheTitleMenuRenamesAndSyncs) {
    auto screen = show();
    MenuView* menu = screen->pathViewPopupMenuView(*screen->pathViewController());
    ASSERT_NE(menu, nullptr);
    std::vector<std::u16string> texts;
    // The separator is an item too and takes a row: "Sync All Now" is row 3, not 2.
    for (const auto& item : menu->items()) texts.push_back(item->separator ? u"-" : item->text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Rename", u"Import From Cloud Storage", u"-", u"Sync All Now",
                                                  u"Sync This Folder"}));

    menu->show(*hub);
    settle();
    menu->didSelect(menu->menuItemsTableView(), {0, 3});
    // The test's item services note a window for each full sync asked for, so one entry means one
    // request.
    EXPECT_EQ(static_cast<TestItemServices*>(itemServices())->fullSyncWindows.size(), 1u);
    settle();
    EXPECT_FALSE(menu->isShowing());

    // Prepares the menu again for a second showing. The result is not kept, so the lines below
    // rely on the screen handing out the same menu object as before.
    screen->pathViewPopupMenuView(*screen->pathViewController());
    menu->show(*hub);
    settle();
    menu->didSelect(menu->menuItemsTableView(), {0, 0});
    settle();
    // Rename shows no alert; it puts the keys into the title, where the name is edited.
    EXPECT_TRUE(screen->pathViewController()->pathViewWrapper()->pathView().isFirstResponder());
}

}  // namespace
}  // namespace browser
