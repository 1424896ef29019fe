/*
 * Builds a pane's bars, fades, scroller and content wrapper, installs an item controller's views
 * in them and lays them out. setViewController swaps what the bars show, passes the controller's
 * scroll view to setContentView and ends with an immediate layout pass. setContentView makes the
 * pane the content's delegate and remembers the earlier delegates, which must be put back before
 * the content is replaced or the pane dies. layoutSubviews gathers the state with layoutInput,
 * lets layoutContainer compute the frames and applies them.
 */
#include "browser/browser_view.hpp"

#include "browser/browser_view_layout.hpp"
#include "browser/item_view_controller.hpp"
#include "browser/margin_scroll_view.hpp"
#include "browser/path_view_wrapper.hpp"
#include "browser/scroller_view.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "browser/toolbar.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/gradient_fade_view.hpp"
#include "shell/application_view.hpp"
#include "shell/root_view_owner.hpp"
#include "shell/window_mode_host.hpp"

namespace browser {

using platform::Rect;

namespace {

constexpr double kTransitionDuration = 0.4;

platform::Transition slide(platform::TransitionSubtype from) {
    return platform::Transition{platform::TransitionType::Push, from, kTransitionDuration,
                                platform::Timing::EaseInEaseOut};
}

// Needs a current UiContext: the pointer is used without a test, so layout cannot run before the
// context exists.
const platform::DeviceProfile& device() { return platform::UiContext::current()->device(); }

}  // namespace

// The order of addSubview sets the stacking: content wrapper at the bottom, then the bars, their
// fades and the scroller on top. The application hub must already exist, since refreshFromDefaults
// asks it for the paper colours.
BrowserView::BrowserView() {
    refreshFromDefaults();

    // The content fills this wrapper, follows its size through autoresizing and is clipped at its
    // edges, so layout only has to place the wrapper.
    contentWrapper_ = std::make_shared<platform::View>();
    contentWrapper_->setAutoresizesSubviews(true);
    contentWrapper_->setClipsToBounds(true);
    contentWrapper_->setUserInteractionEnabled(true);
    addSubview(contentWrapper_);

    setSearchbar(std::make_shared<Searchbar>());
    setTitlebar(std::make_shared<Titlebar>());
    setToolbar(std::make_shared<Toolbar>());
    // An empty bar stays out of sight until setViewController brings items for it.
    toolbar_->setHidden(true);

    headerFade_ = std::make_shared<shell::GradientFadeView>();
    addSubview(headerFade_);
    toolbarFade_ = std::make_shared<shell::GradientFadeView>();
    toolbarFade_->setFlipped(true);
    addSubview(toolbarFade_);

    scroller_ = std::make_shared<ScrollerView>(bounds());
    addSubview(scroller_);
}

// The content can be held by its controller and outlive the pane, so it must not keep pointing at
// the pane as its delegate.
BrowserView::~BrowserView() {
    restoreContentDelegates();
    // The margins exist only after the first content was installed, hence the tests.
    if (leftMargin_) leftMargin_->delegate = nullptr;
    if (rightMargin_) rightMargin_->delegate = nullptr;
    // The tool bar's recognizers call back into this view.
    while (!toolbar_->gestureRecognizers().empty())
        toolbar_->removeGestureRecognizer(toolbar_->gestureRecognizers().back().get());
}

void BrowserView::setTitlebar(std::shared_ptr<Titlebar> bar) {
    if (titlebar_) titlebar_->removeFromSuperview();
    titlebar_ = std::move(bar);
    addSubview(titlebar_);
}

void BrowserView::setSearchbar(std::shared_ptr<Searchbar> bar) {
    if (searchbar_) searchbar_->removeFromSuperview();
    searchbar_ = std::move(bar);
    addSubview(searchbar_);
}

// The swipe recognizers belong to the bar, so a replacement bar gets its own pair. Their actions
// hold a plain pointer to the pane.
void BrowserView::setToolbar(std::shared_ptr<Toolbar> bar) {
    if (toolbar_) toolbar_->removeFromSuperview();
    toolbar_ = std::move(bar);
    addSubview(toolbar_);
    auto left = std::make_shared<platform::SwipeGestureRecognizer>();
    left->direction = platform::SwipeDirection::Left;
    left->action = [this](platform::GestureRecognizer& recognizer) { handleSwipeLeft(recognizer); };
    toolbar_->addGestureRecognizer(left);
    auto right = std::make_shared<platform::SwipeGestureRecognizer>();
    right->direction = platform::SwipeDirection::Right;
    right->action = [this](platform::GestureRecognizer& recognizer) { handleSwipeRight(recognizer); };
    toolbar_->addGestureRecognizer(right);
}

void BrowserView::setPadding(platform::EdgeInsets padding) {
    padding_ = padding;
    setNeedsLayout();
}

void BrowserView::setHeaderBarsScroll(bool scroll) {
    headerBarsScroll_ = scroll;
    setNeedsLayout();
    // The divider's condition reads the flag just set.
    updateTitleBarDrawBottomDivider();
}

void BrowserView::refreshFromDefaults() {
    shell::ApplicationViewController& hub = shell::applicationHub();
    setBackgroundColor(shell::dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor()));
    setNeedsLayout();
}

