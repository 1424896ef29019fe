// The shared popup menu: its size from its items, rows and cells, choosing
// and unchoosing, disabled rows and separators, long presses, the actions'
// target, and the menu emptied when it closes.

#include "browser/menu_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "browser/themed_button_factory.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "shell/application_hub.hpp"
#include "shell/testing/root_view_test_support.hpp"

namespace browser {
namespace {

using platform::IndexPath;
using platform::Rect;

// A controller that fills the menu and records what it is sent.
struct MenuClient {
    // The texts in the order they were sent, so a test checks both how often an action ran and for
    // which row.
    std::vector<std::u16string> chosen, longPressed;
};

// Drives the shared menu the way the program does: fill, show, touch, close. A test must add the
// anchor to the root view before showBelowAnchor(), since the popup is placed from where the
// anchor lies in the window.
class MenuViewTest : public shell::RootViewTest {
protected:
    MenuViewTest() {
        shell::setButtonFactory(std::make_shared<ThemedButtonFactory>());
        install();
    }

    // The usual fill: empty, add, target and actions, then show against an anchor.
    void fill(const std::vector<std::shared_ptr<MenuViewItem>>& items, std::shared_ptr<MenuClient> client,
              bool withLongPress) {
        // This also drops the long-press action of an earlier fill, so a fill without one does not
        // have to clear it.
        menu->removeAllItems();
        for (const auto& item : items) menu->addItem(item);
        menu->setTarget(client);
        // A strong capture would let the menu's own action keep the client alive, and with it the
        // target that the menu holds only weakly.
        std::weak_ptr<MenuClient> weak = client;
        menu->setAction([weak](MenuView& m) {
            // The menu adds the chosen item before it sends, so the last one is the row just
            // tapped.
            if (auto c = weak.lock()) c->chosen.push_back(m.selectedItems().back()->text);
        });
        if (withLongPress)
            menu->setLongPressAction([weak](MenuView& m) {
                if (auto c = weak.lock()) c->longPressed.push_back(m.longPressItem()->text);
            });
    }
    void showBelowAnchor() {
        menu->setAnchorView(anchor);
        menu->setAnchorRelativePosition(7);
        menu->show(*controller);
        // Frames and touches are checked only after the popup has faded in and its layout is done.
        advanceBy(HUDBackgroundView::kFadeDuration);
        settle();
    }
    // The middle of a row, in window coordinates.
    platform::Point rowCentre(int row) {
        // Row rectangles come from the table, so this holds only after the menu has been shown.
        platform::TableView& table = menu->menuItemsTableView();
        Rect inWindow = table.convert(table.rectForRow({0, row}), nullptr);
        return {inWindow.midX(), inWindow.midY()};
    }
    // The same formula as the menu's, taken from the current leading, so expectations follow the
    // font settings.
    double rowHeight() const { return std::trunc(shell::applicationHub().leading() * 1.3); }

