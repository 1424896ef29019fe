// The container's input and the messages of its scroll views: margin taps,
// focus-mode swipes, the keyboard, the delegate forwarding and the scrolling
// of the margins, the header bar and the scroller in step with the content.

#include <string>

#include "browser/button.hpp"
#include "browser/browser_view.hpp"
#include "browser/content_view_services.hpp"
#include "browser/margin_scroll_view.hpp"
#include "browser/scroller_view.hpp"
#include "browser/titlebar.hpp"
#include "browser/toolbar.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_context.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/application_view.hpp"
#include "shell/window_mode_host.hpp"

namespace browser {

using platform::Rect;
using platform::ScrollView;

// Passes the tap on only if the content view handles margin taps; with other content, or none, it
// is dropped. The flag is true for the left margin and false for the right.
void BrowserView::singleTapInMargin(MarginScrollView& margin, double y) {
    if (auto* content = dynamic_cast<MarginTapContentView*>(contentView_.get()))
        content->singleTapInMarginLocation(y, &margin == leftMargin_.get());
}

void BrowserView::doubleTapInMargin(MarginScrollView& margin, double y) {
    if (auto* content = dynamic_cast<MarginTapContentView*>(contentView_.get()))
        content->doubleTapInMarginLocation(y, &margin == leftMargin_.get());
}

// The root view does the switching, so a pane outside a root view does nothing, and its toolbar
// buttons are left as they are.
void BrowserView::toggleDocumentFocusMode() {
    shell::ApplicationView* root = rootView();
    if (!root) return;
    root->toggleDocumentFocusMode(nullptr);
    shrinkButtons();
}

// Acts once, when the swipe has ended. As the toggle flips the mode, the stored setting is checked
// first: a left swipe can only enter focus mode and a right swipe only leave it, so repeating one
// does not undo it.
void BrowserView::handleSwipeLeft(platform::GestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureState::Ended) return;
    if (!platform::UserDefaults::standard().boolean(shell::DocumentFocusModeDefaultsKey)) toggleDocumentFocusMode();
}

void BrowserView::handleSwipeRight(platform::GestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureState::Ended) return;
    if (!platform::UserDefaults::standard().boolean(shell::DocumentFocusModeDefaultsKey)) return;
    // A single document on a tablet stays in focus mode.
    const bool phone = platform::UiContext::current()->device().idiom == platform::Idiom::Phone;
    if (phone || shell::isLocalDocMode(static_cast<const platform::View*>(this))) toggleDocumentFocusMode();
}

// Toolbar items that are not of the Button class are passed over.
void BrowserView::shrinkButtons() {
    for (const auto& item : toolbar_->toolbarItems())
        if (auto* button = dynamic_cast<Button*>(item.get())) button->pressShrink();
}

// Runs both when the view is added and when it is removed. The observers hold a plain pointer to
// this view, so their tokens are given up on removal; a move to another superview replaces them.
void BrowserView::didMoveToSuperview() {
    if (!superview()) {
        keyboardShowObserver_ = {};
        keyboardHideObserver_ = {};
        return;
    }
    // The root view has already stored the keyboard's state; the layout reads it.
    auto relayout = [this](const platform::Notification&) { setNeedsLayout(); };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    keyboardShowObserver_ = center.observe(std::string(shell::KeyboardWillShowNotification), nullptr, relayout);
    keyboardHideObserver_ = center.observe(std::string(shell::KeyboardWillHideNotification), nullptr, relayout);
}

// Returns the first view that is tracking, dragging or decelerating, asking the content before the
// left and right margins. When all are at rest it is the content view, which may be null.
ScrollView* BrowserView::activeScrollView() const {
    for (ScrollView* view : {static_cast<ScrollView*>(contentView_.get()), static_cast<ScrollView*>(leftMargin_.get()),
                             static_cast<ScrollView*>(rightMargin_.get())})
        if (view && (view->isTracking() || view->isDragging() || view->isDecelerating())) return view;
    return contentView_.get();
}

// The top of the content is at minus the top inset: with an inset of 44 the offset becomes -44.
// Content that has scrollsToTop switched off stays put.
void BrowserView::statusBarReplacementTapped() {
    if (contentView_ && contentView_->scrollsToTop)
        contentView_->setContentOffset({0, -contentView_->contentInset.top}, true);
}

void BrowserView::updateStatusBarReplacementUserInteractionStatus() {
    if (!statusBarReplacement_) return;
    // The strip takes touches only once the title bar's lower edge is above its own. With a strip
    // ending at 20, a bar ending at 64 keeps it off; scrolled up by 50, the bar ends at 14 and the
    // strip comes on.
    statusBarReplacement_->setUserInteractionEnabled(titlebar_->frame().maxY() < statusBarReplacement_->frame().maxY());
}

void BrowserView::updateScrollViews(ScrollView* driver, ScrollView* dependent1, ScrollView* dependent2) {
    if (!driver) return;
    const platform::Point offset = driver->contentOffset();
    // The scroller follows movement by touch or fling, or while it is itself being dragged. A
    // plain change of offset from code does not update it here.
    if (driver->isTracking() || driver->isDecelerating() || scroller_->tracking())
        scroller_->updateScrollerViewFromScrollView(*driver, !isPerformingLayout_);
    for (ScrollView* dependent : {dependent1, dependent2}) {
        if (!dependent) continue;
        // The one moved by the user takes over a fling of the others.
        if (dependent->isDecelerating()) dependent->stopDeceleration();
        // A scroll view's bounds origin is its content offset, so this moves the dependent at once
        // to the driver's position and keeps its size.
        dependent->setBounds(Rect(offset, dependent->bounds().size));
    }
}

