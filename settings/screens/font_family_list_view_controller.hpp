#pragma once
// The installed font families, the current font's family checked. A tap
// pushes the family's styles, where the user picks the face.

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/font.hpp"
#include "settings/screens/tag_table_view_controller.hpp"

namespace settings {

struct FontPickerDelegate;

class FontFamilyListViewController : public TagTableViewController {
public:
    // Not owned: the opener lies below the list in its navigation stack.
    FontPickerDelegate* delegate = nullptr;
    // Checked, with its family; read again each time the list appears.
    std::optional<platform::Font> currentFont;

    const std::vector<std::string>& families() const { return families_; }

    void viewWillAppear(bool animated) override;
    int numberOfRows(platform::TableView&, int) override { return static_cast<int>(families_.size()); }
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

private:
    std::vector<std::string> families_;
};

}  // namespace settings
