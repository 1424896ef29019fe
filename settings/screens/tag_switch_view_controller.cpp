/*
 * Runs a two-row screen: a link to a tag list and a switch that turns the feature on or off. The
 * state lives in the user defaults under settingKey_, and refresh copies it to the switch and both
 * cells. A tap on the switch just writes the setting and, when turned on, seeds the array; the
 * defaults notification then brings the display up to date.
 */
#include "settings/screens/tag_switch_view_controller.hpp"

#include <algorithm>

#include "outline_view/default_tags.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "settings/table/switch_row_cell.hpp"
#include "shell/theme.hpp"

namespace settings {

namespace {

template <class Cell = platform::TableViewCell>
std::shared_ptr<Cell> titledCell(const std::u16string& text) {
    auto cell = std::make_shared<Cell>(platform::CellStyle::Subtitle, std::string());
    cell->textLabel().setText(text);
    cell->textLabel().setFont(shell::theme().font());
    return cell;
}

}  // namespace

// The cells are built from the member texts_, as the parameter has already been moved from.
// Members are initialised in declaration order, so texts_ must stay declared before linkCell_ and
// switchCell_.
TagSwitchViewController::TagSwitchViewController(
    std::string_view settingKey, PerTagArray array, Texts texts,
    std::function<std::shared_ptr<platform::UIViewController>()> makeList)
    : settingKey_(settingKey),
      array_(std::move(array)),
      texts_(std::move(texts)),
      makeList_(std::move(makeList)),
      linkCell_(titledCell(texts_.link)),
      switchCell_(titledCell<SwitchRowCell>(texts_.toggle)),
      switch_(std::make_shared<platform::Switch>(platform::Rect(switchOrigin(platform::Application::shared().device()), platform::Switch::kSize))) {
    switchCell_->selectionStyle = platform::SelectionStyle::None;
    switchCell_->holdSwitch(switch_);
    switch_->addTarget(platform::ControlEvent::ValueChanged,
                       [this](platform::Control& control) { userTappedSwitch(static_cast<platform::Switch&>(control)); });
    // Both observers and the switch handler capture this, so none of them may run after the
    // controller is destroyed.
    auto refreshOnChange = [this](const platform::Notification&) { refresh(); };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    becameActive_ = center.observe(std::string(platform::UIApplicationDidBecomeActiveNotification), nullptr,
                                   refreshOnChange);
    defaultsChanged_ =
        center.observe(std::string(platform::NSUserDefaultsDidChangeNotification), nullptr, refreshOnChange);
}

TagSwitchViewController::~TagSwitchViewController() = default;

platform::Point TagSwitchViewController::switchOrigin(const platform::DeviceProfile& device) {
    if (device.idiom == platform::Idiom::Pad) return {480, 5};
    // Taking the larger side gives the same answer in portrait and landscape: 320 by 568 and 568
    // by 320 both put the switch at x 262. Pads have returned already, whatever their size.
    double longerSide = std::max(device.screenPt.width, device.screenPt.height);
    if (longerSide == 568) return {262, 5};
    if (longerSide == 736) return {355, 7};
    return {310, 5};
}

bool TagSwitchViewController::featureOn() const { return platform::UserDefaults::standard().boolean(settingKey_); }

void TagSwitchViewController::refresh() {
    bool on = featureOn();
    switch_->setOn(on);
    switchCell_->textLabel().setEnabled(on);
    linkCell_->setAccessoryType(on ? platform::Accessory::DisclosureIndicator : platform::Accessory::None);
    // Notifications are observed from construction on, so one can arrive before there is a table
    // to reload. The cells are updated regardless, and viewDidLoad refreshes again.
    if (isViewLoaded()) tableView().reloadData();
}

void TagSwitchViewController::viewDidLoad() {
    TagTableViewController::viewDidLoad();
    refresh();
}

void TagSwitchViewController::viewWillAppear(bool animated) {
    putCloseButton();
    refresh();
    TagTableViewController::viewWillAppear(animated);
}

std::shared_ptr<platform::TableViewCell> TagSwitchViewController::cell(platform::TableView&,
                                                                       platform::IndexPath path) {
    // The same two cell objects are returned each time, which is why refresh can change them
    // directly.
    return path.row == 0 ? linkCell_ : switchCell_;
}

void TagSwitchViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    tableView.deselectRow(path, true);
    if (path.row != 0) return;
    platform::NavigationController* navigation = navigationController();
    // Reads the stored setting rather than the switch. When it is off, the list is not even built,
    // and an alert appears instead.
    if (featureOn()) {
        if (navigation) navigation->push(makeList_(), true);
        return;
    }
    auto alert = platform::AlertController::make(u"", texts_.alertMessage, platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    // Presents from the navigation controller if there is one, otherwise from this screen.
    UIViewController& presenter = navigation ? static_cast<UIViewController&>(*navigation) : *this;
    presenter.present(alert, true);
}

void TagSwitchViewController::userTappedSwitch(platform::Switch& toggle) {
    bool on = toggle.on();
    platform::UserDefaults::standard().set(settingKey_, platform::Value(on));
    // Seeds one entry per current default tag, so 5 tags ask for 5 entries. Turning the switch off
    // leaves the array untouched.
    if (on) array_.seed(outline_view::defaultTags().size());
}

}  // namespace settings
