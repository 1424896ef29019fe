/*
 * Shows settings screens in a sheet and checks group building, titles, bar items, theme refreshes
 * and orientation locking. The plain fixture runs as a full-screen pad, where a refresh applies at
 * once; the phone fixture names another device to reach the deferred path. Refreshes are observed
 * indirectly, by changing the stored ink colour and asking the hub whether it still answers with
 * the old one.
 */
#include "settings/table/if_generic_table_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/table/if_button_cell_controller.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/testing/navigation_test_support.hpp"

namespace settings {
namespace {

using platform::Color;

// The label tells the rows apart; the second argument can be null because no test here taps a row.
std::shared_ptr<IFCellController> button(std::u16string label) {
    return std::make_shared<IFButtonCellController>(std::move(label), nullptr);
}

class IFGenericTableViewControllerTest : public IFScreenFixture {};

TEST_F(IFGenericTableViewControllerTest, GroupsAreBuiltOnTheFirstQuestionAndAgainOnlyAfterClearing) {
    auto screen = std::make_shared<TestScreen>();
    screen->groups = {{button(u"a"), button(u"b")}, {button(u"c")}};
    EXPECT_FALSE(screen->hasGroups());
    show(screen);
    platform::TableView& table = screen->tableView();
    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRows(0), 2);
    EXPECT_EQ(table.numberOfRows(1), 1);
    EXPECT_EQ(cellAt(*screen, 1, 0).textLabel().text(), u"c");
    // Taken after the table has asked its questions, so the comparison below shows that a reload
    // alone builds nothing, however many builds came before.
    int built = screen->builds;
    table.reloadData();
    table.layoutIfNeeded();
    EXPECT_EQ(screen->builds, built);

    screen->clearTableGroups();
    EXPECT_FALSE(screen->hasGroups());
    screen->groups = {{button(u"d")}};
    // Asked of the screen directly: the question itself triggers the build, without a table
    // reload.
    EXPECT_EQ(screen->numberOfRows(table, 0), 1);
    EXPECT_EQ(screen->builds, built + 1);

