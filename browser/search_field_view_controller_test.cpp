#include "browser/search_field_view_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/button.hpp"
#include "browser/searchbar.hpp"
#include "browser/testing/folder_test_support.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/graphics/image.hpp"
#include "platform/services/ui/snippets/snippet_expansion_client.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/standard_actions.hpp"
#include "shell/application_hub.hpp"

namespace browser {
namespace {

// A folder screen that counts how often it is told to filter.
class CountingFolder : public FolderViewController {
public:
    using FolderViewController::FolderViewController;
    void searchViewTextDidChange(SearchViewController& controller) override {
        texts.push_back(controller.searchView()->text());
        FolderViewController::searchViewTextDidChange(controller);
    }
    std::vector<std::u16string> texts;
};

class SearchFieldViewControllerTest : public FolderScreenTest {
protected:
    SearchFieldViewControllerTest() {
        file("apple.txt");
        file("banana.txt");
        screen = std::make_shared<CountingFolder>(pathController->localRoot());
        primary().push(screen, false);
        settle();
    }
    SearchFieldViewController& search() { return screen->searchFieldViewController(); }
    SearchView& field() { return *search().searchField(); }
    Searchbar& bar() { return *primary().browserView()->searchbar(); }

    std::shared_ptr<CountingFolder> screen;
};

TEST_F(SearchFieldViewControllerTest, QuickTypingFiltersOnceHalfASecondAfterTheLastKeystroke) {
    search().beginSearch();
    EXPECT_FALSE(bar().hidden());
    EXPECT_TRUE(field().isFirstResponder());
    for (const char16_t* key : {u"b", u"a", u"n"}) {
        field().insertText(key);
        advanceBy(0.2);
    }
    EXPECT_TRUE(screen->texts.empty());
    advanceBy(0.29);
    EXPECT_TRUE(screen->texts.empty());
    advanceBy(0.02);
    settle();
    EXPECT_EQ(screen->texts, std::vector<std::u16string>{u"ban"});
    EXPECT_EQ(names(*screen), std::vector<std::string>{"banana.txt"});

    // Return filters at once and ends the editing; the bar stays for the text.
    field().insertText(u"a");
    field().handleKey(u"\r");
    EXPECT_EQ(screen->texts.back(), u"bana");
    EXPECT_FALSE(field().isFirstResponder());
    EXPECT_FALSE(bar().hidden());
    advanceBy(1);
    EXPECT_EQ(screen->texts.size(), 2u) << "the pending wait was dropped";
}

TEST_F(SearchFieldViewControllerTest, CommandEEndsTheSearchAndFiltersOnceWithNoText) {
    search().beginSearch();
    field().insertText(u"apple");
    advanceBy(1);
    settle();
    ASSERT_EQ(names(*screen), std::vector<std::string>{"apple.txt"});
    const std::size_t before = screen->texts.size();
    EXPECT_TRUE(platform::Application::shared().handleKeyCommand(u"e", platform::modifier::Command));
    EXPECT_EQ(field().text(), u"");
    EXPECT_TRUE(bar().hidden());
    EXPECT_FALSE(field().isFirstResponder());
    settle();
    EXPECT_EQ(screen->texts.size(), before + 1);
    EXPECT_EQ(screen->texts.back(), u"");
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"apple.txt", "banana.txt"}));
}

TEST_F(SearchFieldViewControllerTest, LeavingAnEmptyFieldHidesTheBarAndTheButtonShowsWhetherASearchIsOn) {
    // The active glass is filled: its middle is inked.
    auto showsActive = [](const Button& button) {
        std::optional<platform::Image> image = button.image(platform::control_state::Normal);
        return image && image->pixel(image->pixelSize().width * 10 / 24, image->pixelSize().height * 10 / 24).alpha > 0.5;
    };
    search().beginSearch();
    std::shared_ptr<Button> button = search().beginSearchButton();
    EXPECT_FALSE(showsActive(*button));
    field().resignFirstResponder();
    EXPECT_TRUE(bar().hidden());

    search().updateSearchText(u"ban");
    EXPECT_FALSE(bar().hidden());
    EXPECT_TRUE(showsActive(*button));
    EXPECT_TRUE(showsActive(*search().beginSearchButton())) << "a new button starts active too";
    ASSERT_TRUE(field().becomeFirstResponder());
    field().resignFirstResponder();
    EXPECT_FALSE(bar().hidden()) << "a field left with text keeps its bar";
}

