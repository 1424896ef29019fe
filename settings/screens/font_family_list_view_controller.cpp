/*
 * Fills a table with the installed font families and leads from a tapped family to the list of its
 * faces. The names are read again on each appearance, and the row count, the cells and the taps
 * all index that one vector. The current font and the delegate are only handed on to the style
 * list, which does the reporting.
 */
#include "settings/screens/font_family_list_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "settings/screens/font_style_list_view_controller.hpp"

namespace settings {
namespace {

constexpr const char* kIdentifier = "FontFamilyCell";

}  // namespace

void FontFamilyListViewController::viewWillAppear(bool animated) {
    putCloseButton();
    setTitleUnlessGiven(platform::localized(u"Font"));
    // Filled before reloadData, because the table takes its row count and cells from this vector.
    families_ = platform::GraphicsEnvironment::current().fonts().families();
    tableView().reloadData();
    TagTableViewController::viewWillAppear(animated);
}

std::shared_ptr<platform::TableViewCell> FontFamilyListViewController::cell(platform::TableView& tableView,
                                                                            platform::IndexPath path) {
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(kIdentifier);
    if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Default, kIdentifier);
    const std::string& family = families_.at(path.row);
    cell->textLabel().setText(platform::u16(family));
    // Each family in its own regular face, where it has one.
    const auto faces = platform::GraphicsEnvironment::current().fonts().faces(family);
    const double size = platform::Font::system(17).pointSize();
    std::optional<platform::Font> shown;
    // The first upright face is taken, and a later one replaces it only at weight 400. With
    // upright weights 300, 400 and 700 the row ends with the 400 face; a family with italics alone
    // gets the system font.
    for (const platform::Face& face : faces)
        if (!face.italic && (!shown || face.weight == 400)) shown = platform::Font::named(face.postscriptName, size);
    cell->textLabel().setFont(shown.value_or(platform::Font::system(size)));
    // Without a current font no family is checked and each row shows the disclosure arrow.
    const bool current = currentFont && currentFont->familyName() == family;
    cell->setAccessoryType(current ? platform::Accessory::Checkmark : platform::Accessory::DisclosureIndicator);
    return cell;
}

void FontFamilyListViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    tableView.deselectRow(path, true);
    // A path outside the vector is ignored, so the index below is in range.
    if (path.row < 0 || path.row >= static_cast<int>(families_.size())) return;
    auto styles = std::make_shared<FontStyleListViewController>(families_[path.row], currentFont, delegate);
    if (platform::NavigationController* navigation = navigationController()) navigation->push(styles, true);
}

}  // namespace settings
