#include "browser/browser_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "browser/testing/container_test_support.hpp"
#include "browser/margin_scroll_view.hpp"
#include "browser/scroller_view.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "browser/toolbar.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/ui_button.hpp"
#include "shell/gradient_fade_view.hpp"

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::Rect;
using platform::View;

class BrowserViewTest : public ContainerTest {};

class PadBrowserViewTest : public ContainerTest {
protected:
    PadBrowserViewTest() : ContainerTest("ipad-12") {}
};

// An earlier delegate of a table, to see it given back.
struct TableOwner : platform::TableViewDelegate {};

TEST_F(BrowserViewTest, InstallingShowsTheItemsTitleSearchFieldContentAndToolItemsAndLaysOutAtOnce) {
    auto table = std::make_shared<platform::TableView>();
    TableOwner owner;
    table->delegate = &owner;
    table->tableDelegate = &owner;
    table->contentSize = {343, 2000};
    auto folder = item("A", table);
    install(folder);

    EXPECT_EQ(container->currentViewController(), folder);
    EXPECT_EQ(container->titlebar()->pathViewWrapper(), folder->titleController().wrapper);
    EXPECT_EQ(container->searchbar()->searchView().get(), &folder->searchField());
    EXPECT_EQ(container->toolbar()->toolbarItems(), folder->items);
    EXPECT_EQ(container->contentView(), table.get());
    EXPECT_EQ(table->superview(), container->contentWrapper().get());
    EXPECT_EQ(table->delegate, static_cast<platform::ScrollViewDelegate*>(container.get()));
    EXPECT_EQ(table->tableDelegate, static_cast<platform::TableViewDelegate*>(container.get()));
    EXPECT_FALSE(table->showsVerticalScrollIndicator);

    // The worked phone layout, without waiting for the turn to end.
    const double h = barHeight();
    EXPECT_TRUE(container->searchbar()->hidden());
    EXPECT_FALSE(container->toolbar()->hidden());
    EXPECT_EQ(container->titlebar()->frame(), Rect(0, 0, 375, h + 20));
    EXPECT_EQ(container->titlebar()->padding(), (EdgeInsets{0, 16, -20, 16}));
    EXPECT_EQ(container->toolbar()->frame(), Rect(0, 667 - h - 5, 375, h + 5));
    EXPECT_EQ(container->toolbar()->padding(), (EdgeInsets{0, 16, 5, 16}));
    EXPECT_EQ(table->contentInset, (EdgeInsets{h, 0, h, 0}));
    EXPECT_EQ(table->contentOffset().y, -h);
    EXPECT_EQ(container->contentWrapper()->frame(), Rect(16, 20, 343, 647));
    EXPECT_EQ(table->frame(), Rect(0, 0, 343, 647));
    EXPECT_EQ(container->scrollerView()->frame(), Rect(365, h + 20, 10, 667 - (h + 20) - (h + 5)));
    EXPECT_FALSE(container->headerBarsGradientFadeView()->hidden());
    EXPECT_EQ(container->headerBarsGradientFadeView()->frame(), Rect(16, h + 20, 343, 8));
    EXPECT_FALSE(container->toolbarGradientFadeView()->hidden());
    EXPECT_EQ(container->toolbarGradientFadeView()->frame(), Rect(16, 667 - h - 13, 343, 8));

    // The margins follow the content's inset, height and offset.
    for (const auto& margin : {container->leftMarginScrollView(), container->rightMarginScrollView()}) {
        ASSERT_TRUE(margin);
        EXPECT_EQ(margin->contentInset, table->contentInset);
        EXPECT_EQ(margin->contentSize.height, 2000);
        EXPECT_EQ(margin->contentOffset(), table->contentOffset());
    }
    EXPECT_EQ(container->leftMarginScrollView()->frame(), Rect(0, 0, 16, 667));
    EXPECT_EQ(container->rightMarginScrollView()->frame(), Rect(359, 0, 16, 667));

    std::vector<View*> order;
    for (const auto& subview : container->subviews()) order.push_back(subview.get());
    EXPECT_EQ(order, (std::vector<View*>{container->rightMarginScrollView().get(),
                                         container->leftMarginScrollView().get(), container->contentWrapper().get(),
                                         container->searchbar().get(), container->titlebar().get(),
                                         container->toolbar().get(), container->headerBarsGradientFadeView().get(),
                                         container->toolbarGradientFadeView().get(), container->scrollerView().get()}));
    EXPECT_EQ(pathController->openFolderPath(), documents("A"));
}

