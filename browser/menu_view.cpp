/*
 * Shows a list of items as table rows and turns touches on them into the caller's actions. A
 * caller empties the menu, adds items, sets the target and actions and shows it; the refresh then
 * reloads the table and layout sizes the popup, and closing empties the list again. A row number
 * is an index into items_, so the table must be reloaded when the list changes. items_ and
 * selectedItems_ share the item objects, so a choice is recognised by identity and two rows with
 * equal text stay apart.
 */
#include "browser/menu_view.hpp"

#include <algorithm>
#include <cmath>

#include "browser/separator_menu_view_cell.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/text_layout.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace browser {

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;

namespace {

// Sizes in points. An item at level 2 with a check mark needs 2 * 10 + 30 + 16, so 66 points more
// than its text.
constexpr double kSeparatorRowHeight = 10;
constexpr double kLongTextExtraHeight = 20;
constexpr double kIndentationStep = 10;
constexpr double kTextRoom = 30;
constexpr double kCheckmarkRoom = 16;
// A menu wider than its window falls back to the phone's width.
constexpr double kFallbackWidth = 320;
constexpr int kMaximumLines = 7;

// A type of its own, by which the context finds the menu again.
struct SharedMenu {
    std::shared_ptr<MenuView> menu = std::make_shared<MenuView>();
};

platform::Color pair(const platform::Color& light, const platform::Color& dark) {
    return shell::dm_colorWithColorLight(light, dark);
}

}  // namespace

// The menu belongs to the platform context and not to a static variable, so a new context starts
// with a new menu.
std::shared_ptr<MenuView> MenuView::sharedInstance() {
    platform::PlatformContext& context = platform::context();
    if (auto* shared = context.extension<SharedMenu>()) return shared->menu;
    return context.setExtension(std::make_unique<SharedMenu>()).menu;
}

// The base class is handed the table when it is built, so the table has to be made before either
// of them.
MenuView::MenuView() : MenuView(std::make_shared<TableView>(platform::TableStyle::Plain)) {}

// Bases are initialized before members, so the base has its copy of the pointer before table_
// takes the original by move.
MenuView::MenuView(std::shared_ptr<TableView> table) : HUDBackgroundView(table), table_(std::move(table)) {
    table_->alwaysBounceVertical = false;
    table_->separatorStyle = platform::SeparatorStyle::None;
    table_->setBackgroundColor(platform::Color::clear());
    table_->setOpaque(false);
    table_->indicatorStyle = platform::IndicatorStyle::Black;
    table_->scrollEnabled = true;
    table_->dataSource = this;
    table_->tableDelegate = this;
    table_->registerCell(kCellIdentifier, [this] { return makeItemCell(); });
    table_->registerCell(SeparatorMenuViewCell::kReuseIdentifier,
                         [] { return std::make_shared<SeparatorMenuViewCell>(); });
}

// The table is shared and may outlive the menu, so its pointers back to the menu are cut here.
MenuView::~MenuView() {
    table_->dataSource = nullptr;
    table_->tableDelegate = nullptr;
}

std::shared_ptr<TableViewCell> MenuView::makeItemCell() {
    auto cell = std::make_shared<TableViewCell>(platform::CellStyle::Default, kCellIdentifier);
    // An empty view for cell() to colour with the accent.
    cell->setSelectedBackgroundView(std::make_shared<platform::View>());
    auto press = std::make_shared<platform::LongPressGestureRecognizer>();
    // The handler holds a plain this, and a cell may outlive the menu. The watched token tells it
    // that the menu is gone, and the press is then dropped.
    auto alive = alive_.watch();
    press->action = [this, alive](platform::GestureRecognizer& recognizer) {
        if (!alive.expired()) handleLongPress(recognizer);
    };
    cell->addGestureRecognizer(press);
    return cell;
}

void MenuView::addItem(std::shared_ptr<MenuViewItem> item) { items_.push_back(std::move(item)); }

void MenuView::removeAllItems() {
    items_.clear();
    selectedItems_.clear();
    // A menu that sets no long-press action must not send the one of the menu before.
    longPressAction_ = {};
    // Without the reload the table could ask for a row that is no longer there, and cell() would
    // throw from at().
    table_->reloadData();
}

// The index stays when the list is emptied, so it is checked against the current size and gives
// null after a close.
std::shared_ptr<MenuViewItem> MenuView::longPressItem() const {
    return longPressItemIndex_ < items_.size() ? items_[longPressItemIndex_] : nullptr;
}

void MenuView::send(const Action& action) {
    if (!action || target_.expired()) return;
    // The handler may close and refill the menu.
    auto keep = shared_from_this();
    // Runs a copy, because the argument may be longPressAction_ itself: a handler that calls
    // removeAllItems would otherwise destroy the function while it runs.
    Action running = action;
    running(*this);
}

// The items go only now, when the popup has closed, so the rows stay drawn during the fade.
void MenuView::didClose() {
    removeAllItems();
    HUDBackgroundView::didClose();
}

void MenuView::refreshFromDefaults() {
    HUDBackgroundView::refreshFromDefaults();
    // Set before the reload and the layout, which both use it. A leading of 21 gives 27.3, cut to
    // 27.
    table_->rowHeight = std::trunc(shell::theme().leading() * 1.3);
    table_->reloadData();
    setNeedsLayout();
}