// Only the content view has a delegate of its own to pass messages to. For the margins this is
// null, as it is when the content came without a delegate.
platform::ScrollViewDelegate* BrowserView::forwardee(const ScrollView& scrollView) const {
    return &scrollView == contentView_.get() ? originalContentViewDelegate_ : nullptr;
}

platform::TableViewDelegate* BrowserView::tableForwardee(const platform::TableView& tableView) const {
    return &tableView == contentView_.get() ? originalTableViewDelegate_ : nullptr;
}

void BrowserView::didScroll(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView)) delegate->didScroll(scrollView);

    ScrollView* content = contentView_.get();
    ScrollView* left = leftMargin_.get();
    ScrollView* right = rightMargin_.get();
    // The one being moved drives the two others: tracking first, then decelerating, else the sender.
    struct Rule {
        ScrollView *driver, *first, *second;
    };
    // Each view is paired with the two that must follow it. If the left margin is being dragged
    // while the content reports a scroll, the left margin still drives, so the content's message
    // cannot pull it back.
    const Rule rules[] = {{content, left, right}, {left, content, right}, {right, left, content}};
    const Rule* chosen = nullptr;
    for (const Rule& rule : rules)
        if (!chosen && rule.driver && rule.driver->isTracking()) chosen = &rule;
    for (const Rule& rule : rules)
        if (!chosen && rule.driver && rule.driver->isDecelerating()) chosen = &rule;
    // Reached when none of the three is being moved by touch or fling, as after an offset set from
    // code. A sender that is none of them matches no rule, and nothing is aligned.
    for (const Rule& rule : rules)
        if (!chosen && rule.driver == &scrollView) chosen = &rule;
    if (chosen) updateScrollViews(chosen->driver, chosen->first, chosen->second);

    if (headerBarsScroll_ && content && !titlebar_->hidden()) {
        Rect frame = titlebar_->frame();
        // With a top inset of 44, content at rest has the offset -44 and the bar sits at 0.
        // Scrolled by 30, the offset is -14 and the bar moves to -30; pulled down by 20, it moves
        // to 20.
        frame.origin.y = -content->contentOffset().y - content->contentInset.top;
        titlebar_->setFrame(platform::integral(frame));
    }
    // Comes after the bar has moved, since it compares the bar's new frame with the strip.
    updateStatusBarReplacementUserInteractionStatus();
}

void BrowserView::willBeginDragging(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView)) delegate->willBeginDragging(scrollView);
}

void BrowserView::didEndDragging(ScrollView& scrollView, bool willDecelerate) {
    if (auto* delegate = forwardee(scrollView)) delegate->didEndDragging(scrollView, willDecelerate);
}

void BrowserView::willBeginDecelerating(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView)) delegate->willBeginDecelerating(scrollView);
}

void BrowserView::didEndDecelerating(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView)) delegate->didEndDecelerating(scrollView);
}

void BrowserView::willBeginScrollingAnimation(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView)) delegate->willBeginScrollingAnimation(scrollView);
    // Only the content's animation counts, not a margin's. The flag changes after the delegate has
    // been told, both here and at the end, so the delegate still sees the earlier state.
    if (&scrollView == contentView_.get()) performingScrollAnimation_ = true;
}

void BrowserView::didEndScrollingAnimation(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView)) delegate->didEndScrollingAnimation(scrollView);
    if (&scrollView == contentView_.get()) performingScrollAnimation_ = false;
}

std::optional<bool> BrowserView::shouldScrollToTop(ScrollView& scrollView) {
    if (auto* delegate = forwardee(scrollView))
        if (auto answer = delegate->shouldScrollToTop(scrollView)) return answer;
    return true;
}

std::optional<double> BrowserView::heightForRow(platform::TableView& tableView, platform::IndexPath row) {
    if (auto* delegate = tableForwardee(tableView))
        if (auto answer = delegate->heightForRow(tableView, row)) return answer;
    // This view stands in as the table's delegate, so without an answer from the original one it
    // has to supply the table's own row height.
    return tableView.rowHeight;
}

std::optional<std::optional<platform::IndexPath>> BrowserView::willSelect(platform::TableView& tableView,
                                                                            platform::IndexPath row) {
    // Two levels of optional: an empty outer one means no answer, so the row is selected as usual.
    // A filled outer one with an empty inner one is an answer, namely that nothing be selected,
    // and must be passed on unchanged.
    if (auto* delegate = tableForwardee(tableView))
        if (auto answer = delegate->willSelect(tableView, row)) return answer;
    return std::optional<platform::IndexPath>(row);
}

void BrowserView::didSelect(platform::TableView& tableView, platform::IndexPath row) {
    if (auto* delegate = tableForwardee(tableView)) delegate->didSelect(tableView, row);
}

std::optional<platform::EditingStyle> BrowserView::editingStyle(platform::TableView& tableView,
                                                                  platform::IndexPath row) {
    if (auto* delegate = tableForwardee(tableView))
        if (auto answer = delegate->editingStyle(tableView, row)) return answer;
    // No editing control, unlike the platform's default.
    return platform::EditingStyle::None;
}

std::optional<std::u16string> BrowserView::titleForDeleteConfirmation(platform::TableView& tableView,
                                                                        platform::IndexPath row) {
    // The delegate's answer goes back even when empty, as there is no title of this view's own to
    // fall back on.
    if (auto* delegate = tableForwardee(tableView)) return delegate->titleForDeleteConfirmation(tableView, row);
    return std::nullopt;
}

}  // namespace browser