    std::shared_ptr<MenuView> menu = MenuView::sharedInstance();
    std::shared_ptr<platform::View> anchor = std::make_shared<platform::View>(Rect(20, 60, 100, 30));
    std::shared_ptr<MenuClient> client = std::make_shared<MenuClient>();
};

// The fixture has already asked for the menu once, so a second request must return the same
// object.
TEST_F(MenuViewTest, OneMenuPerContext) { EXPECT_EQ(MenuView::sharedInstance(), menu); }

// The four rows cover the size rules between them: a plain row, a separator, an indented row with
// room for a check mark, and a long text.
TEST_F(MenuViewTest, SizeFollowsTheItems) {
    root->addSubview(anchor);
    const std::u16string longText = u"An item whose text is 33 units..";
    // The literal has 32 units, the longest text that keeps a plain row. The full stop added below
    // makes it 33, the first length to get a taller one.
    ASSERT_EQ(longText.size() + 1, 33u);
    fill({MenuViewItem::menuViewItem(u"Inbox", 0, true), MenuViewItem::separatorItem(),
          MenuViewItem::menuViewItem(u"Projects", 2, true, true, std::u16string(u"projects")),
          MenuViewItem::menuViewItem(longText + u".", 0, false)},
         client, false);
    showBelowAnchor();

    const platform::Font font = shell::applicationHub().font();
    auto widthOf = [&](std::u16string_view text) { return platform::measureLine(text, font).width; };
    // The widest item decides. Projects adds 20 for its two levels, 30 for the text room and 16
    // for the check mark; the others add only the 30.
    const double width = std::max({widthOf(u"Inbox") + 30, widthOf(u"Projects") + 20 + 30 + 16,
                                   widthOf(longText + u".") + 30});
    // With a row height of 26 this is 26 + 10 + 26 + 46, so 108 points.
    const double height = rowHeight() + 10 + rowHeight() + rowHeight() + 20;
    platform::TableView& table = menu->menuItemsTableView();
    EXPECT_EQ(table.rowHeight, rowHeight());
    EXPECT_EQ(table.rectForRow({0, 1}).height(), 10);
    EXPECT_EQ(table.rectForRow({0, 3}).height(), rowHeight() + 20);
    // Below the anchor, left edges aligned; whole points.
    EXPECT_EQ(menu->hudViewFrame(), platform::integral(Rect(20, 95, width, height)));
    // The table fills the popup exactly.
    EXPECT_EQ(table.frame(), menu->hudViewFrame());
    EXPECT_EQ(std::any_cast<std::u16string>(menu->items()[2]->userData), u"projects");
}

// Two hundred wide letters on one line exceed the window, and the width then becomes 320 instead
// of being cut to the window's own.
TEST_F(MenuViewTest, MenuWiderThanTheWindowFallsBackTo320Points) {
    root->addSubview(anchor);
    fill({MenuViewItem::menuViewItem(std::u16string(200, u'W'), 0, true)}, client, false);
    showBelowAnchor();
    EXPECT_EQ(menu->hudViewFrame().width(), 320);
    // From 320 points wide at x 100, the popup is cut 5 points inside the window.
    menu->close();
    // A popup 320 points wide would reach x 420 from here; its right edge is expected at 370.
    anchor->setFrame(Rect(100, 60, 100, 30));
    fill({MenuViewItem::menuViewItem(std::u16string(200, u'W'), 0, true)}, client, false);
    showBelowAnchor();
    EXPECT_EQ(menu->hudViewFrame().maxX(), 370);
}

// Checks the cells that the table really shows, so the menu has to be open first.
TEST_F(MenuViewTest, CellsShowTheItemsStates) {
    root->addSubview(anchor);
    fill({MenuViewItem::menuViewItem(u"Header", 0, false), MenuViewItem::menuViewItem(u"Child", 1, true),
          MenuViewItem::separatorItem()},
         client, false);
    showBelowAnchor();
    platform::TableView& table = menu->menuItemsTableView();
    platform::TableViewCell* header = table.cellForRow({0, 0});
    platform::TableViewCell* child = table.cellForRow({0, 1});
    ASSERT_NE(header, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(header->selectionStyle, platform::SelectionStyle::None);
    EXPECT_EQ(child->selectionStyle, platform::SelectionStyle::Default);
    EXPECT_EQ(child->indentationLevel, 1);
    EXPECT_EQ(child->textLabel().numberOfLines(), 7);
    // Only the difference is checked and not the colours themselves, which depend on the theme.
    EXPECT_NE(header->textLabel().textColor(), child->textLabel().textColor());
    ASSERT_NE(child->selectedBackgroundView(), nullptr);
    EXPECT_EQ(child->selectedBackgroundView()->backgroundColor(), child->tintColor());
    EXPECT_EQ(table.cellForRow({0, 2})->className(), "SeparatorMenuViewCell");
}

// The taps go through the window, so the table's own selection runs and ends in didSelect.
TEST_F(MenuViewTest, ChoosingChecksAndSendsAndChoosingAgainUnchecks) {
    root->addSubview(anchor);
    platform::TouchInjector touches(*window, loop());
    fill({MenuViewItem::menuViewItem(u"Header", 0, false), MenuViewItem::menuViewItem(u"First", 1, true),
          MenuViewItem::separatorItem(), MenuViewItem::menuViewItem(u"Second", 1, true)},
         client, false);
    showBelowAnchor();
    platform::TableView& table = menu->menuItemsTableView();

    // Rows that cannot be chosen come first, while both lists are still empty, so a wrong send
    // would show at once.
    touches.tap(rowCentre(0));   // a disabled header
    touches.tap(rowCentre(2));   // a separator
    EXPECT_TRUE(client->chosen.empty());
    EXPECT_TRUE(menu->selectedItems().empty());

    touches.tap(rowCentre(1));
    touches.tap(rowCentre(3));
    EXPECT_EQ(client->chosen, (std::vector<std::u16string>{u"First", u"Second"}));
    // Choosing Second does not uncheck First: the menu collects its choices, and the newest is at
    // the end.
    ASSERT_EQ(menu->selectedItems().size(), 2u);
    EXPECT_EQ(menu->selectedItems().back()->text, u"Second");
    EXPECT_EQ(table.cellForRow({0, 1})->accessoryType(), platform::Accessory::Checkmark);
    // The table's own selection is dropped after each tap; only the check mark remains.
    EXPECT_EQ(table.indexPathForSelectedRow(), std::nullopt);

    // A chosen row tapped again while the menu is open: unchecked, nothing sent.
    touches.tap(rowCentre(1));
    EXPECT_EQ(client->chosen.size(), 2u);
    EXPECT_EQ(table.cellForRow({0, 1})->accessoryType(), platform::Accessory::None);
    ASSERT_EQ(menu->selectedItems().size(), 1u);
    EXPECT_EQ(menu->selectedItems().front()->text, u"Second");
    // A choice does not close the menu. That is up to the handler, and this one leaves it open.
    EXPECT_TRUE(menu->isShowing());
}

TEST_F(MenuViewTest, LongPressSendsOnlyOnEnabledRows) {
    root->addSubview(anchor);
    platform::TouchInjector touches(*window, loop());
    fill({MenuViewItem::menuViewItem(u"Header", 0, false), MenuViewItem::menuViewItem(u"Saved search", 1, true)},
         client, true);
    showBelowAnchor();

    // The disabled row is pressed first, so that the empty list below can only mean its press was
    // not sent.
    touches.longPress(rowCentre(0), 0.6);
    EXPECT_EQ(menu->longPressItemIndex(), 0u);
    EXPECT_TRUE(client->longPressed.empty());

    // The handler reads the text through longPressItem(), so the index must already point to this
    // row when it runs.
    touches.longPress(rowCentre(1), 0.6);
    EXPECT_EQ(menu->longPressItemIndex(), 1u);
    EXPECT_EQ(client->longPressed, std::vector<std::u16string>{u"Saved search"});
    // A long press is not a choice.
    EXPECT_TRUE(client->chosen.empty());
}

// The menu is shared, so what one caller set could reach the next. The first fill sets a
// long-press action and the second sets none.
TEST_F(MenuViewTest, LongPressActionOfTheMenuBeforeIsNotSentByTheNext) {
    root->addSubview(anchor);
    platform::TouchInjector touches(*window, loop());
    fill({MenuViewItem::menuViewItem(u"Search", 0, true)}, client, true);
    showBelowAnchor();
    menu->close();
    // The menu is emptied at the end of the fade, so the test waits for it as a later caller would
    // find it.
    advanceBy(HUDBackgroundView::kFadeDuration);
    settle();

    // The next caller fills the shared menu without a long-press action.
    auto other = std::make_shared<MenuClient>();
    fill({MenuViewItem::menuViewItem(u"Rename", 0, true)}, other, false);
    EXPECT_FALSE(menu->longPressAction());
    showBelowAnchor();
    touches.longPress(rowCentre(0), 0.6);
    // The first client is still alive, so a leftover action would have added to its list.
    EXPECT_TRUE(client->longPressed.empty());
    EXPECT_TRUE(other->longPressed.empty());
}

// The replacement action captures nothing and fails the test if it runs, so only the menu's check
// of its target can keep it from running.
TEST_F(MenuViewTest, ActionsNeedALiveTarget) {
    root->addSubview(anchor);
    platform::TouchInjector touches(*window, loop());
    fill({MenuViewItem::menuViewItem(u"Only", 0, true)}, client, false);
    showBelowAnchor();
    menu->setAction([](MenuView&) { ADD_FAILURE() << "sent to a target that went away"; });
    // The last strong reference: the menu holds its target weakly and the handler from the fill
    // was replaced.
    client.reset();
    touches.tap(rowCentre(0));
}

// Filled with a long-press action and with one row chosen, so that each thing the close has to
// clear is there to begin with.
TEST_F(MenuViewTest, ClosingEmptiesTheMenuAfterTheFade) {
    root->addSubview(anchor);
    platform::TouchInjector touches(*window, loop());
    fill({MenuViewItem::menuViewItem(u"One", 0, true), MenuViewItem::menuViewItem(u"Two", 0, true)}, client, true);
    showBelowAnchor();
    touches.tap(rowCentre(0));
    ASSERT_EQ(menu->selectedItems().size(), 1u);

    // A tap outside closes the menu at once as far as isShowing() tells, while its items stay
    // until the fade is over.
    touches.tap({300, 600});   // outside the popup
    EXPECT_FALSE(menu->isShowing());
    EXPECT_EQ(menu->items().size(), 2u);   // still there while it fades
    advanceBy(HUDBackgroundView::kFadeDuration);
    settle();
    EXPECT_TRUE(menu->items().empty());
    EXPECT_TRUE(menu->selectedItems().empty());
    EXPECT_FALSE(menu->longPressAction());
    // Target and action stay for the next caller to set again.
    EXPECT_TRUE(menu->action());
}

}  // namespace
}  // namespace browser