// The pane is the margins' delegate as well as the content's, so a scroll that starts in a margin
// arrives at the same handlers. The full bounds are only a starting frame; layoutSubviews gives
// the real one.
std::shared_ptr<MarginScrollView> BrowserView::makeMarginScrollView() {
    auto margin = std::make_shared<MarginScrollView>(bounds());
    margin->showsVerticalScrollIndicator = false;
    margin->delegate = this;
    addSubview(margin);
    return margin;
}

// Hands the content back to the delegates it had before. The remembered pointers are cleared
// afterwards, so a second call for the same content would write null into its delegates; callers
// must replace or drop the content next.
void BrowserView::restoreContentDelegates() {
    if (!contentView_) return;
    contentView_->delegate = originalContentViewDelegate_;
    if (auto* table = dynamic_cast<platform::TableView*>(contentView_.get()))
        table->tableDelegate = originalTableViewDelegate_;
    originalContentViewDelegate_ = nullptr;
    originalTableViewDelegate_ = nullptr;
}

void BrowserView::setContentView(std::shared_ptr<platform::ScrollView> content) {
    if (contentView_) {
        // This has to happen before the delegates are read below. If the same content were
        // installed again without it, the pane would remember itself as the earlier delegate and
        // forward each message to itself.
        restoreContentDelegates();
        contentView_->removeFromSuperview();
    }
    contentView_ = std::move(content);
    if (contentView_) {
        originalContentViewDelegate_ = contentView_->delegate;
        contentView_->delegate = this;
        // A table has a second delegate for its rows, which is taken over and restored along with
        // the scrolling one.
        if (auto* table = dynamic_cast<platform::TableView*>(contentView_.get())) {
            originalTableViewDelegate_ = table->tableDelegate;
            table->tableDelegate = this;
        }
        contentView_->showsVerticalScrollIndicator = false;
        contentView_->setAutoresizingMask(platform::autoresizing::FlexibleWidth |
                                          platform::autoresizing::FlexibleHeight);
        contentView_->setFrame(contentWrapper_->bounds());
        // The margins are made with the first content and then kept, also while the pane is empty.
        if (!leftMargin_) leftMargin_ = makeMarginScrollView();
        if (!rightMargin_) rightMargin_ = makeMarginScrollView();
        for (MarginScrollView* margin : {leftMargin_.get(), rightMargin_.get()}) {
            // A margin has to bounce as the content does, or their offsets would part when one is
            // pulled past its end.
            margin->bounces = contentView_->bounces;
            margin->alwaysBounceVertical = contentView_->alwaysBounceVertical;
        }
        contentWrapper_->addSubview(contentView_);
        // Without this the scroller would still show the previous content's position until the
        // first scroll.
        scroller_->updateScrollerViewFromScrollView(*contentView_, false);
    }
    setNeedsLayout();
}

platform::Transition BrowserView::pushAnimation() { return slide(platform::TransitionSubtype::FromRight); }

platform::Transition BrowserView::popAnimation() { return slide(platform::TransitionSubtype::FromLeft); }

