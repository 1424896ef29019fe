/*
 * Lists the default tags, one per row, with a swatch of the colour stored at the same index of
 * array_. The row number links everything: didSelect gives it to the picker as the user tag, and
 * colorPicker receives it back as the index to replace. Edits go straight to the array, and the
 * list shows them when viewWillAppear reloads it.
 */
#include "settings/screens/tag_and_color_settings_view_controller.hpp"

#include "outline_view/default_tags.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/color_picker/color_swatch_view.hpp"
#include "settings/color_picker/hex_color_view_controller.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "shell/theme.hpp"

namespace settings {

namespace {

// With 5 entries, row 5 gives nullopt, as does a missing array. A negative row converts to a huge
// size_t and fails the same bound.
std::optional<platform::Color> colorAt(const std::optional<platform::Array>& array, std::size_t row) {
    if (!array || row >= array->size()) return std::nullopt;
    return PerTagArray::colorOf((*array)[row]);
}

}  // namespace

TagAndColorSettingsViewController::TagAndColorSettingsViewController()
    : TagAndColorSettingsViewController(PerTagArray::lightColors(), "TagAndColorDataCell") {}

// Lets a derived screen run the same code on another array with its own reuse identifier.
TagAndColorSettingsViewController::TagAndColorSettingsViewController(PerTagArray array, std::string reuseIdentifier)
    : array_(std::move(array)), reuseIdentifier_(std::move(reuseIdentifier)) {}

TagAndColorSettingsViewController::~TagAndColorSettingsViewController() {
    // The picker may outlive this screen, so its pointer back is cleared, but only if it still
    // points here.
    std::shared_ptr<HexColorViewController> picker = picker_.lock();
    if (picker && picker->delegate() == this) picker->setDelegate(nullptr);
}

void TagAndColorSettingsViewController::viewWillAppear(bool animated) {
    setTitleUnlessGiven(platform::localized(u"Tags And Colors"));
    putCloseButton();
    tableView().reloadData();
    TagTableViewController::viewWillAppear(animated);
}

int TagAndColorSettingsViewController::numberOfRows(platform::TableView&, int) {
    return static_cast<int>(outline_view::defaultTags().size());
}

std::shared_ptr<platform::TableViewCell> TagAndColorSettingsViewController::cell(platform::TableView& tableView,
                                                                                 platform::IndexPath path) {
    std::vector<std::u16string> tags = outline_view::defaultTags();
    auto cell = IFControlTableViewCell::reusable(tableView, reuseIdentifier_);
    cell->setAccessoryType(platform::Accessory::DisclosureIndicator);
    // Drawing a row can lengthen the stored array: with 5 entries and 6 tags it grows to 6 before
    // the swatch is looked up.
    std::optional<platform::Array> colors = array_.grownTo(tags.size());
    cell->textLabel().setText(static_cast<std::size_t>(path.row) < tags.size() ? tags[path.row] : u"");
    cell->textLabel().setFont(shell::theme().font());
    if (colors) {
        auto swatch = std::make_shared<ColorSwatchView>();
        swatch->setColor(colorAt(colors, path.row));
        cell->setView(swatch);
    } else {
        // A reused cell may still carry a swatch from an earlier row, so it is cleared explicitly.
        cell->setView(nullptr);
    }
    return cell;
}

void TagAndColorSettingsViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    std::vector<std::u16string> tags = outline_view::defaultTags();
    auto picker = std::make_shared<HexColorViewController>();
    picker->setHexColor(colorAt(array_.read(), path.row));
    picker->setUserTag(path.row);
    picker->setColorTag(HexColorViewController::kTagColorList);
    picker->setDelegate(this);
    picker->navigationItem().title = static_cast<std::size_t>(path.row) < tags.size() ? tags[path.row] : u"";
    picker->navigationItem().rightItem = makeCloseButton(*picker);
    // Held weakly: once pushed, the picker is kept alive by the navigation controller.
    picker_ = picker;
    if (platform::NavigationController* navigation = navigationController()) navigation->push(picker, true);
    tableView.deselectRow(path, true);
    tableView.reloadData();
}

void TagAndColorSettingsViewController::colorPicker(HexColorViewController&, const platform::Color& color,
                                                    std::int64_t userTag) {
    // The check must precede the cast, since -1 would become a huge index.
    if (userTag < 0) return;
    array_.replace(static_cast<std::size_t>(userTag), PerTagArray::colorEntry(color));
}

}  // namespace settings
