#pragma once
// The faces of one font family, by style name; a tap reports the face at the
// current font's size and goes back to the screen that opened the lists.

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/font.hpp"
#include "settings/screens/tag_table_view_controller.hpp"

namespace settings {

struct FontPickerDelegate;

class FontStyleListViewController : public TagTableViewController {
public:
    FontStyleListViewController(std::string family, std::optional<platform::Font> currentFont,
                                FontPickerDelegate* delegate);

    const std::vector<platform::Face>& faces() const { return faces_; }

    void viewWillAppear(bool animated) override;
    int numberOfRows(platform::TableView&, int) override { return static_cast<int>(faces_.size()); }
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

private:
    std::string family_;
    std::optional<platform::Font> currentFont_;
    FontPickerDelegate* delegate_;   // not owned
    std::vector<platform::Face> faces_;
};

}  // namespace settings
