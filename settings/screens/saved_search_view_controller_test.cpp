/*
 * Drives the screen as a user would, inside a navigation sheet, with typed text, bar buttons and
 * swipe deletion, and compares the rows with the list in the cloud store. Changes from another
 * window are played by writing to the store behind the screen's back. Many checks depend on when
 * the table is laid out: an edit is stored at once, but the list is sorted only when the rows are
 * counted again, so the order of stored() and shownNames() in a test matters.
 */
#include "settings/screens/saved_search_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/ui_button.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/screens/to_do_cell.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/saved_searches.hpp"

namespace settings {
namespace {

using platform::Array;
using platform::Dict;
using platform::Value;

// The keys are spelled out instead of taken from the shell constants, so a renamed key, which
// would orphan lists already stored, makes these tests fail.
Value entry(std::u16string name, std::u16string query) {
    return Dict{{"nameText", Value(std::move(name))}, {"searchText", Value(std::move(query))}};
}

class SavedSearchViewControllerTest : public IFScreenFixture {
protected:
    platform::CloudKeyValueStore& cloud() { return platform::CloudKeyValueStore::defaultStore(); }
    void storeList(Array list) { cloud().set(shell::StoredFilterKeyXYZ, Value(std::move(list))); }
    // A missing list and a value that is no array both read as empty here.
    Array stored() {
        auto value = cloud().object(shell::StoredFilterKeyXYZ);
        return value && value->asArray() ? *value->asArray() : Array{};
    }
    // What another window's search field does meanwhile.
    void addFromSearchField(const std::u16string& query) {
        platform::CloudMirroredDefaults store(platform::UserDefaults::standard(), cloud());
        shell::addSavedSearch(store, query);
    }

    // Pushed over a first screen of a sheet presented over the window's root.
    void showList() {
        sheet = std::make_shared<platform::NavigationController>(std::make_shared<platform::UIViewController>());
        sheet->modalPresentationStyle = platform::PresentationStyle::FormSheet;
        ASSERT_TRUE(root->present(sheet, false));
        settle();
        sheet->push(screen, true);
        finishTransitions();
    }
    // Laying out first carries out a pending reload, so the cell returned belongs to the current
    // list.
    ToDoCell& rowAt(int row) {
        screen->tableView().layoutIfNeeded();
        auto* cell = dynamic_cast<ToDoCell*>(screen->tableView().cellForRow({0, row}));
        EXPECT_NE(cell, nullptr) << row;
        return *cell;
    }
    // Also checks that each name field carries its own row number, which edits rely on and which a
    // deletion has to renumber.
    std::vector<std::u16string> shownNames() {
        screen->tableView().layoutIfNeeded();
        std::vector<std::u16string> names;
        for (int row = 0; row < screen->tableView().numberOfRows(0); ++row) {
            ToDoCell& cell = rowAt(row);
            EXPECT_EQ(cell.toDoTextField().indexPath.row, row);
            names.push_back(cell.toDoTextField().text());
        }
        return names;
    }
    std::u16string rightButtonTitle() { return sheet->navigationBar().rightItem()->title; }
    // Swiping just uncovers the confirmation button; pressing it is what leads to commitEditing.
    void deleteRow(int row) {
        screen->tableView().layoutIfNeeded();
        screen->tableView().swipeToDelete({0, row});
        auto* button = dynamic_cast<platform::UIButton*>(rowAt(row).deleteConfirmationView());
        ASSERT_NE(button, nullptr);
        button->sendActions(platform::ControlEvent::TouchUpInside);
        settle();
    }