// With no controller the wrapper, search view and items stay empty, so the same steps clear the
// title, hide the search and tool bars and remove the content.
void BrowserView::setViewController(std::shared_ptr<ItemViewController> controller, bool editingPath,
                                      bool animated, bool isPush) {
    // Showing the same controller again does nothing at all: no transition, no messages, and
    // editingPath is ignored.
    if (controller == currentViewController_) return;
    // A popped controller still answers its views' messages until the turn ends.
    if (currentViewController_) platform::RunLoop::main().keepAliveUntilEndOfTurn(currentViewController_);

    std::shared_ptr<PathViewWrapper> wrapper;
    std::shared_ptr<platform::TextField> searchView;
    if (controller) {
        wrapper = controller->pathViewController()->pathViewWrapper();
        if (const auto& search = controller->searchViewController()) searchView = search->searchView();
        // Both show the current fonts and colours.
        shell::refreshSelfAndSubviewsFromDefaults(*controller->view());
        if (wrapper) shell::refreshSelfAndSubviewsFromDefaults(*wrapper);
    }
    // The old controller is told while its title, search field and content are still installed.
    if (currentViewController_) currentViewController_->viewWillDisappear(animated);
    titlebar_->setPathViewWrapper(wrapper, editingPath);
    searchbar_->setSearchView(searchView);
    const platform::Transition transition = isPush ? pushAnimation() : popAnimation();
    // The transitions go on the layers of the bars and the wrapper, which stay in place while what
    // they show slides.
    if (animated) {
        titlebar_->layer().addAnimation(transition, std::string(TitlebarTransitionKey));
        searchbar_->layer().addAnimation(transition, std::string(SearchbarTransitionKey));
    }
    // Called before the scroll view is asked for, so the controller can still prepare it. It gets
    // false even in an animated switch, because the pane runs the transition itself.
    if (controller) controller->viewWillAppear(false);
    setContentView(controller ? controller->scrollView() : nullptr);
    // A controller whose field still holds a search keeps the search bar in view.
    searchbar_->setHidden(!searchView || searchView->text().empty());
    std::vector<std::shared_ptr<platform::View>> items;
    if (controller) items = controller->toolbarItems();
    // What the layout below starts from; it decides the tool bar's visibility anew.
    toolbar_->setHidden(items.empty());
    toolbar_->setToolbarItems(std::move(items), animated);
    if (animated) contentWrapper_->layer().addAnimation(transition, std::string(ContentTransitionKey));
    // Until here currentViewController() still names the old controller, also for code called by
    // the steps above. The move empties the parameter, so the lines below use the member, and the
    // divider's condition needs the new value.
    currentViewController_ = std::move(controller);
    if (currentViewController_ && shell::isLocalDocMode(static_cast<const platform::View*>(this)))
        currentViewController_->saveOpenPathsState();
    updateTitleBarDrawBottomDivider();
    setNeedsLayout();
    // Layout runs at once instead of later in the turn, so viewDidLoad finds the frames in place.
    // That message is sent at each installation, so a controller shown a second time gets it
    // again.
    layoutIfNeeded();
    if (currentViewController_) currentViewController_->viewDidLoad();
}

// Turns the divider on and otherwise leaves it as it is. With bars that scroll and no controller,
// for example, nothing changes; with fixed bars an empty pane gets it too.
void BrowserView::updateTitleBarDrawBottomDivider() {
    platform::Window* host = window();
    if (!host || !host->isFullScreen() || device().idiom != platform::Idiom::Pad) return;
    if (!headerBarsScroll_ || currentViewController_) titlebar_->setDrawBottomDivider(true);
}

shell::ApplicationView* BrowserView::rootView() const { return shell::ApplicationView::containing(*this); }

// Collects what the layout depends on in one value, so layoutContainer needs no view. The bars'
// hidden flags and the present offset and inset are part of it, so each pass starts from the
// result of the one before.
ContainerLayoutInput BrowserView::layoutInput() const {
    const platform::DeviceProfile& profile = device();
    platform::Application& application = platform::Application::shared();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The window's hub keeps the keyboard's state as the root view reports it.
    shell::ApplicationView* root = rootView();
    // A pane outside a root view has no hub and counts as having no keyboard.
    shell::RootViewOwner* hub = root ? root->owner() : nullptr;
    platform::Window* inWindow = window();

    ContainerLayoutInput in;
    in.bounds = bounds();
    in.padding = padding_;
    in.pad = profile.idiom == platform::Idiom::Pad;
    in.notch = platform::isNotchPhone(profile);
    in.landscape = platform::isLandscape(application.statusBarOrientation());
    // A pane in no window counts as full screen.
    in.fullScreen = !inWindow || inWindow->isFullScreen();
    in.statusBarHeight = application.statusBarFrame().height();
    // After the hub applied the setting its flag reads YES while the bar is hidden.
    in.statusBarShown = !shell::applicationHub().showStatusBar();
    in.statusBarHidden = application.statusBarHidden;
    in.keyboardHeight = hub ? hub->keyboardHeight() : 0;
    in.closingKeyboard = hub && hub->isClosingKeyboard();
    // The title-bar part of focus mode does not apply to a single document on a tablet.
    const bool newCloudPad = in.pad && shell::isNewCloudMode(static_cast<const platform::View*>(this));
    // Both settings must be on. With both on, a phone gives true, while a tablet in new cloud mode
    // gives false.
    in.fullFocus = defaults.boolean(shell::DocumentFocusModeDefaultsKey) &&
                   defaults.boolean(shell::FullFocusHideTitlebarMode) && !newCloudPad;
    in.headerBarsScroll = headerBarsScroll_;
    // These are the heights the bars ask for; toolbarFrameHeight below is the one the tool bar has
    // now.
    in.titlebarHeight = titlebar_->sizeThatFits(in.bounds.size).height;
    in.searchbarHeight = searchbar_->sizeThatFits(in.bounds.size).height;
    in.toolbarHeight = toolbar_->sizeThatFits(in.bounds.size).height;
    in.searchbarHidden = searchbar_->hidden();
    in.toolbarHidden = toolbar_->hidden();
    in.toolbarFrameHeight = toolbar_->frame().height();
    in.hasContent = contentView_ != nullptr;
    if (contentView_) {
        in.contentOffsetY = contentView_->contentOffset().y;
        in.contentInset = contentView_->contentInset;
    }
    return in;
}

