#pragma once
// The five font formats a tag can take. A tap hands the format to the
// opener at once and moves the check mark to that row; the list stays open.

#include <optional>
#include <string>

#include "platform/geometry/index_path.hpp"
#include "settings/screens/tag_table_view_controller.hpp"

namespace settings {

struct FormatFontTableViewControllerDelegate;

class FormatFontTableViewController : public TagTableViewController {
public:
    static constexpr int kFormatCount = 5;
    // The stored name of the format in the row.
    static const std::u16string& formatName(int row);

    const std::u16string& selectedString() const { return selectedString_; }
    void setSelectedString(std::u16string format) { selectedString_ = std::move(format); }
    // Not owned: the opener lies below the list in its navigation stack.
    FormatFontTableViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(FormatFontTableViewControllerDelegate* delegate) { delegate_ = delegate; }
    const std::optional<platform::IndexPath>& checkedIndexPath() const { return checkedIndexPath_; }

    int numberOfRows(platform::TableView&, int) override { return kFormatCount; }
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void viewWillAppear(bool animated) override;

private:
    std::u16string selectedString_;
    FormatFontTableViewControllerDelegate* delegate_ = nullptr;
    std::optional<platform::IndexPath> checkedIndexPath_;
};

}  // namespace settings
