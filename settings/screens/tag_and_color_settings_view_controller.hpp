#pragma once
// The list of default tags with the row colour chosen for each (light
// mode); a tap opens the colour picker on that tag's colour.

#include <memory>
#include <string>

#include "settings/color_picker/hex_color_wheel_delegate.hpp"
#include "settings/screens/per_tag_array.hpp"
#include "settings/screens/tag_table_view_controller.hpp"

namespace settings {

class HexColorViewController;

class TagAndColorSettingsViewController : public TagTableViewController, public HexColorWheelDelegate {
public:
    TagAndColorSettingsViewController();
    ~TagAndColorSettingsViewController() override;

    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void viewWillAppear(bool animated) override;

    void colorPicker(HexColorViewController& picker, const platform::Color& color, std::int64_t userTag) override;

protected:
    TagAndColorSettingsViewController(PerTagArray array, std::string reuseIdentifier);

private:
    PerTagArray array_;
    std::string reuseIdentifier_;
    std::weak_ptr<HexColorViewController> picker_;
};

}  // namespace settings
