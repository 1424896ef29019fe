// The projects, tags, links and saved-search menus: their rows, what a
// choice sets, and the negated query of a long press.

#include <gtest/gtest.h>

#include "document/links_menu.hpp"
#include "document/testing/document_tools_test_support.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "shell/saved_searches.hpp"

namespace document {
namespace {

using testing::DocumentToolsTest;

// Two top-level projects, with Garden nested in Home, give the menus both indentation levels. The
// tags cover one number, one date, one two-part value and one tag without a value, so each kind of
// query and listing has a row to act on.
constexpr std::u16string_view kOutline = u"Home:\n"
                                         u"\tGarden:\n"
                                         u"\t\t- water the roses @priority(1)\n"
                                         u"\t- sweep @due(2024-05-17) @who(ann, bob)\n"
                                         u"Bread and Butter:\n"
                                         u"\t- knead @done\n";

class DocumentMenusTest : public DocumentToolsTest {
protected:
    // Runs over the same items in the same order as the menu's texts, heading included, so the
    // n-th level belongs to the n-th text.
    std::vector<std::int64_t> menuLevels() const {
        std::vector<std::int64_t> levels;
        for (const auto& item : menu().items()) levels.push_back(item->indentationLevel);
        return levels;
    }
    // The store object ends with this call; a search saved here shows up in the menu because the
    // standard defaults and the default cloud store behind it remain.
    void saveSearch(const std::u16string& query) {
        platform::CloudMirroredDefaults store(platform::UserDefaults::standard(),
                                              platform::CloudKeyValueStore::defaultStore());
        shell::addSavedSearch(store, query);
    }
};

TEST_F(DocumentMenusTest, ProjectsMenuListsEveryProjectIndentedAndChoosingOneFiltersToIt) {
    openText(kOutline);
    // The filter hides Home and Garden before the menu is built, so a menu made from the visible
    // rows would list just Bread and Butter.
    controller->setSectionSearchString(u"knead");
    settle();
    controller->parts().filterMenus.showProjects();
    // The whole tree's projects, whatever the filter.
    EXPECT_EQ(menuTexts(), (Texts{u"Go to Project...", u"Home", u"Garden", u"Bread and Butter"}));
    // The heading stands at 0 and a project at its depth in the tree plus one: Home 1, Garden
    // inside it 2, Bread and Butter 1 again.
    EXPECT_EQ(menuLevels(), (std::vector<std::int64_t>{0, 1, 2, 1}));
    choose(u"Garden");
    EXPECT_FALSE(menu().isShowing());
    // A nested project is named by its whole path, outermost first. The sweep row is in Home but
    // not in Garden, so it drops out, while Home stays visible as Garden's parent.
    EXPECT_EQ(controller->sectionSearchString(), u"project = \"Home\" and project = \"Garden\"");
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"water the roses @priority(1)"}));

    // The keyboard command leads to the same menu. The new choice replaces the Garden query
    // instead of narrowing it, and the project name holds the word "and", which must not be taken
    // for the query's operator.
    controller->outlineDelegate().showProjectsKS(nullptr);
    choose(u"Bread and Butter");
    EXPECT_EQ(rows(), (Texts{u"Bread and Butter", u"knead @done"}));
}

TEST_F(DocumentMenusTest, ADocumentWithoutProjectsOrTagsStillListsTheDefaultTags) {
    openText(u"just a note\n");
    controller->parts().filterMenus.showProjects();
    // With nothing to choose the menu has this single row and no heading above it.
    EXPECT_EQ(menuTexts(), (Texts{u"No Projects"}));
    menu().close();
    letMenuFade();
    controller->parts().filterMenus.showTags();
    // The five default tags appear in alphabetical order although the text has none. "No Values"
    // takes the place of the whole values part, so there is no separator and no second heading.
    EXPECT_EQ(menuTexts(),
              (Texts{u"Go to Tag...", u"@done", u"@high", u"@italic", u"@low", u"@underline", u"No Values"}));
}