double MenuView::rowHeight(const MenuViewItem& item) const {
    if (item.separator) return kSeparatorRowHeight;
    // A text of 32 units keeps the plain height; one of 33 gets 20 points more. The length
    // decides, not the measured width.
    return table_->rowHeight + (item.text.size() > kLongTextLength ? kLongTextExtraHeight : 0);
}

void MenuView::layoutSubviews() {
    const platform::Font font = shell::theme().font();
    double width = 0, height = 0;
    for (const auto& item : items_) {
        double itemWidth = platform::measureLine(item->text, font).width +
                           static_cast<double>(item->indentationLevel) * kIndentationStep + kTextRoom +
                           (item->checked ? kCheckmarkRoom : 0);
        width = std::max(width, itemWidth);
        height += rowHeight(*item);
    }
    if (width > bounds().width()) width = kFallbackWidth;
    // The size is the widest item by the sum of the row heights. It must be set before the base
    // class lays out, which moves the popup from the origin to its anchor.
    setHudViewFrame(platform::Rect(0, 0, width, height));
    HUDBackgroundView::layoutSubviews();
}

int MenuView::numberOfRows(TableView&, int) { return static_cast<int>(items_.size()); }

std::optional<double> MenuView::heightForRow(TableView&, IndexPath path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= items_.size()) return std::nullopt;
    return rowHeight(*items_[path.row]);
}

// A reused cell still has the look of its last row, so text, indentation, text colour, selection
// style and accessory are set again for each item.
std::shared_ptr<TableViewCell> MenuView::cell(TableView& table, IndexPath path) {
    const MenuViewItem& item = *items_.at(path.row);
    if (item.separator) {
        auto separator = table.dequeueReusableCell(SeparatorMenuViewCell::kReuseIdentifier);
        separator->setNeedsDisplay();
        return separator;
    }

    shell::Theme& theme = shell::theme();
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    platform::Label& label = cell->textLabel();
    label.setFont(theme.font());
    label.setNumberOfLines(kMaximumLines);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setText(item.text);
    cell->setBackgroundColor(platform::Color::clear());
    cell->setOpaque(false);
    cell->indentationLevel = static_cast<int>(item.indentationLevel);

    const bool inkTint = platform::UserDefaults::standard().boolean(shell::TintColorDefaultsKey);
    // One accent serves both the selected background and the tint, so the two match.
    const platform::Color accent =
        inkTint ? pair(theme.inkColor(), theme.darkInkColor()) : pair(theme.editorColor(), theme.darkEditorColor());
    if (const auto& selected = cell->selectedBackgroundView()) selected->setBackgroundColor(accent);
    cell->setTintColor(accent);
    if (item.enabled) {
        label.setTextColor(pair(theme.inkColor(), theme.darkInkColor()));
        label.setHighlightedTextColor(pair(theme.paperColor(), theme.darkPaperColor()));
        cell->selectionStyle = platform::SelectionStyle::Default;
    } else {
        label.setTextColor(pair(theme.inkColorByPercent(0.5), theme.darkInkColorByPercent(0.5)));
        cell->selectionStyle = platform::SelectionStyle::None;
    }
    // The mark follows selectedItems_; the item's own checked flag counts only in the width.
    const bool chosen = std::find(selectedItems_.begin(), selectedItems_.end(), items_[path.row]) != selectedItems_.end();
    cell->setAccessoryType(chosen ? platform::Accessory::Checkmark : platform::Accessory::None);
    return cell;
}

// Tapping First and then Second sends the action twice and leaves both checked; tapping First
// again unchecks it and sends nothing. The cell's mark decides while the row has a cell, and
// selectedItems_ decides otherwise.
void MenuView::didSelect(TableView& table, IndexPath path) {
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < items_.size()) {
        std::shared_ptr<MenuViewItem> item = items_[path.row];
        if (item->enabled) {
            TableViewCell* cell = table.cellForRow(path);
            auto chosen = std::find(selectedItems_.begin(), selectedItems_.end(), item);
            bool checked = cell ? cell->accessoryType() == platform::Accessory::Checkmark : chosen != selectedItems_.end();
            if (checked) {
                if (cell) cell->setAccessoryType(platform::Accessory::None);
                if (chosen != selectedItems_.end()) selectedItems_.erase(chosen);
            } else {
                if (cell) cell->setAccessoryType(platform::Accessory::Checkmark);
                // Stored before the send, because the handler reads its choice from the end of
                // this list.
                selectedItems_.push_back(item);
                send(action_);
            }
        }
    }
    // Reached for disabled rows too, so no row stays highlighted.
    table.deselectRow(path, true);
}

void MenuView::handleLongPress(platform::GestureRecognizer& recognizer) {
    // A press goes through several states; taking only the first sends the action once per press.
    if (recognizer.state() != platform::GestureState::Began) return;
    auto path = table_->indexPathForRow(recognizer.location(table_.get()));
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= items_.size()) return;
    // Stored before the send, because the handler asks longPressItem() for the row. A press on a
    // disabled row moves the index but sends nothing.
    longPressItemIndex_ = static_cast<std::size_t>(path->row);
    if (items_[longPressItemIndex_]->enabled) send(longPressAction_);
}

}  // namespace browser
