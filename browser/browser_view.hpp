#pragma once
// One pane of a window: the root view of a navigation stack. It shows the
// stack's current item controller between the app's own bars (a title bar, a
// search bar that takes its place during a search, and a tool bar), with
// invisible side margins that turn taps and swipes into commands and scroll
// with the content, a draggable scroller, fade strips along the bars and,
// while the status bar is hidden, a strip that scrolls to the top. It installs
// the item controller's views itself and takes over its content view's
// delegate, forwarding every message to the delegate the content had before.

#include <memory>
#include <optional>

#include "browser/scroller_container.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view.hpp"
#include "shell/pane_view.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace platform {
class GestureRecognizer;
class UIButton;
}  // namespace platform

namespace shell {
class ApplicationView;
class GradientFadeView;
}  // namespace shell

namespace browser {

class ItemViewController;
class MarginScrollView;
class ScrollerView;
class Searchbar;
class Titlebar;
class Toolbar;
struct ContainerLayoutInput;

class BrowserView : public shell::PaneView,
                      public platform::TableViewDelegate,
                      public ScrollerContainer,
                      public shell::RefreshesFromDefaults {
public:
    // The layer keys of an installation's transition.
    static constexpr std::string_view TitlebarTransitionKey = "SwitchTitleBar";
    static constexpr std::string_view SearchbarTransitionKey = "SwitchSearchBar";
    static constexpr std::string_view ContentTransitionKey = "SwitchContentView";

    BrowserView();
    ~BrowserView() override;

    // The pane's inner margin, set by the root view's layout.
    platform::EdgeInsets padding() const override { return padding_; }
    void setPadding(platform::EdgeInsets padding) override;

    const std::shared_ptr<Titlebar>& titlebar() const { return titlebar_; }
    const std::shared_ptr<Searchbar>& searchbar() const { return searchbar_; }
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }

    bool headerBarsScroll() const { return headerBarsScroll_; }
    void setHeaderBarsScroll(bool scroll);

    platform::ScrollView* contentView() const override { return contentView_.get(); }
    // Installs the content, taking over its delegates; none empties the content area.
    void setContentView(std::shared_ptr<platform::ScrollView> content);

    // The pane is the window's primary one (the navigation stack reads it for its Back button).
    bool isPrimaryBrowser() const { return isPrimaryBrowser_; }
    void setIsPrimaryBrowser(bool primary) { isPrimaryBrowser_ = primary; }

    bool performingScrollAnimation() const override { return performingScrollAnimation_; }
    bool isPerformingLayout() const { return isPerformingLayout_; }
    const std::shared_ptr<ItemViewController>& currentViewController() const { return currentViewController_; }
    platform::ScrollView* activeScrollView() const override;

    // Shows the controller (none empties the pane), with the push or pop
    // transition when animated; with `editingPath` its title starts editing.
    void setViewController(std::shared_ptr<ItemViewController> controller, bool editingPath, bool animated,
                           bool isPush);
    static platform::Transition pushAnimation();
    static platform::Transition popAnimation();

    // On a tablet whose window fills its screen the title bar draws its bottom divider.
    void updateTitleBarDrawBottomDivider();

    void refreshFromDefaults() override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

    // Input around the content.
    void singleTapInMargin(MarginScrollView& margin, double y);
    void doubleTapInMargin(MarginScrollView& margin, double y);
    void handleSwipeLeft(platform::GestureRecognizer& recognizer);
    void handleSwipeRight(platform::GestureRecognizer& recognizer);
    // Ends the press feedback of the tool bar's buttons.
    void shrinkButtons();
    // The driver's offset goes to the two others, and the scroller follows the driver.
    void updateScrollViews(platform::ScrollView* driver, platform::ScrollView* dependent1,
                           platform::ScrollView* dependent2);
    void statusBarReplacementTapped();
    // The top strip takes touches only once the title bar has scrolled away from it.
    void updateStatusBarReplacementUserInteractionStatus();

    // The parts, for the layout and its tests.
    const std::shared_ptr<platform::View>& contentWrapper() const { return contentWrapper_; }
    const std::shared_ptr<MarginScrollView>& leftMarginScrollView() const { return leftMargin_; }
    const std::shared_ptr<MarginScrollView>& rightMarginScrollView() const { return rightMargin_; }
    const std::shared_ptr<ScrollerView>& scrollerView() const { return scroller_; }
    const std::shared_ptr<shell::GradientFadeView>& headerBarsGradientFadeView() const { return headerFade_; }
    const std::shared_ptr<shell::GradientFadeView>& toolbarGradientFadeView() const { return toolbarFade_; }
    const std::shared_ptr<platform::UIButton>& statusBarReplacement() const { return statusBarReplacement_; }

    // The delegate messages of the content and the margins.
    void didScroll(platform::ScrollView& scrollView) override;
    void willBeginDragging(platform::ScrollView& scrollView) override;
    void didEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void willBeginDecelerating(platform::ScrollView& scrollView) override;
    void didEndDecelerating(platform::ScrollView& scrollView) override;
    void willBeginScrollingAnimation(platform::ScrollView& scrollView) override;
    void didEndScrollingAnimation(platform::ScrollView& scrollView) override;
    std::optional<bool> shouldScrollToTop(platform::ScrollView& scrollView) override;
    std::optional<double> heightForRow(platform::TableView& tableView, platform::IndexPath row) override;
    std::optional<std::optional<platform::IndexPath>> willSelect(platform::TableView& tableView,
                                                                 platform::IndexPath row) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath row) override;
    std::optional<platform::EditingStyle> editingStyle(platform::TableView& tableView, platform::IndexPath row) override;
    std::optional<std::u16string> titleForDeleteConfirmation(platform::TableView& tableView,
                                                             platform::IndexPath row) override;

    std::string className() const override { return "BrowserView"; }

private:
    void setTitlebar(std::shared_ptr<Titlebar> bar);
    void setSearchbar(std::shared_ptr<Searchbar> bar);
    void setToolbar(std::shared_ptr<Toolbar> bar);
    std::shared_ptr<MarginScrollView> makeMarginScrollView();
    void restoreContentDelegates();
    ContainerLayoutInput layoutInput() const;
    // The window's root view, which holds this pane.
    shell::ApplicationView* rootView() const;
    void toggleDocumentFocusMode();
    // The messages about the content view go on to its earlier delegates.
    platform::ScrollViewDelegate* forwardee(const platform::ScrollView& scrollView) const;
    platform::TableViewDelegate* tableForwardee(const platform::TableView& tableView) const;

    platform::EdgeInsets padding_;
    std::shared_ptr<platform::UIButton> statusBarReplacement_;
    std::shared_ptr<Titlebar> titlebar_;
    std::shared_ptr<Searchbar> searchbar_;
    bool headerBarsScroll_ = true;
    std::shared_ptr<shell::GradientFadeView> headerFade_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<shell::GradientFadeView> toolbarFade_;
    std::shared_ptr<platform::ScrollView> contentView_;
    std::shared_ptr<platform::View> contentWrapper_;
    bool isPrimaryBrowser_ = false;
    bool performingScrollAnimation_ = false;
    bool isPerformingLayout_ = false;
    std::shared_ptr<ScrollerView> scroller_;
    std::shared_ptr<MarginScrollView> leftMargin_, rightMargin_;
    platform::ScrollViewDelegate* originalContentViewDelegate_ = nullptr;
    platform::TableViewDelegate* originalTableViewDelegate_ = nullptr;
    std::shared_ptr<ItemViewController> currentViewController_;
    platform::ObserverToken keyboardShowObserver_, keyboardHideObserver_;
};

}  // namespace browser