// The first document a user sees teaches the tag syntax: its tags menu holds
// the examples it gives, and no sentence about tags makes a tag of a comma.
TEST_F(DocumentMenusTest, TheSampleDocumentListsTheTagsItGivesAsExamples) {
    openText(platform::u16(platform::fileContents(RELLUMO_SOURCE_DIR "/resources/Hello.txt")));
    controller->parts().filterMenus.showTags();
    // A tag written with a value appears twice, by name above the separator and with its value
    // below it, as @due and @priority do here.
    EXPECT_EQ(menuTexts(), (Texts{u"Go to Tag...", u"@done", u"@due", u"@high", u"@home", u"@italic", u"@low",
                                  u"@priority", u"@today", u"@underline", u"---", u"Go to Values...",
                                  u"@due(2026-12-24)", u"@priority(2)"}));
}

TEST_F(DocumentMenusTest, TagMenusListNamesThenValuesAndChoicesSetTheirQueries) {
    openText(kOutline);
    controller->parts().filterMenus.showTags();
    // The value of @who is split at its comma and the blank after the comma stays with the second
    // part. That is why "@who( bob)" comes before "@who(ann)": a blank sorts before a letter.
    EXPECT_EQ(menuTexts(), (Texts{u"Go to Tag...", u"@done", u"@due", u"@high", u"@italic", u"@low", u"@priority",
                                  u"@underline", u"@who", u"---", u"Go to Values...", u"@due(2024-05-17)",
                                  u"@priority(1)", u"@who( bob)", u"@who(ann)"}));
    choose(u"@priority(1)");
    // The operator depends on the tag chosen: this one is compared with "=", the date below is
    // looked for with "contains".
    EXPECT_EQ(controller->sectionSearchString(), u"@priority = 1");
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"water the roses @priority(1)"}));

    controller->outlineDelegate().showTagsKS(nullptr);
    choose(u"@due(2024-05-17)");
    EXPECT_EQ(controller->sectionSearchString(), u"@due contains 2024-05-17");
    controller->outlineDelegate().showTagsKS(nullptr);
    choose(u"@done");
    EXPECT_EQ(rows(), (Texts{u"Bread and Butter", u"knead @done"}));

    // The tag-with menu lists whole values.
    controller->parts().filterMenus.buildTagsAndValuesMenuView();
    const Texts texts = menuTexts();
    // The last four rows are the heading and its values. Here @who(ann, bob) is one row, where the
    // tags menu above made two of it.
    const Texts values(texts.end() - 4, texts.end());
    EXPECT_EQ(values, (Texts{u"Tag with Values...", u"@due(2024-05-17)", u"@priority(1)", u"@who(ann, bob)"}));
}

TEST_F(DocumentMenusTest, LongPressSetsTheOppositeQueryAfterTheCurrentOne) {
    openText(kOutline);
    controller->parts().filterMenus.showTags();
    longPressRow(u"@done");
    EXPECT_FALSE(menu().isShowing());
    // With no query set, the negation stands alone, without brackets or AND.
    EXPECT_EQ(controller->sectionSearchString(), u"not @done");

    controller->parts().filterMenus.showTags();
    longPressRow(u"@priority(1)");
    // The earlier query is kept in brackets and joined by AND, and the comparison gets brackets of
    // its own so that "not" covers all of it.
    EXPECT_EQ(controller->sectionSearchString(), u"(not @done) AND not (@priority = 1)");

    // Clearing the query keeps the two earlier exclusions out of the project's expected text.
    controller->setSectionSearchString(std::nullopt);
    controller->parts().filterMenus.showProjects();
    longPressRow(u"Bread and Butter");
    EXPECT_EQ(controller->sectionSearchString(), u"not project = \"Bread and Butter\"");
    EXPECT_EQ(rows(), (Texts{u"Home", u"Garden", u"water the roses @priority(1)",
                             u"sweep @due(2024-05-17) @who(ann, bob)"}));
}