// The desktop's editing keys and its text menu act in the field, never on the item behind it.
TEST_F(SearchFieldViewControllerTest, TheFieldTakesTheEditActionsAndItsOwnCommandsWhileEdited) {
    search().beginSearch();
    EXPECT_TRUE(field().canPerformAction(SearchView::kEndSearch, nullptr));
    EXPECT_TRUE(field().canPerformAction(SearchView::kAddSearchToSavedSearch, nullptr));
    field().insertText(u"@done");
    EXPECT_TRUE(field().handleEditKey(platform::EditKey::SelectAll));
    field().insertText(u"not @done");
    EXPECT_EQ(field().text(), u"not @done");
    EXPECT_TRUE(field().handleEditKey(platform::EditKey::SelectAll));
    EXPECT_TRUE(field().handleEditKey(platform::EditKey::Copy));
    EXPECT_EQ(platform::Pasteboard::general().string(), u"not @done");
    EXPECT_TRUE(field().handleEditKey(platform::EditKey::Cut));
    EXPECT_EQ(field().text(), u"");
    EXPECT_TRUE(field().handleEditKey(platform::EditKey::Paste));
    EXPECT_EQ(field().text(), u"not @done");

    // A right click shows the text's menu at the caret.
    platform::EditMenu& menu = platform::EditMenu::shared();
    ASSERT_TRUE(platform::requestContextMenu(*window, std::nullopt));
    EXPECT_EQ(menu.targetView(), &field());
    std::vector<std::u16string> entries;
    for (const platform::EditMenu::Entry& entry : menu.entries()) entries.push_back(entry.title);
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"Paste", u"Select", u"Select All", u"Undo"}));
    EXPECT_TRUE(menu.tap(u"Undo"));
    EXPECT_EQ(field().text(), u"") << "the paste undone";

    field().resignFirstResponder();
    EXPECT_FALSE(field().canPerformAction(SearchView::kEndSearch, nullptr));
    EXPECT_FALSE(field().canPerformAction(platform::action::Paste, nullptr));
}

TEST_F(SearchFieldViewControllerTest, EscapeEndsTheSearchAsCommandEDoes) {
    search().beginSearch();
    field().insertText(u"apple");
    advanceBy(1);
    settle();
    ASSERT_EQ(names(*screen), std::vector<std::string>{"apple.txt"});
    EXPECT_TRUE(platform::Application::shared().handleEscape());
    EXPECT_EQ(field().text(), u"");
    EXPECT_TRUE(bar().hidden());
    EXPECT_FALSE(field().isFirstResponder());
    EXPECT_TRUE(screen->view()->isFirstResponder()) << "the list has the keys";
    settle();
    EXPECT_EQ(screen->texts.back(), u"");
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"apple.txt", "banana.txt"}));
}

// With snippet expansion on, the client stands in front of the controller and
// passes everything on: typing still filters. Turned off, the field is the
// controller's alone again.
TEST_F(SearchFieldViewControllerTest, TheSnippetClientComesAndGoesWithTheSettingAndPassesTypingOn) {
    shell::applicationHub().setTextExpanderEnabled(true);
    auto* client = dynamic_cast<platform::SnippetExpansionClient*>(field().delegate);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client, search().textExpander());
    EXPECT_EQ(client->nextDelegate, static_cast<platform::TextInputDelegate*>(&search()));
    EXPECT_FALSE(platform::SnippetExpansionClient::isSnippetAppInstalled());
    EXPECT_FALSE(client->getSnippets());

    search().beginSearch();
    field().insertText(u"ban");
    advanceBy(SearchFieldViewController::kTypingDelay);
    settle();
    EXPECT_EQ(screen->texts, std::vector<std::u16string>{u"ban"});

    shell::applicationHub().setTextExpanderEnabled(false);
    EXPECT_EQ(field().delegate, static_cast<platform::TextInputDelegate*>(&search()));
    EXPECT_EQ(search().textExpander(), nullptr);
}

}  // namespace
}  // namespace browser
