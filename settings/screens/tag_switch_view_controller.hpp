#pragma once
// The screen that turns one per-tag feature on and leads to its list: a
// link row and a switch row, shown afresh whenever the setting may have
// changed (on appearing, on activation, on any change of the defaults). Turning the switch on seeds the feature's array
// afresh; the link row opens the list only while the feature is on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/device_profile.hpp"
#include "settings/screens/per_tag_array.hpp"
#include "settings/screens/tag_table_view_controller.hpp"

namespace platform {
class Switch;
class TableViewCell;
}  // namespace platform

namespace settings {

class SwitchRowCell;

class TagSwitchViewController : public TagTableViewController {
public:
    struct Texts {
        std::u16string link, toggle, alertMessage;
    };

    ~TagSwitchViewController() override;

    int numberOfRows(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The switch's action on every value change.
    void userTappedSwitch(platform::Switch& toggle);

    platform::Switch& featureSwitch() { return *switch_; }
    // The switch's place on the device.
    static platform::Point switchOrigin(const platform::DeviceProfile& device);

protected:
    TagSwitchViewController(std::string_view settingKey, PerTagArray array, Texts texts,
                            std::function<std::shared_ptr<platform::UIViewController>()> makeList);

private:
    bool featureOn() const;
    // Shows the setting in the cells and reloads the table.
    void refresh();

    std::string settingKey_;
    PerTagArray array_;
    Texts texts_;
    std::function<std::shared_ptr<platform::UIViewController>()> makeList_;
    std::shared_ptr<platform::TableViewCell> linkCell_;
    std::shared_ptr<SwitchRowCell> switchCell_;
    std::shared_ptr<platform::Switch> switch_;
    platform::ObserverToken becameActive_, defaultsChanged_;
};

}  // namespace settings
