/*
 * Lists the default tags with the name of the font format stored at the same index of array_. A
 * tap pushes the format list with this screen as its delegate. The delegate call carries a format
 * but no row, so didSelect saves the row in cellTag_ and the callback writes there.
 */
#include "settings/screens/tag_and_font_settings_view_controller.hpp"

#include "outline_view/default_tags.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "settings/screens/format_font_table_view_controller.hpp"
#include "shell/theme.hpp"

namespace settings {

namespace {

// Gives empty text when there is no array, when the row is past its end, or when the entry is not
// a string.
std::u16string formatAt(const std::optional<platform::Array>& array, std::size_t row) {
    if (!array || row >= array->size() || !(*array)[row].asString()) return {};
    return *(*array)[row].asString();
}

// Returns a copy, which lets didSelect pass a temporary vector.
std::u16string tagAt(const std::vector<std::u16string>& tags, std::size_t row) {
    return row < tags.size() ? tags[row] : std::u16string();
}

}  // namespace

TagAndFontSettingsViewController::TagAndFontSettingsViewController() = default;

TagAndFontSettingsViewController::~TagAndFontSettingsViewController() {
    // Clears the list's pointer to this screen in case the list lives longer, unless another
    // delegate has been set since.
    std::shared_ptr<FormatFontTableViewController> list = list_.lock();
    if (list && list->delegate() == this) list->setDelegate(nullptr);
}

void TagAndFontSettingsViewController::viewWillAppear(bool animated) {
    setTitleUnlessGiven(platform::localized(u"Tags And Font Formats"));
    putCloseButton();
    // Picks up a format chosen while the format list was on top, since the callback itself does
    // not reload.
    tableView().reloadData();
    TagTableViewController::viewWillAppear(animated);
}

int TagAndFontSettingsViewController::numberOfRows(platform::TableView&, int) {
    return static_cast<int>(outline_view::defaultTags().size());
}

std::shared_ptr<platform::TableViewCell> TagAndFontSettingsViewController::cell(platform::TableView& tableView,
                                                                                platform::IndexPath path) {
    std::vector<std::u16string> tags = outline_view::defaultTags();
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(kReuseIdentifier);
    if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Value1, kReuseIdentifier);
    cell->setAccessoryType(platform::Accessory::DisclosureIndicator);
    // May lengthen the stored array to match the tags: 2 entries with 3 tags become 3.
    std::optional<platform::Array> stored = array_.grownTo(tags.size());
    cell->textLabel().setText(tagAt(tags, path.row));
    cell->detailTextLabel().setText(formatAt(stored, path.row));
    cell->setTag(path.row);
    return cell;
}

void TagAndFontSettingsViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    auto list = std::make_shared<FormatFontTableViewController>();
    // Must be set before the list can report a pick, because it is the index that gets written.
    cellTag_ = path.row;
    list->navigationItem().title = tagAt(outline_view::defaultTags(), path.row);
    list->setDelegate(this);
    list->setSelectedString(formatAt(array_.read(), path.row));
    list_ = list;
    if (platform::NavigationController* navigation = navigationController()) navigation->push(list, true);
    tableView.deselectRow(path, true);
    tableView.reloadData();
}

void TagAndFontSettingsViewController::formatFontTableViewController(FormatFontTableViewController&,
                                                                     const std::u16string& format) {
    // After a tap on row 3, each pick in the open list replaces entry 3, so the last one stands.
    array_.replace(static_cast<std::size_t>(cellTag_), platform::Value(format));
}

}  // namespace settings
