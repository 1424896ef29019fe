/*
 * Shows five fixed formats and keeps one check mark on the row last tapped. The format names have
 * two uses: they are handed to the delegate as they stand and are localized only for display. A
 * tap reports the format first, then moves the mark and reloads the table.
 */
#include "settings/screens/format_font_table_view_controller.hpp"

#include <array>

#include "platform/foundation/localized.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "settings/screens/format_font_table_view_controller_delegate.hpp"
#include "shell/theme.hpp"

namespace settings {

namespace {

constexpr const char* kIdentifier = "Cell Identifier";

// Both texts are kept unlocalized; cell translates them when it fills a row.
struct Format {
    std::u16string name, detail;
};

// Row numbers index this table directly, so its order is the order on screen. The array's size is
// tied to kFormatCount, which is also the row count.
const std::array<Format, FormatFontTableViewController::kFormatCount>& formats() {
    static const std::array<Format, FormatFontTableViewController::kFormatCount> all{{
        {u"Default", u"No Change in Font"},
        {u"Bold", u"Will make font bold if available"},
        {u"Italic", u"Will make font italic if available"},
        {u"Light", u"Will make font light if available"},
        {u"Underline", u"Will make font underline"},
    }};
    return all;
}

// The table's tint: the platform draws its check mark in a fixed grey, so
// the row carries a check mark of its own in the tint colour.
std::shared_ptr<platform::Label> tintedCheckmark() {
    auto mark = std::make_shared<platform::Label>(platform::Rect(0, 0, platform::TableViewCell::kAccessoryWidth, 44));
    mark->setText(u"\u2713");
    mark->setAlignment(platform::Alignment::Center);
    mark->setTextColor(shell::theme().inkColor());
    return mark;
}

}  // namespace

// Gives the name before localization, the same string that didSelect reports. A row outside 0 to 4
// makes at throw.
const std::u16string& FormatFontTableViewController::formatName(int row) { return formats().at(row).name; }

void FormatFontTableViewController::viewWillAppear(bool animated) {
    putCloseButton();
    tableView().reloadData();
    TagTableViewController::viewWillAppear(animated);
}

std::shared_ptr<platform::TableViewCell> FormatFontTableViewController::cell(platform::TableView& tableView,
                                                                             platform::IndexPath path) {
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(kIdentifier);
    if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Subtitle, kIdentifier);
    const Format& format = formats().at(path.row);
    cell->textLabel().setText(platform::localized(format.name));
    cell->detailTextLabel().setText(platform::localized(format.detail));
    cell->detailTextLabel().setTextColor(platform::Color::white(0.5));
    // An empty checked path equals no row, so nothing is marked until a row has been tapped.
    bool checked = checkedIndexPath_ == path;
    cell->setAccessoryType(checked ? platform::Accessory::Checkmark : platform::Accessory::None);
    // Set in both cases, because a reused cell may still carry the mark from another row.
    cell->setAccessoryView(checked ? tintedCheckmark() : nullptr);
    return cell;
}

void FormatFontTableViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    selectedString_ = formats().at(path.row).name;
    // The delegate is called before the check mark moves: selectedString() already gives the new
    // format, while checkedIndexPath() still gives the previous row.
    if (delegate_) delegate_->formatFontTableViewController(*this, selectedString_);
    checkedIndexPath_ = path;
    tableView.reloadData();
}

}  // namespace settings