// Applies one computed layout. The flag and the margins' delegates are changed at the top and put
// back at the bottom, so an early return in between would leave the margins cut off from the
// content.
void BrowserView::layoutSubviews() {
    isPerformingLayout_ = true;
    // The pass's own changes to the margins start no synchronisation.
    if (leftMargin_) leftMargin_->delegate = nullptr;
    if (rightMargin_) rightMargin_->delegate = nullptr;

    const ContainerLayout out = layoutContainer(layoutInput());
    titlebar_->setHidden(out.titlebarHidden);
    toolbar_->setHidden(out.toolbarHidden);
    // An empty optional means the bar keeps its present padding.
    if (out.titlebarPadding) titlebar_->setPadding(*out.titlebarPadding);
    if (out.searchbarPadding) searchbar_->setPadding(*out.searchbarPadding);
    if (out.toolbarPadding) toolbar_->setPadding(*out.toolbarPadding);

    // The inset is set before the offset, and the margins copy it further down. An offset is
    // applied only together with an inset.
    if (contentView_ && out.contentInset) {
        contentView_->contentInset = *out.contentInset;
        // As a plain offset change it announces no scrolling animation.
        if (out.contentOffsetY)
            contentView_->setBounds(Rect(platform::Point{0, *out.contentOffsetY}, contentView_->bounds().size));
    }
    // The content is resized along with the wrapper by its autoresizing mask.
    contentWrapper_->setFrame(out.contentFrame);

    // The margins take over the content's height and inset so that an offset means the same place
    // in all three: a content 2000 points high gives margins that scroll over 2000 points. At the
    // back they get touches only where nothing covers them.
    if (contentView_ && out.leftMarginFrame && out.rightMarginFrame) {
        for (auto [margin, frame] : {std::pair{leftMargin_.get(), *out.leftMarginFrame},
                                     std::pair{rightMargin_.get(), *out.rightMarginFrame}}) {
            margin->contentSize = {margin->bounds().width(), contentView_->contentSize.height};
            margin->contentInset = contentView_->contentInset;
            margin->setFrame(frame);
            sendSubviewToBack(margin);
        }
    }

    // Title bar and search bar share one place, and only the one in use is moved; the other keeps
    // its old frame.
    platform::View& header = out.headerIsTitlebar ? static_cast<platform::View&>(*titlebar_) : *searchbar_;
    header.setFrame(out.headerFrame);
    headerFade_->setHidden(!out.headerFadeFrame);
    if (out.headerFadeFrame) headerFade_->setFrame(*out.headerFadeFrame);

    if (out.toolbarFrame) toolbar_->setFrame(*out.toolbarFrame);
    // Unchanged leaves both frame and visibility alone, which differs from hiding the strip.
    switch (out.toolbarFade) {
        case ContainerLayout::Fade::Hidden: toolbarFade_->setHidden(true); break;
        case ContainerLayout::Fade::Shown:
            toolbarFade_->setFrame(out.toolbarFadeFrame);
            toolbarFade_->setHidden(false);
            break;
        case ContainerLayout::Fade::Unchanged: break;
    }
    // Comes after the new frame and fade, so an animation started by the frame change is dropped
    // too.
    if (out.stopToolbarAnimations) toolbar_->layer().removeAllAnimations();
    scroller_->setFrame(out.scrollerFrame);

    // The strip is made when a layout first asks for it and thrown away when one no longer does,
    // so statusBarReplacement_ is null in between.
    if (out.statusBarStripFrame) {
        if (!statusBarReplacement_) {
            statusBarReplacement_ = std::make_shared<platform::UIButton>();
            statusBarReplacement_->addTarget(platform::ControlEvent::TouchUpInside,
                                             [this](platform::Control&) { statusBarReplacementTapped(); });
            statusBarReplacement_->accessibilityLabel = platform::localized(u"Scroll to Top");
            addSubview(statusBarReplacement_);
        }
        statusBarReplacement_->setFrame(*out.statusBarStripFrame);
        // Whether the strip takes touches is decided anew after each pass, since the title bar may
        // have moved.
        updateStatusBarReplacementUserInteractionStatus();
    } else if (statusBarReplacement_) {
        statusBarReplacement_->removeFromSuperview();
        statusBarReplacement_.reset();
    }

    // Only now may scrolling a margin move the content again.
    if (leftMargin_) leftMargin_->delegate = this;
    if (rightMargin_) rightMargin_->delegate = this;
    isPerformingLayout_ = false;
}

}  // namespace browser