    screen->groups = {{button(u"e")}, {button(u"f")}, {button(u"g")}};
    screen->updateAndReload();
    // updateAndReload builds once itself, and the reload that follows finds the groups in place,
    // so the count rises by one and not two.
    EXPECT_EQ(screen->builds, built + 2);
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(cellAt(*screen, 2, 0).textLabel().text(), u"g");
}

TEST_F(IFGenericTableViewControllerTest, TheBaseScreenHasOneEmptyGroup) {
    auto screen = std::make_shared<IFGenericTableViewController>();
    show(screen);
    EXPECT_EQ(screen->tableView().numberOfSections(), 1);
    EXPECT_EQ(screen->tableView().numberOfRows(0), 0);
    EXPECT_FALSE(screen->titleForHeader(screen->tableView(), 0));
}

TEST_F(IFGenericTableViewControllerTest, HeadersAndFootersShowNonEmptyEntriesOfTheirGroupsOnly) {
    auto screen = std::make_shared<TestScreen>();
    screen->groups = {{button(u"a")}, {button(u"b")}};
    // Three headers meet two groups: index 0 shows, index 1 is empty and index 2 lies past the
    // last group. The single empty footer makes section 0 fail on its text and section 1 on the
    // length of the list.
    screen->headers = std::vector<std::u16string>{u"First", u"", u"Extra"};
    screen->footers = std::vector<std::u16string>{u""};
    show(screen);
    platform::TableView& table = screen->tableView();
    EXPECT_EQ(screen->titleForHeader(table, 0), u"First");
    EXPECT_FALSE(screen->titleForHeader(table, 1));
    EXPECT_FALSE(screen->titleForHeader(table, 2));
    // A footer list shorter than the groups gives the rest no footer.
    EXPECT_FALSE(screen->titleForFooter(table, 0));
    EXPECT_FALSE(screen->titleForFooter(table, 1));
    ASSERT_NE(table.headerLabel(0), nullptr);
    EXPECT_EQ(table.headerLabel(0)->text(), u"First");
    EXPECT_EQ(table.headerLabel(1), nullptr);
}

TEST_F(IFGenericTableViewControllerTest, AppearingPutsDoneOnTheRightAndHidesAnEmptyToolbar) {
    auto screen = std::make_shared<TestScreen>();
    show(screen);
    // The bar is brought out first, so that finding it hidden afterwards is the work of
    // viewWillAppear.
    sheet->setToolbarHidden(false, false);
    screen->viewWillAppear(false);
    EXPECT_TRUE(sheet->isToolbarHidden());
    ASSERT_TRUE(screen->navigationItem().rightItem);
    EXPECT_EQ(screen->navigationItem().rightItem->systemItem, platform::SystemItem::Done);

    // One item is enough to skip the hiding, so the bar shown by hand stays out.
    screen->toolbarItems = {platform::BarButtonItem::titled(u"Item", platform::ItemStyle::Plain)};
    sheet->setToolbarHidden(false, false);
    screen->viewWillAppear(false);
    EXPECT_FALSE(sheet->isToolbarHidden());
}

// The hub's cached ink colour tells whether it dropped its caches.
class ThemeRefresh {
public:
    // Asking for the colour makes the hub cache it, so this object must exist before the stored
    // colour changes. From then on the hub keeps giving the old colour until its caches are
    // dropped.
    ThemeRefresh() { cached = shell::applicationHub().inkColor(); }
    void changeStoredInk() {
        platform::UserDefaults::standard().set(shell::InkColorDefaultsKey,
                                               platform::Value(shell::archivedColor(Color::rgba(0.5, 0.25, 0.125))));
    }
    // Tells a refresh only if the colour written by changeStoredInk differs from the remembered
    // one.
    bool refreshed() const { return !(shell::applicationHub().inkColor() == cached); }
    Color cached;
};

TEST_F(IFGenericTableViewControllerTest, OnAFullScreenPadARefreshAppliesAtOnceAndTheFlagStaysOff) {
    // The shown document, whose rows take the new theme when the hub reloads them.
    shell::setNavigationFactory(std::make_shared<shell::FakeNavigationFactory>());
    auto* documentPane = static_cast<shell::FakeStack*>(shell::applicationHub().secondaryBrowser());
    ASSERT_TRUE(documentPane);
    auto document = std::make_shared<shell::FakeItem>("/Documents/x.txt", false);
    document->view();
    documentPane->items.push_back(document);

    auto screen = std::make_shared<TestScreen>();
    show(screen);
    ThemeRefresh theme;
    theme.changeStoredInk();
    screen->setClearDefaultsCaches(true);
    EXPECT_TRUE(theme.refreshed());
    // The pad branch acts straight away and does not touch the flag, so closing the sheet will not
    // refresh a second time.
    EXPECT_FALSE(screen->clearDefaultsCaches());
    // The caches are already dropped, but the reload was queued with a delay of 0 and needs one
    // turn of the run loop.
    EXPECT_EQ(document->content->reloads, 0);
    runOneTurn();
    EXPECT_EQ(document->content->reloads, 1);
    settle();
}

class IFGenericTableViewControllerPhoneTest : public IFScreenFixture {
protected:
    // This device fails the Pad check in isPadInFullScreen, which sends setClearDefaultsCaches
    // down the branch that only stores the flag.
    IFGenericTableViewControllerPhoneTest() : IFScreenFixture("iphone12-14") {}
};

TEST_F(IFGenericTableViewControllerPhoneTest, OnAPhoneTheRefreshWaitsForCloseToFinishDismissing) {
    auto screen = std::make_shared<TestScreen>();
    show(screen);
    ThemeRefresh theme;
    theme.changeStoredInk();
    screen->setClearDefaultsCaches(true);
    EXPECT_TRUE(screen->clearDefaultsCaches());
    EXPECT_FALSE(theme.refreshed());

    // Appearing installs the Done button, so the trigger below takes the same route as a tap on
    // it.
    screen->viewWillAppear(false);
    screen->navigationItem().rightItem->trigger();
    // The dismissal has started but not ended; the completion that reads the flag runs once
    // finishTransitions has played it out.
    EXPECT_FALSE(theme.refreshed());
    finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(theme.refreshed());
}

TEST_F(IFGenericTableViewControllerPhoneTest, RotationAsksForARefreshAndLoadingTheViewClearsTheFlag) {
    auto screen = std::make_shared<TestScreen>();
    // The view has not been loaded yet, so the flag raised here is wiped when view() runs loadView
    // for the first time.
    screen->willRotate(platform::Orientation::LandscapeLeft, 0.3);
    EXPECT_TRUE(screen->clearDefaultsCaches());
    screen->view();
    EXPECT_FALSE(screen->clearDefaultsCaches());

    // Closing without a pending refresh leaves the theme as it is.
    show(screen);
    ThemeRefresh theme;
    theme.changeStoredInk();
    // With the flag down, the completion leaves the hub alone and the cached ink outlives the
    // change in the defaults.
    screen->dismissModalViewControllerAction();
    finishTransitions();
    EXPECT_FALSE(theme.refreshed());
}

TEST_F(IFGenericTableViewControllerPhoneTest, ALockedOrientationIsTheOnlyOneAllowed) {
    auto screen = std::make_shared<TestScreen>();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(screen->shouldAutorotate(platform::Orientation::LandscapeRight));
    defaults.set(shell::LockOrientationDefaultsKey, platform::Value(true));
    // The screen compares this 3 with the number of the orientation asked about; LandscapeRight
    // matches it and Portrait does not.
    defaults.set(shell::LockedOrientationDefaultsKey, platform::Value(3));
    EXPECT_TRUE(screen->shouldAutorotate(platform::Orientation::LandscapeRight));
    EXPECT_FALSE(screen->shouldAutorotate(platform::Orientation::Portrait));
}

TEST_F(IFGenericTableViewControllerTest, AFullScreenPadNeverLocksTheOrientation) {
    auto screen = std::make_shared<TestScreen>();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.set(shell::LockOrientationDefaultsKey, platform::Value(true));
    defaults.set(shell::LockedOrientationDefaultsKey, platform::Value(3));
    // The same two settings make the phone refuse Portrait. shouldAutorotate has no device check
    // of its own, so the different answer comes from what the hub reports about the lock.
    EXPECT_TRUE(screen->shouldAutorotate(platform::Orientation::Portrait));
}

}  // namespace
}  // namespace settings
