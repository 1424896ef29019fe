#pragma once
// The list of default tags with the font format chosen for each; a tap
// opens the format list for that tag.

#include <memory>

#include "settings/screens/format_font_table_view_controller_delegate.hpp"
#include "settings/screens/per_tag_array.hpp"
#include "settings/screens/tag_table_view_controller.hpp"

namespace settings {

class TagAndFontSettingsViewController : public TagTableViewController, public FormatFontTableViewControllerDelegate {
public:
    static constexpr const char* kReuseIdentifier = "TagAndFontDataCell";

    TagAndFontSettingsViewController();
    ~TagAndFontSettingsViewController() override;

    // The row whose format list is open.
    int cellTag() const { return cellTag_; }

    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void viewWillAppear(bool animated) override;

    void formatFontTableViewController(FormatFontTableViewController& list, const std::u16string& format) override;

private:
    PerTagArray array_ = PerTagArray::formats();
    int cellTag_ = 0;
    std::weak_ptr<FormatFontTableViewController> list_;
};

}  // namespace settings