TEST_F(BrowserViewTest, AppearanceMessagesComeInTheirOrderAndReinstallingChangesNothing) {
    auto a = item("A"), b = item("B");
    install(a);
    EXPECT_EQ(log, (std::vector<std::string>{"A willAppear", "A didLoad"}));
    log.clear();
    // The new item appears without animation even in an animated push; it is
    // told it loaded after the layout.
    install(b, true);
    EXPECT_EQ(log, (std::vector<std::string>{"A willDisappear animated", "B willAppear", "B didLoad"}));
    settle();
    log.clear();
    advanceBy(1);
    const int passes = container->stats().layoutPasses;
    install(b, true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(container->titlebar()->layer().animationKeys().empty());
    EXPECT_EQ(container->stats().layoutPasses, passes);
}

TEST_F(BrowserViewTest, PushAndPopSlideTheBarsAndContentTogetherAndEndOnTheClock) {
    struct Case {
        bool push;
        platform::TransitionSubtype from;
    } cases[] = {{true, platform::TransitionSubtype::FromRight}, {false, platform::TransitionSubtype::FromLeft}};
    install(item("Start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.push ? "push" : "pop");
        install(item(c.push ? "Pushed" : "Popped"), true, c.push);
        const std::pair<View*, std::string_view> layers[] = {
            {container->titlebar().get(), BrowserView::TitlebarTransitionKey},
            {container->searchbar().get(), BrowserView::SearchbarTransitionKey},
            {container->contentWrapper().get(), BrowserView::ContentTransitionKey}};
        for (const auto& [view, key] : layers) {
            const auto* transition = std::get_if<platform::Transition>(view->layer().animation(key));
            ASSERT_NE(transition, nullptr) << key;
            EXPECT_EQ(transition->type, platform::TransitionType::Push);
            EXPECT_EQ(transition->subtype, c.from);
            EXPECT_EQ(transition->duration, 0.4);
            EXPECT_EQ(transition->timing, platform::Timing::EaseInEaseOut);
        }
        // The tool bar animates its own change of items.
        EXPECT_NE(container->toolbar()->layer().animation(Toolbar::TransitionKey), nullptr);

        advanceBy(0.39);
        EXPECT_NE(container->contentWrapper()->layer().animation(BrowserView::ContentTransitionKey), nullptr);
        advanceBy(0.02);
        for (const auto& [view, key] : layers) EXPECT_TRUE(view->layer().animationKeys().empty()) << key;
        EXPECT_TRUE(container->toolbar()->layer().animationKeys().empty());
    }

    install(item("Still"), false);
    EXPECT_TRUE(container->titlebar()->layer().animationKeys().empty());
    EXPECT_TRUE(container->searchbar()->layer().animationKeys().empty());
    EXPECT_TRUE(container->contentWrapper()->layer().animationKeys().empty());
    EXPECT_TRUE(container->toolbar()->layer().animationKeys().empty());
}

TEST_F(BrowserViewTest, InstallingNoControllerEmptiesThePaneAndGivesTheContentItsDelegatesBack) {
    auto table = std::make_shared<platform::TableView>();
    TableOwner owner;
    table->delegate = &owner;
    table->tableDelegate = &owner;
    auto folder = item("A", table);
    install(folder);
    log.clear();

    install(nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"A willDisappear"});
    EXPECT_EQ(container->currentViewController(), nullptr);
    EXPECT_EQ(container->titlebar()->pathViewWrapper(), nullptr);
    EXPECT_EQ(folder->titleController().wrapper->superview(), nullptr);
    EXPECT_EQ(container->searchbar()->searchView(), nullptr);
    EXPECT_EQ(container->contentView(), nullptr);
    EXPECT_EQ(table->superview(), nullptr);
    EXPECT_EQ(table->delegate, &owner);
    EXPECT_EQ(table->tableDelegate, &owner);
    EXPECT_TRUE(container->searchbar()->hidden());
    EXPECT_TRUE(container->toolbar()->toolbarItems().empty());

    // Reinstalled, it is taken over again.
    install(folder);
    EXPECT_EQ(table->tableDelegate, static_cast<platform::TableViewDelegate*>(container.get()));
    install(nullptr);
    EXPECT_EQ(table->tableDelegate, &owner);
}

TEST_F(BrowserViewTest, AnItemStillHoldingASearchKeepsTheSearchBarInThePlaceOfTheTitle) {
    auto searching = item("A");
    searching->searchField().setText(u"milk");
    install(searching);
    const double h = barHeight();
    EXPECT_FALSE(container->searchbar()->hidden());
    EXPECT_TRUE(container->titlebar()->hidden());
    EXPECT_EQ(container->searchbar()->frame(), Rect(0, 0, 375, h + 20));

    install(item("B"));
    EXPECT_TRUE(container->searchbar()->hidden());
    EXPECT_FALSE(container->titlebar()->hidden());
}

TEST_F(BrowserViewTest, AnItemWithoutToolItemsStillGetsTheToolBarTheLayoutShows) {
    for (auto items : {std::vector<std::shared_ptr<View>>{}, std::vector<std::shared_ptr<View>>{toolButton()}}) {
        auto controller = item(items.empty() ? "Empty" : "One");
        controller->items = items;
        install(controller);
        EXPECT_FALSE(container->toolbar()->hidden());
        EXPECT_EQ(container->toolbar()->toolbarItems(), items);
    }
}

TEST_F(BrowserViewTest, OnlyALocalWindowRemembersTheInstalledItem) {
    struct Case {
        const char* name;
        std::string_view mode;
        bool remembered;
    } cases[] = {{"local", shell::WindowModeLocalDoc, true},
                 {"single document", shell::WindowModeNewCloud, false},
                 {"no mode yet", "CurrentDocumentURL", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pathController->setOpenFilePath(std::nullopt);
        setMode(c.mode);
        const std::string name = "Doc" + std::to_string(++n) + ".txt";
        install(item(name, nullptr, ItemViewController::Kind::File));
        EXPECT_EQ(pathController->openFilePath(), c.remembered ? std::optional(documents(name)) : std::nullopt);
    }
}

TEST_F(BrowserViewTest, MarginsTakeTheContentsBounce) {
    EXPECT_TRUE(BrowserView().headerBarsScroll());   // until the stack applies the setting
    auto stiff = std::make_shared<platform::ScrollView>();
    stiff->bounces = false;
    stiff->alwaysBounceVertical = true;
    install(item("A", stiff));
    for (const auto& margin : {container->leftMarginScrollView(), container->rightMarginScrollView()}) {
        EXPECT_FALSE(margin->bounces);
        EXPECT_TRUE(margin->alwaysBounceVertical);
        EXPECT_FALSE(margin->showsVerticalScrollIndicator);
        EXPECT_FALSE(margin->scrollsToTop);
    }
}

TEST_F(BrowserViewTest, TheSoftwareKeyboardAsTheRootViewAnnouncesItLaysThePaneOutAgain) {
    install(item("A"));
    const double h = barHeight();
    const double keyboard = platform::UiContext::current()->device().keyboardPortrait;
    auto field = std::make_shared<platform::TextField>(Rect(0, 300, 100, 30));
    root->addSubview(field);
    field->becomeFirstResponder();
    settle();
    EXPECT_EQ(hub->keyboardHeight(), keyboard);
    // The tool bar gives way; the content ends at the keyboard's top.
    EXPECT_TRUE(container->toolbar()->hidden());
    EXPECT_EQ(container->contentWrapper()->frame(), Rect(16, 20, 343, 667 - keyboard + (h + 5) - 20));

    field->resignFirstResponder();
    settle();
    EXPECT_FALSE(container->toolbar()->hidden());
    EXPECT_EQ(container->contentWrapper()->frame(), Rect(16, 20, 343, 647));

    // Out of the window, the pane no longer listens.
    root->setPrimaryView(nullptr);
    settle();
    field->becomeFirstResponder();
    EXPECT_FALSE(container->needsLayout());
}

TEST_F(BrowserViewTest, TheTopStripShowsOnlyWhileTheStatusBarIsHiddenAndScrollsTheContentUp) {
    auto content = std::make_shared<platform::ScrollView>();
    content->contentSize = {343, 3000};
    install(item("A", content));
    auto strips = [&] {
        int n = 0;
        for (const auto& subview : container->subviews())
            if (subview->accessibilityLabel == u"Scroll to Top") ++n;
        return n;
    };
    platform::Application::shared().statusBarHidden = true;
    relayout();
    relayout();
    ASSERT_TRUE(container->statusBarReplacement());
    EXPECT_EQ(strips(), 1);
    EXPECT_EQ(container->subviews().back(), container->statusBarReplacement());
    EXPECT_EQ(container->statusBarReplacement()->frame(), Rect(0, 0, 375, 20));
    // The title bar covers it and takes the taps.
    EXPECT_FALSE(container->statusBarReplacement()->userInteractionEnabled());

    // Once the scrolling title bar has gone up past it, it takes them.
    container->setHeaderBarsScroll(true);
    settle();
    content->setContentOffset({0, 400});
    EXPECT_TRUE(container->statusBarReplacement()->userInteractionEnabled());
    container->statusBarReplacement()->sendActions(platform::ControlEvent::TouchUpInside);
    advanceBy(0.5);
    EXPECT_EQ(content->contentOffset().y, -content->contentInset.top);

    platform::Application::shared().statusBarHidden = false;
    relayout();
    EXPECT_FALSE(container->statusBarReplacement());
    EXPECT_EQ(strips(), 0);
}

TEST_F(PadBrowserViewTest, AFullScreenTabletsTitleBarDrawsItsBottomDivider) {
    container->titlebar()->setDrawBottomDivider(false);
    container->setHeaderBarsScroll(true);
    EXPECT_FALSE(container->titlebar()->drawBottomDivider());   // scrolling headings wait for an item
    install(item("A"));
    EXPECT_TRUE(container->titlebar()->drawBottomDivider());

    container->titlebar()->setDrawBottomDivider(false);
    container->setHeaderBarsScroll(false);
    EXPECT_TRUE(container->titlebar()->drawBottomDivider());

    // In split view the divider is left alone.
    window->setFrame(Rect(0, 0, 400, 1024));
    container->titlebar()->setDrawBottomDivider(false);
    container->setHeaderBarsScroll(false);
    install(item("B"));
    EXPECT_FALSE(container->titlebar()->drawBottomDivider());
}

}  // namespace
}  // namespace browser
