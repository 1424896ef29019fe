/*
 * Lays out and draws one row of the folder table within the padding its ancestors provide.
 * showEntry fills the row with a name, a colour and a spoken label, and a reused row is filled the
 * same way. willTransitionToState notes whether the delete button is out, and layoutSubviews reads
 * that note to place the button and shorten the content view. Layout starts with the base class's
 * own pass and then moves the pieces, so the frames set here are the ones that last.
 */
#include "browser/folder_view_cell.hpp"

#include <cmath>

#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/graphics/context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/layer.hpp"
#include "shell/application_view.hpp"
#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"
#include "shell/view_helpers.hpp"

namespace browser {
namespace {

// The padded part of the row, full height.
platform::Rect paddedBounds(const platform::View& view) {
    const platform::EdgeInsets p = shell::ancestorPadding(view);
    const platform::Rect b = view.bounds();
    // The width stops at zero, so a row narrower than its padding gives an empty rectangle: 20
    // points less 16 on each side is 0, not -12.
    return platform::Rect(b.minX() + p.left, b.minY(), std::max(0.0, b.width() - p.left - p.right), b.height());
}

}  // namespace

FolderViewCell::FolderViewCell() : TableViewCell(platform::CellStyle::Default, kReuseIdentifier) {
    platform::View& content = contentView();
    // The drawn name ends one point above the bottom of the content view, and the flexible width
    // and height keep that gap as the row changes size.
    content_ = std::make_shared<FolderCellViewContent>(
        platform::Rect(0, 0, content.bounds().width(), std::max(0.0, content.bounds().height() - 1)));
    content_->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    content.addSubview(content_);
    setBackgroundColor(platform::Color::clear());
    // Its rule spans its width, which follows the window's.
    setContentMode(platform::ContentMode::Redraw);
}

void FolderViewCell::showEntry(std::u16string name, platform::Color color, bool isDirectory) {
    // The label is put together before the name is moved into the content view below, because the
    // name is not usable after that. A folder called Notes reads as "Notes, folder".
    accessibilityLabel = platform::format(
        u"%@, %@", {name, platform::localized(isDirectory ? u"folder" : u"document")});
    content_->setName(std::move(name));
    content_->setColor(std::move(color));
}

void FolderViewCell::refreshFromDefaults() {
    setBackgroundColor(platform::Color::clear());
    // A row may have no selected background, or one that does not refresh; the cast gives null in
    // both cases.
    if (auto* selected = dynamic_cast<shell::RefreshesFromDefaults*>(selectedBackgroundView().get()))
        selected->refreshFromDefaults();
    // The rule's colour is looked up while drawing, so a redraw is enough to pick up a changed
    // theme.
    setNeedsDisplay();
}

void FolderViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // A row reused after a swipe would otherwise lay out its next entry as if the delete button
    // were still out.
    showingDeleteConfirmation_ = false;
}

void FolderViewCell::willTransitionToState(std::uint32_t mask) {
    TableViewCell::willTransitionToState(mask);
    // The mask can carry several states at once, so only the delete bit is tested.
    showingDeleteConfirmation_ = (mask & platform::cell_state::ShowingDeleteConfirmation) != 0;
}

void FolderViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const platform::Rect b = bounds();
    const platform::Rect padded = paddedBounds(*this);
    if (const std::shared_ptr<platform::View>& accessory = accessoryView()) {
        // The accessory goes in at the back, and only once: later layouts find its superview set
        // and just move it.
        if (!accessory->superview()) insertSubview(accessory, 0);
        const platform::Size size = accessory->frame().size;
        // Rounding keeps the accessory on whole points: 20 points high in a row of 43 gives 11.5,
        // which becomes 12.
        accessory->setFrame(platform::Rect(padded.maxX() - size.width, std::round((b.height() - size.height) / 2),
                                           size.width, size.height));
    }
    platform::View* confirmation = deleteConfirmationView();
    if (showingDeleteConfirmation_ && confirmation) {
        platform::animation::animate(0, 0, {.beginFromCurrentState = true}, [&] {
            const platform::Size size = confirmation->frame().size;
            // With a row 400 wide, a right padding of 16 and a button 80 wide, x is 384 - 80 + 6 =
            // 310. The button then ends at 390, and the content view gets a width of 310, so the
            // name stops where the button starts.
            const double x = padded.maxX() - size.width + kDeleteButtonOverhang;
            confirmation->setFrame(platform::Rect(x, std::round((b.height() - size.height) / 2), size.width, size.height));
            platform::Rect content = contentView().frame();
            contentView().setFrame(platform::Rect(content.minX(), content.minY(), x, content.height()));
        });
    }
    // Both backgrounds take the whole row, not the padded part; the selection bar applies the
    // padding itself when it draws.
    if (backgroundView()) backgroundView()->setFrame(b);
    if (selectedBackgroundView()) selectedBackgroundView()->setFrame(b);

    // Rows do not animate while the keyboard or focus mode moves the screen.
    shell::ApplicationView* root = shell::ApplicationView::containing(*this);
    shell::RootViewOwner* owner = root ? root->owner() : nullptr;
    if (owner && owner->animatingKeyboardOrDocumentFocusMode()) {
        // The last subview of the delete confirmation keeps its animations, so the button can go
        // on sliding while the rest of the row stands still.
        const platform::View* keep = confirmation && !confirmation->subviews().empty()
                                         ? confirmation->subviews().back().get()
                                         : nullptr;
        for (platform::View* view : shell::allMySubviews(*this))
            if (view != this && view != keep) view->layer().removeAllAnimations();
    }
}

void FolderViewCell::draw(platform::Context& context, platform::Rect) {
    shell::Theme& theme = shell::theme();
    const platform::Rect padded = paddedBounds(*this);
    context.fillRect(platform::Rect(padded.minX(), bounds().maxY() - 1, padded.width(), 1),
                     shell::dm_colorWithColorLight(theme.inkColorByPercent(0.15), theme.darkInkColorByPercent(0.15)));
}

}  // namespace browser