TEST_F(DocumentMenusTest, SavedSearchesAreListedByNameAndChoosingOneAppliesItsQuery) {
    openText(kOutline);
    controller->outlineDelegate().userLongPressedKS(nullptr);
    EXPECT_EQ(menuTexts(), (Texts{u"Add using Search button"}));
    // The same command given while its menu is open closes it instead of building it again.
    controller->outlineDelegate().userLongPressedKS(nullptr);
    letMenuFade();
    EXPECT_FALSE(menu().isShowing());

    saveSearch(u"sweep");
    saveSearch(u"@Priority");
    controller->outlineDelegate().userLongPressedKS(nullptr);
    // The rows are in name order, not in the order of saving, and a name keeps its capitals.
    EXPECT_EQ(menuTexts(), (Texts{u"Saved Search...", u"@Priority", u"sweep"}));
    choose(u"sweep");
    EXPECT_EQ(rows(), (Texts{u"Home", u"sweep @due(2024-05-17) @who(ann, bob)"}));

    controller->outlineDelegate().userLongPressedKS(nullptr);
    longPressRow(u"sweep");
    EXPECT_EQ(controller->sectionSearchString(), u"sweep AND not project = sweep");
}

TEST_F(DocumentMenusTest, AKeyboardMenuCommandClosesWhateverMenuIsOpen) {
    openText(kOutline);
    controller->outlineDelegate().showProjectsKS(nullptr);
    letMenuFade();
    // The command for a different menu still only closes the open one; the tags menu does not take
    // its place.
    controller->outlineDelegate().showTagsKS(nullptr);
    letMenuFade();
    EXPECT_FALSE(menu().isShowing());
}

TEST_F(DocumentMenusTest, LinksComeFromItemsNotDoneWebAndMailFirstThenPhones) {
    openText(u"- see example.com and mail ann@example.org\n"
             u"- call 555-123-4567 or 555 123 4567\n"
             u"- again https://example.com/a\n"
             u"- https://example.com/a twice\n"
             u"- old https://done.example.com @done\n");
    EXPECT_EQ(linksInTree(*controller->tree()),
              (Texts{u"http://example.com", u"mailto:ann@example.org", u"https://example.com/a",
                     u"https://example.com/a", u"tel:555-123-4567"}));

    controller->outlineDelegate().showLinksKS(nullptr);
    EXPECT_EQ(menuTexts().front(), u"Link...");
    choose(u"tel:555-123-4567");
    EXPECT_FALSE(menu().isShowing());
    // This has to stop the test, since taking the last element of an empty list is undefined.
    ASSERT_FALSE(platform::Application::shared().openedURLs().empty());
    EXPECT_EQ(platform::Application::shared().openedURLs().back().absoluteString, "tel:555-123-4567");

    // A long press on the tag button titles a longer list "Links...".
    touches.longPress(toolbarItemCentre(2), 0.6);
    letMenuFade();
    EXPECT_EQ(menuTexts().front(), u"Links...");
}

TEST_F(DocumentMenusTest, ALongPressOnALinkOffersWhatCanBeDoneWithIt) {
    openText(u"- call 555-123-4567\n");
    controller->outlineDelegate().showLinksKS(nullptr);
    longPressRow(u"tel:555-123-4567");
    auto* sheet = dynamic_cast<platform::AlertController*>(hub->presentedViewController());
    ASSERT_TRUE(sheet);
    // The sheet shows the number without the "tel:" that the menu row carries, and Copy puts the
    // same bare number on the pasteboard.
    EXPECT_EQ(sheet->alertTitle(), u"555-123-4567");
    Texts buttons;
    for (const platform::AlertAction& action : sheet->actions()) buttons.push_back(action.title);
    EXPECT_EQ(buttons, (Texts{u"Call", u"Message", u"Copy", u"Share...", u"Cancel"}));
    // Actions count from 0 in the order just checked: Call 0, Message 1, Copy 2. A button put in
    // before Copy shifts this index.
    sheet->chooseAction(2);
    finishAnimations();
    EXPECT_EQ(platform::Pasteboard::general().string(), u"555-123-4567");
}

}  // namespace
}  // namespace document
