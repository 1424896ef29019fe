// The document's tool bar and search filter: the items, the query's life
// cycle from menus and the search field, saving a query on Return, and the
// tool-bar buttons held down or long-pressed.

#include <gtest/gtest.h>

#include "browser/button.hpp"
#include "browser/search_field_view_controller.hpp"
#include "browser/search_view.hpp"
#include "browser/toolbar.hpp"
#include "document/document_defaults.hpp"
#include "document/saved_search_menu.hpp"
#include "document/testing/document_tools_test_support.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/label.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/saved_searches.hpp"

namespace document {
namespace {

using testing::DocumentToolsTest;

constexpr std::u16string_view kOutline = u"Home:\n"
                                         u"\tGarden:\n"
                                         u"\t\t- water the roses @today\n"
                                         u"\t\t- mow\n"
                                         u"\t- sweep\n"
                                         u"Work:\n"
                                         u"\t- report @today\n";

class DocumentSearchTest : public DocumentToolsTest {
protected:
    browser::FakeSearchViewController& search() const {
        return static_cast<browser::FakeSearchViewController&>(*controller->searchViewController());
    }
    void typeInSearchField(std::u16string text) {
        search().field->setText(std::move(text));
        controller->searchViewTextDidChange(search());
        settle();
    }
    bool showsNoResults() const {
        for (const auto& view : outline->subviews())
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->text() == u"No Results")
                return true;
        return false;
    }
    const outline_view::RowData* firstRecord() const { return outline->rowDatas().empty() ? nullptr : outline->rowDatas()[0].get(); }
    Texts savedNames() const {
        Texts names;
        for (const platform::Value& entry : storedSavedSearches()) names.push_back(*entry.find(shell::SavedSearchNameKey)->asString());
        return names;
    }

    const Texts all{u"Home", u"Garden", u"water the roses @today", u"mow", u"sweep", u"Work", u"report @today"};
};

TEST_F(DocumentSearchTest, TheToolBarHasFourButtonsBetweenFlexibleSpaces) {
    openText(kOutline);
    const auto items = controller->toolbarItems();
    ASSERT_EQ(items.size(), 7u);
    const char16_t* labels[] = {u"Projects", nullptr, u"At", nullptr, u"Search", nullptr, u"Actions"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto button = std::dynamic_pointer_cast<browser::Button>(items[i]);
        EXPECT_EQ(button != nullptr, labels[i] != nullptr) << i;
        if (button) {
            EXPECT_EQ(button->accessibilityLabel, labels[i]) << i;
        }
    }
    // Long presses: the links menu on the tag button, the saved searches on the actions button.
    EXPECT_EQ(items[2]->gestureRecognizers().size(), 1u);
    EXPECT_EQ(items[6]->gestureRecognizers().size(), 1u);
    // Made anew at every call.
    EXPECT_NE(controller->toolbarItems()[0], items[0]);

    platform::UserDefaults::standard().set(shell::LinksDetectorKey, false);
    EXPECT_TRUE(controller->toolbarItems()[2]->gestureRecognizers().empty());
}

TEST_F(DocumentSearchTest, AQueryShowsItsMatchesWithTheirAncestorsOnly) {
    openText(kOutline);
    controller->setSectionSearchString(u"roses");
    settle();
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"water the roses @today"}));
    EXPECT_EQ(outline->rowDatas().size(), 3u);
    // A query from elsewhere shows in the search field.
    EXPECT_EQ(search().field->text(), u"roses");

    // The same query again reloads nothing.
    const outline_view::RowData* record = firstRecord();
    controller->setSectionSearchString(u"roses");
    settle();
    EXPECT_EQ(firstRecord(), record);

    controller->setSectionSearchString(u"@today");
    settle();
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"water the roses @today", u"Work", u"report @today"}));
}

TEST_F(DocumentSearchTest, NilAndEmptyQueriesShowEverythingAndOnlyEmptyClearsTheField) {
    openText(kOutline);
    controller->setSectionSearchString(u"mow");
    settle();
    controller->setSectionSearchString(std::nullopt);
    settle();
    EXPECT_EQ(rows(), all);
    EXPECT_EQ(search().field->text(), u"mow");

    controller->setSectionSearchString(u"mow");
    controller->setSectionSearchString(u"");
    settle();
    EXPECT_EQ(rows(), all);
    EXPECT_EQ(search().field->text(), u"");
}

TEST_F(DocumentSearchTest, NoMatchesShowsNoResultsUntilAQueryMatches) {
    openText(kOutline);
    controller->setSectionSearchString(u"@nothing");
    settle();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(showsNoResults());
    controller->setSectionSearchString(u"sweep");
    settle();
    EXPECT_EQ(rows(), (Texts{u"Home", u"sweep"}));
    EXPECT_FALSE(showsNoResults());
    // A query the language cannot read shows everything, without the message.
    controller->setSectionSearchString(u")");
    settle();
    EXPECT_EQ(rows(), all);
    EXPECT_FALSE(showsNoResults());
}

