/*
 * A table view for folder rows that takes its row height and background from the theme and lets
 * the keyboard delete the selected row. Deletion takes two steps: the first command reveals the
 * row's delete button, and a second confirms or withdraws it. The key commands on offer and the
 * actions allowed both depend on whether a row is showing that button.
 */
#include "browser/folder_view.hpp"

#include <cmath>

#include "platform/foundation/localized.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {
namespace {

const platform::Selector kOfferDeletion("offerDeletion:");
const platform::Selector kConfirmDeletion("confirmDeletion:");
const platform::Selector kWithdrawDeletion("withdrawDeletion:");

}  // namespace

FolderView::FolderView() : TableView(platform::TableStyle::Plain) {
    separatorStyle = platform::SeparatorStyle::None;
    contentInset = {};
    canCancelContentTouches = false;
    alwaysBounceVertical = true;
    scrollsToTop = true;
    refreshFromDefaults();
}

// Two lines of leading, cut to a whole number: a leading of 20.7 gives 41.
double FolderView::rowHeightForTheme() { return std::trunc(2 * shell::theme().leading()); }

void FolderView::setPadding(platform::EdgeInsets padding) {
    padding_ = padding;
    setNeedsLayout();
    for (const auto& subview : subviews()) subview->setNeedsLayout();
}

void FolderView::refreshFromDefaults() {
    // Null while the view is in no window, as during construction; the background is then clear.
    platform::Window* host = window();
    const bool padFillingScreen = platform::UiContext::current()->device().idiom == platform::Idiom::Pad && host &&
                                  host->isFullScreen();
    shell::Theme& theme = shell::theme();
    setBackgroundColor(padFillingScreen ? shell::dm_colorWithColorLight(theme.paperColor(), theme.darkPaperColor())
                                        : platform::Color::clear());
    rowHeight = rowHeightForTheme();
    setNeedsLayout();
    if (dataSource) reloadData();
}

void FolderView::layoutSubviews() {
    // Catches a theme change nobody announced. The refresh stores the new height, so the layout it
    // requests finds both equal and does not refresh again.
    if (rowHeight != rowHeightForTheme()) refreshFromDefaults();
    TableView::layoutSubviews();
}

void FolderView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    // Before the tap's own work: a document it opens takes the keys from the list.
    becomeFirstResponder();
    TableView::touchesEnded(touches, event);
}

// Delete changes its meaning with the state: pressed twice it offers and then confirms. Return and
// Escape are claimed only while a confirmation shows.
std::vector<platform::KeyCommand> FolderView::keyCommands() const {
    if (!rowShowingDeleteConfirmation())
        return {{platform::key::Delete, 0, kOfferDeletion, platform::localized(u"Delete")}};
    return {{platform::key::Delete, 0, kConfirmDeletion, platform::localized(u"Delete")},
            {u"\r", 0, kConfirmDeletion, platform::localized(u"Delete")},
            {platform::key::Escape, 0, kWithdrawDeletion, platform::localized(u"Cancel")}};
}

bool FolderView::canPerformAction(platform::Selector action, const void*) const {
    // Without the keyboard focus these actions are refused, so keys meant for another view delete
    // nothing here.
    if (!isFirstResponder()) return false;
    if (action == kOfferDeletion) return indexPathForSelectedRow().has_value();
    return (action == kConfirmDeletion || action == kWithdrawDeletion) && rowShowingDeleteConfirmation();
}

bool FolderView::perform(platform::Selector action, const void* sender) {
    if (action == kOfferDeletion) {
        if (auto row = indexPathForSelectedRow()) {
            // A row scrolled out of sight comes into it first: only a shown row has its button.
            if (!cellForRow(*row)) {
                scrollToRow(*row, platform::ScrollPosition::None, false);
                // Lays out at once, so that the row scrolled to has its cell before the swipe
                // below.
                layoutIfNeeded();
            }
            swipeToDelete(*row);
        }
        return true;
    }
    if (action == kConfirmDeletion) {
        // Looked up again at this point, so a confirmation that has gone in the meantime deletes
        // nothing.
        if (auto row = rowShowingDeleteConfirmation()) commitDeletion(*row);
        return true;
    }
    if (action == kWithdrawDeletion) {
        hideDeleteConfirmation();
        return true;
    }
    return TableView::perform(action, sender);
}

bool FolderView::contextMenuRequested(const platform::ContextMenuRequest& request) {
    // The data source answers if it also handles context menus; with none set the cast gives null
    // and the request is declined.
    auto* lister = dynamic_cast<platform::ContextMenuResponder*>(dataSource);
    return lister && lister->contextMenuRequested(request);
}

}  // namespace browser
