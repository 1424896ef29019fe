/*
 * Lists the faces of one family, sorted by weight, and reports the tapped one to the delegate. The
 * faces are read and sorted on each appearance, and the cells and taps use that sorted order. The
 * current font decides which row is checked and at what size the choice is reported; after the
 * report the screen leaves together with the family list beneath it.
 */
#include "settings/screens/font_style_list_view_controller.hpp"

#include <algorithm>

#include "platform/foundation/text.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "settings/screens/font_picker_delegate.hpp"

namespace settings {
namespace {

constexpr const char* kIdentifier = "FontStyleCell";
// The size of the row labels, and also of the reported font when there is no current font.
constexpr double kShownSize = 17;

}  // namespace

FontStyleListViewController::FontStyleListViewController(std::string family, std::optional<platform::Font> currentFont,
                                                         FontPickerDelegate* delegate)
    : family_(std::move(family)), currentFont_(std::move(currentFont)), delegate_(delegate) {}

void FontStyleListViewController::viewWillAppear(bool animated) {
    putCloseButton();
    setTitleUnlessGiven(platform::u16(family_));
    faces_ = platform::GraphicsEnvironment::current().fonts().faces(family_);
    // Lighter faces come first, and at equal weight upright comes before italic: 400, 400 italic,
    // 700, 700 italic. Faces equal in both keep the catalogue's order.
    std::stable_sort(faces_.begin(), faces_.end(), [](const platform::Face& a, const platform::Face& b) {
        return a.weight != b.weight ? a.weight < b.weight : !a.italic && b.italic;
    });
    tableView().reloadData();
    TagTableViewController::viewWillAppear(animated);
}

std::shared_ptr<platform::TableViewCell> FontStyleListViewController::cell(platform::TableView& tableView,
                                                                           platform::IndexPath path) {
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(kIdentifier);
    if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Subtitle, kIdentifier);
    const platform::Face& face = faces_.at(path.row);
    // A face without a style name is listed by its PostScript name, so the row is not blank.
    cell->textLabel().setText(platform::u16(face.style.empty() ? face.postscriptName : face.style));
    cell->textLabel().setFont(
        platform::Font::named(face.postscriptName, kShownSize).value_or(platform::Font::system(kShownSize)));
    cell->detailTextLabel().setText(platform::u16(face.postscriptName));
    // The PostScript name tells one face of the family from another; the family name would match
    // every row.
    const bool current = currentFont_ && currentFont_->name() == face.postscriptName;
    cell->setAccessoryType(current ? platform::Accessory::Checkmark : platform::Accessory::None);
    return cell;
}

void FontStyleListViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    tableView.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(faces_.size())) return;
    const double size = currentFont_ ? currentFont_->pointSize() : kShownSize;
    std::optional<platform::Font> chosen = platform::Font::named(faces_[path.row].postscriptName, size);
    // When the face cannot be made into a font, nothing is reported and the list stays open.
    if (!chosen) return;
    if (delegate_) delegate_->fontPickerDidSelectFont(*chosen);
    // Back past the family list to the screen that opened the lists.
    if (platform::NavigationController* navigation = navigationController()) {
        // The first pop is not animated, so the user sees one movement although two lists go. The
        // controller is fetched once, before this screen leaves its stack.
        navigation->pop(false);
        navigation->pop(true);
    }
}

}  // namespace settings