TEST_F(DocumentSearchTest, TypingFiltersLiveOrWaitsForReturn) {
    openText(kOutline);
    typeInSearchField(u"report");
    EXPECT_EQ(rows(), (Texts{u"Work", u"report @today"}));

    platform::UserDefaults::standard().set(LiveSearchEnabledKey, false);
    typeInSearchField(u"mow");
    EXPECT_EQ(rows(), (Texts{u"Work", u"report @today"}));
    controller->searchViewShouldReturn(*search().field);
    settle();
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"mow"}));
    // Clearing the field applies at once.
    typeInSearchField(u"");
    EXPECT_EQ(rows(), all);
}

// A search a URL or an alarm hands over filters at once also without live search, and is no
// query the user asked to keep.
TEST_F(DocumentSearchTest, AHandedOverSearchFiltersWithoutLiveSearch) {
    openText(kOutline);
    platform::UserDefaults::standard().set(LiveSearchEnabledKey, false);
    search().field->setText(u"mow");
    controller->searchViewTextHandedOver(search());
    settle();
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"mow"}));
    EXPECT_TRUE(savedNames().empty());
}

TEST_F(DocumentSearchTest, ReturnSavesTheQueryButNeverAnEmptyOne) {
    openText(kOutline);
    typeInSearchField(u"");
    controller->searchViewShouldReturn(*search().field);
    search().field->setText(u"   ");
    controller->searchViewShouldReturn(*search().field);
    EXPECT_TRUE(savedNames().empty());

    typeInSearchField(u"@today");
    controller->searchViewShouldReturn(*search().field);
    EXPECT_EQ(savedNames(), (Texts{u"@today"}));

    platform::UserDefaults::standard().set(shell::SaveQueryUsingSearchButton, false);
    typeInSearchField(u"mow");
    controller->searchViewShouldReturn(*search().field);
    EXPECT_EQ(savedNames(), (Texts{u"@today"}));
}

TEST_F(DocumentSearchTest, AFilterChangeCommitsTheEditedRowFirst) {
    openText(kOutline);
    beginTyping(*controller, 4);
    type(u" twice");
    controller->setSectionSearchString(u"twice");
    settle();
    EXPECT_EQ(outline->editedRow(), outline_view::kRowNotFound);
    EXPECT_EQ(rows(), (Texts{u"Home", u"sweep twice"}));
}

TEST_F(DocumentSearchTest, ReleasingAHeldButtonAfterPickingRowsOpensNoMenu) {
    openText(kOutline);
    const platform::Point button = toolbarItemCentre(0);
    touches.down(1, button);
    settle();
    for (std::uint64_t row : {1u, 4u}) {
        const platform::Rect rect = outline->rectForRow(row);
        controller->touchAtPoint(*outline, {rect.midX(), rect.midY()});
    }
    touches.up(1, button);
    letMenuFade();
    EXPECT_EQ(selected(), (Texts{u"Garden", u"sweep"}));
    EXPECT_FALSE(menu().isShowing());

    touches.tap(button);
    letMenuFade();
    ASSERT_TRUE(menu().isShowing());
    EXPECT_EQ(menuTexts().front(), u"Go to Project...");
}

TEST_F(DocumentSearchTest, LongPressOnActionsOpensOnlyTheSavedSearches) {
    openText(kOutline);
    touches.longPress(toolbarItemCentre(6), 0.6);
    letMenuFade();
    ASSERT_TRUE(menu().isShowing());
    EXPECT_EQ(menuTexts(), (Texts{u"Add using Search button"}));
    EXPECT_FALSE(controller->parts().shiftKey.isDown());
}

TEST_F(DocumentSearchTest, WithoutLinkDetectionALongPressOnTheTagButtonIsATap) {
    platform::UserDefaults::standard().set(shell::LinksDetectorKey, false);
    openText(kOutline);
    touches.longPress(toolbarItemCentre(2), 0.6);
    letMenuFade();
    ASSERT_TRUE(menu().isShowing());
    EXPECT_EQ(menuTexts().front(), u"Go to Tag...");
}

TEST_F(DocumentSearchTest, TypingInTheSearchFieldFiltersOnceAfterTheLastKeystrokesDelay) {
    writeText("Long.txt", kOutline);
    auto field = std::make_shared<browser::SearchFieldViewController>();
    controller = std::make_shared<TaskViewController>(file("Long.txt"), std::make_shared<browser::FakePathViewController>(),
                                                      field);
    controller->setParentViewController(stack);
    container->setViewController(controller, false, false, true);
    advanceBy(0.2);
    settle();
    outline = controller->taskView();

    field->beginSearch();
    settle();
    for (const char16_t* key : {u"r", u"o", u"s"}) {
        field->searchField()->insertText(key);
        advanceBy(0.2);
        // No filter pass while the user types.
        EXPECT_EQ(rows(), all);
    }
    advanceBy(browser::SearchFieldViewController::kTypingDelay);
    settle();
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"water the roses @today"}));
    EXPECT_EQ(controller->sectionSearchString(), u"ros");
}

}  // namespace
}  // namespace document