    std::shared_ptr<SavedSearchViewController> screen = std::make_shared<SavedSearchViewController>();
};

TEST_F(SavedSearchViewControllerTest, TheListIsShownAndStoredSortedByNameIgnoringCase) {
    storeList({entry(u"beta", u"@b"), entry(u"Alpha", u"@a"), entry(u"gamma", u"@g")});
    showList();
    EXPECT_EQ(sheet->navigationBar().title(), u"Saved Search");
    EXPECT_TRUE(hasCloseButton(*screen));
    EXPECT_EQ(shownNames(), (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    EXPECT_EQ(rowAt(1).toDoTextField1().text(), u"@b");
    EXPECT_EQ(rowAt(1).toDoTextField().tag(), ToDoCell::kNameTag);
    EXPECT_EQ(rowAt(1).toDoTextField1().tag(), ToDoCell::kQueryTag);
    // Nothing was edited: showing the list is enough to store it in sorted order.
    EXPECT_EQ(stored(), (Array{entry(u"Alpha", u"@a"), entry(u"beta", u"@b"), entry(u"gamma", u"@g")}));
    // Mirrored into the local defaults too.
    EXPECT_EQ(platform::UserDefaults::standard().array(shell::StoredFilterKeyXYZ), stored());
}

TEST_F(SavedSearchViewControllerTest, AnEmptyListShowsTheFirstSearchAddedFromADocument) {
    showList();
    EXPECT_TRUE(shownNames().empty());
    addFromSearchField(u"@today");
    // The screen is not told about additions elsewhere, so the new entry appears after a reload.
    screen->tableView().reloadData();
    EXPECT_EQ(shownNames(), (std::vector<std::u16string>{u"@today"}));
    EXPECT_EQ(rowAt(0).toDoTextField1().text(), u"@today");
}

TEST_F(SavedSearchViewControllerTest, ReturnStoresTheEditedNameKeepsOtherKeysAndTheRowMovesOnReload) {
    Dict beta = *entry(u"beta", u"@b").asDict();
    // A key the screen does not know, which has to survive the edit.
    beta["colour"] = Value(u"red");
    storeList({Value(beta), entry(u"Alpha", u"@a"), entry(u"gamma", u"@g")});
    showList();
    ToDoCell::Field& name = rowAt(1).toDoTextField();
    ASSERT_TRUE(name.becomeFirstResponder());
    EXPECT_EQ(rightButtonTitle(), u"Done");
    // Replaces the text, types one more letter to make "zeta", and then sends a line break, which
    // acts as Return.
    name.setText(u"zet");
    name.insertText(u"a");
    name.insertText(u"\n");
    EXPECT_FALSE(name.isFirstResponder());
    EXPECT_TRUE(hasCloseButton(*screen));

    Dict zeta = beta;
    zeta["nameText"] = Value(u"zeta");
    // The table has not been laid out since the edit, so zeta still stands in beta's old place.
    // The call to shownNames below triggers the count that sorts it behind gamma, as the last
    // check sees.
    EXPECT_EQ(stored(), (Array{entry(u"Alpha", u"@a"), Value(zeta), entry(u"gamma", u"@g")}));
    EXPECT_EQ(shownNames(), (std::vector<std::u16string>{u"Alpha", u"gamma", u"zeta"}));
    EXPECT_EQ(stored(), (Array{entry(u"Alpha", u"@a"), entry(u"gamma", u"@g"), Value(zeta)}));
}

TEST_F(SavedSearchViewControllerTest, ReturnStoresAnUnchangedTextAndDoneStoresTheFieldBeingEdited) {
    storeList({Dict{{"nameText", Value(u"a")}}, entry(u"b", u"@b")});
    showList();
    ToDoCell::Field& query = rowAt(0).toDoTextField1();
    ASSERT_TRUE(query.becomeFirstResponder());
    query.insertText(u"\n");
    // The first entry had no query. Return without typing still writes the field, so the entry
    // gains an empty one.
    EXPECT_EQ(stored()[0], entry(u"a", u""));

    ToDoCell::Field& other = rowAt(1).toDoTextField1();
    ASSERT_TRUE(other.becomeFirstResponder());
    other.insertText(u" @due");
    // The right button is Done while the field is edited. It makes the field end, which stores "@b
    // @due".
    sheet->navigationBar().rightItem()->trigger();
    EXPECT_FALSE(other.isFirstResponder());
    EXPECT_EQ(stored()[1], entry(u"b", u"@b @due"));
    EXPECT_TRUE(hasCloseButton(*screen));
}

TEST_F(SavedSearchViewControllerTest, DeletingRemovesExactlyTheRowsEntryAmongEqualOnes) {
    // All four entries look alike on screen. Two differ by a hidden id and the last two are fully
    // equal, so the right one can be told by its row alone.
    Dict first = *entry(u"x", u"@x").asDict(), second = first;
    first["id"] = Value(1);
    second["id"] = Value(2);
    storeList({Value(first), Value(second), entry(u"x", u"@x"), entry(u"x", u"@x")});
    showList();
    // Row 1 is the entry with id 2. The list has not changed since it was shown, so the row is
    // taken out alone and the cells below are renumbered instead of filled again.
    deleteRow(1);
    EXPECT_EQ(stored(), (Array{Value(first), entry(u"x", u"@x"), entry(u"x", u"@x")}));
    EXPECT_EQ(shownNames().size(), 3u);

    // The row that moved up edits its own entry, not the one below it.
    ToDoCell::Field& query = rowAt(1).toDoTextField1();
    ASSERT_TRUE(query.becomeFirstResponder());
    query.insertText(u"1");
    query.insertText(u"\n");
    EXPECT_EQ(stored(), (Array{Value(first), entry(u"x", u"@x1"), entry(u"x", u"@x")}));

    deleteRow(2);
    EXPECT_EQ(stored(), (Array{Value(first), entry(u"x", u"@x1")}));
    EXPECT_EQ(shownNames().size(), 2u);
}

TEST_F(SavedSearchViewControllerTest, EditsAndDeletionsFindTheirEntryAfterAnotherWindowChangedTheList) {
    storeList({entry(u"b", u"@b"), entry(u"C", u"@c")});
    showList();
    ASSERT_EQ(shownNames(), (std::vector<std::u16string>{u"b", u"C"}));

    // Sorted by code unit there: "B" and "C" now stand before "b".
    addFromSearchField(u"B");
    // The store now holds B, C, b, while row 0 still shows b. The edit finds b at index 2 and
    // writes "bee" there, not over B.
    ToDoCell::Field& name = rowAt(0).toDoTextField();
    ASSERT_TRUE(name.becomeFirstResponder());
    name.setText(u"bee");
    name.insertText(u"\n");
    EXPECT_EQ(stored(), (Array{entry(u"B", u"B"), entry(u"C", u"@c"), entry(u"bee", u"@b")}));
    EXPECT_EQ(shownNames(), (std::vector<std::u16string>{u"B", u"bee", u"C"}));

    // Removed elsewhere: the deletion takes nothing else with it.
    storeList({entry(u"B", u"B"), entry(u"C", u"@c")});
    // Row 1 shows bee, which is no longer stored. At that index the store has C, which must stay.
    deleteRow(1);
    EXPECT_EQ(stored(), (Array{entry(u"B", u"B"), entry(u"C", u"@c")}));
    EXPECT_EQ(shownNames(), (std::vector<std::u16string>{u"B", u"C"}));

    // Added elsewhere before a deletion: the added entry stays.
    addFromSearchField(u"A");
    // The store holds A, B, C and the rows still show B, C. Row 1 therefore means C, found at
    // index 2, although B now stands at index 1.
    deleteRow(1);
    EXPECT_EQ(stored(), (Array{entry(u"A", u"A"), entry(u"B", u"B")}));
    EXPECT_EQ(shownNames(), (std::vector<std::u16string>{u"A", u"B"}));
}

TEST_F(SavedSearchViewControllerTest, CloseDismissesTheWholeSheet) {
    storeList({entry(u"a", u"@a")});
    showList();
    // With no field being edited, the right button is the close button. Pressing it from the
    // pushed list must remove the sheet from the root, not merely go back one screen.
    sheet->navigationBar().rightItem()->trigger();
    finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(stored(), (Array{entry(u"a", u"@a")}));
}

}  // namespace
}  // namespace settings
