/*
 * Serves three prebuilt cells to the table and passes taps on to Latchkeep, which answers for the
 * passcode and the biometric flag. State flows in through updateCells, which builds what is
 * missing and then has configureTouchIDToggle copy the lock's answers into the switch; loading,
 * appearing and both notifications take that path. Changes flow out through the two passcode rows
 * and the switch's ValueChanged action.
 */
#include "settings/screens/touch_id_view_controller.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/screen.hpp"
#include "settings/table/close_button.hpp"
#include "settings/lock/latchkeep.hpp"
#include "settings/lock/latchkeep_create_passcode_view_controller.hpp"
#include "settings/table/switch_row_cell.hpp"
#include "shell/application_hub.hpp"

namespace settings {
namespace {

// Has to agree with the Row enum: cell() answers any row past the second with the switch row, so a
// larger count would hand out the same cell twice.
constexpr int kRowCount = 3;

platform::Color black() { return platform::Color::white(0); }
platform::Color grey() { return platform::Color::white(0.5); }

template <class Cell = platform::TableViewCell>
std::shared_ptr<Cell> makeRowCell(std::string reuseIdentifier, std::u16string text, platform::Color textColor) {
    auto cell = std::make_shared<Cell>(platform::CellStyle::Default, std::move(reuseIdentifier));
    cell->textLabel().setText(std::move(text));
    cell->textLabel().setFont(platform::Font::boldSystem(17));
    cell->textLabel().setTextColor(std::move(textColor));
    cell->textLabel().setEnabled(true);
    return cell;
}

// Where the switch sits in its row, by device.
platform::Rect switchFrame() {
    const platform::DeviceProfile& device = platform::Application::shared().device();
    if (device.idiom == platform::Idiom::Pad) return {480, 5, 94, 27};
    // Taking the longer side makes the result independent of rotation: 320 x 568 and 568 x 320
    // both put the switch at x = 262. Sizes other than 568 and 736 fall through to x = 310.
    double longerSide = std::max(device.screenPt.width, device.screenPt.height);
    if (longerSide == 568) return {262, 5, 94, 27};
    if (longerSide == 736) return {355, 7, 97, 28};
    return {310, 5, 94, 27};
}

}  // namespace

TouchIDViewController::TouchIDViewController() {
    // Both callbacks hold a bare `this`, so they must not run once the screen is gone; their
    // tokens are members for that reason. Observing starts here, before there is a view, which is
    // why refresh() checks for one.
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    becomeActiveToken_ = center.observe(std::string(platform::UIApplicationDidBecomeActiveNotification), nullptr,
                                        [this](const platform::Notification&) { refresh(); });
    defaultsToken_ = center.observe(std::string(platform::NSUserDefaultsDidChangeNotification), nullptr,
                                    [this](const platform::Notification&) { refresh(); });
}

TouchIDViewController::~TouchIDViewController() = default;

// The unchecked cast relies on loadView installing a TableView as the view; a different root view
// there would break every caller.
platform::TableView& TouchIDViewController::tableView() { return static_cast<platform::TableView&>(*view()); }

void TouchIDViewController::loadView() {
    auto table = std::make_shared<platform::TableView>(platform::TableStyle::Plain, platform::Screen::main().bounds());
    table->dataSource = this;
    table->tableDelegate = this;
    table->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(table);
}

void TouchIDViewController::viewDidLoad() { updateCells(); }

// The settings sheet closes from every one of its screens.
void TouchIDViewController::viewWillAppear(bool animated) {
    navigationItem().rightItem = makeCloseButton(*this);
    UIViewController::viewWillAppear(animated);
}

void TouchIDViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The lock may have changed while another screen covered this one, so its state is read again
    // at each appearance.
    updateCells();
    configureTouchIDToggle();
    tableView().reloadData();
}

void TouchIDViewController::refresh() {
    // Before the view exists there is nothing to show the state in.
    if (!isViewLoaded()) return;
    updateCells();
    tableView().reloadData();
}

void TouchIDViewController::updateCells() {
    Latchkeep& lock = Latchkeep::sharedInstance();
    // Matters only to a cell built in this call. With a passcode stored, "Set Passcode" comes out
    // grey and "Delete Passcode" black; without one it is the reverse.
    bool passcodeSet = lock.isPasscodeSet();
    if (!setPasscodeCell_)
        setPasscodeCell_ = makeRowCell("setPasscodeCell", platform::localized(u"Set Passcode"), passcodeSet ? grey() : black());
    if (!deletePasscodeCell_)
        deletePasscodeCell_ =
            makeRowCell("deletePasscodeCell", platform::localized(u"Delete Passcode"), passcodeSet ? black() : grey());
    if (!useTouchIDToggleCell_) {
        // Chosen once, when the cell is built; a later change of the biometrics does not rename
        // the row.
        std::u16string text = shell::applicationHub().isFaceIDSupported() ? platform::localized(u"Use Face ID")
                                                                          : platform::localized(u"Use Touch ID");
        auto toggleCell = makeRowCell<SwitchRowCell>("useTouchIDToggleCell", std::move(text), black());
        toggleCell->selectionStyle = platform::SelectionStyle::None;
        touchIDSwitch_ = std::make_shared<platform::Switch>(switchFrame());
        touchIDSwitch_->addTarget(platform::ControlEvent::ValueChanged,
                                  [this](platform::Control& sender) { userTappedSwitch(sender); });
        toggleCell->holdSwitch(touchIDSwitch_);
        // Assigned last, after the other two cells and the switch. cell() tests this member alone,
        // so a non-null value has to mean that everything is ready.
        useTouchIDToggleCell_ = std::move(toggleCell);
    }
    configureTouchIDToggle();
    useTouchIDToggleCell_->setUserInteractionEnabled(true);
    useTouchIDToggleCell_->textLabel().setEnabled(true);
}

void TouchIDViewController::configureTouchIDToggle() {
    if (!touchIDSwitch_) return;
    // Usable only with both a passcode and available biometrics. The on state is set separately,
    // so a disabled switch still shows what shouldUseTouchID answers.
    touchIDSwitch_->setEnabled(Latchkeep::sharedInstance().isPasscodeSet() && Latchkeep::canUseTouchID());
    touchIDSwitch_->setOn(Latchkeep::shouldUseTouchID());
}

int TouchIDViewController::numberOfRows(platform::TableView&, int) { return kRowCount; }

std::shared_ptr<platform::TableViewCell> TouchIDViewController::cell(platform::TableView&, platform::IndexPath path) {
    // Covers a table that asks for rows before viewDidLoad has built them; a null cell is then not
    // returned.
    if (!useTouchIDToggleCell_) updateCells();
    switch (path.row) {
    case SetPasscodeRow:
        return setPasscodeCell_;
    case DeletePasscodeRow:
        return deletePasscodeCell_;
    default:
        return useTouchIDToggleCell_;
    }
}

void TouchIDViewController::didSelect(platform::TableView&, platform::IndexPath path) {
    // The switch row is left out on purpose: only the switch itself changes the flag, not a tap
    // beside it.
    if (path.row == SetPasscodeRow)
        userTappedSetPasscode();
    else if (path.row == DeletePasscodeRow)
        userTappedDeletePasscode();
}

// Only informs: the single OK button carries no handler. Pass nullopt as the message for a title
// alone.
void TouchIDViewController::presentAlert(std::u16string title, std::optional<std::u16string> message) {
    auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    present(alert, true);
}

void TouchIDViewController::userTappedSetPasscode() {
    // An existing passcode is never overwritten from here; it has to be deleted first.
    if (Latchkeep::sharedInstance().isPasscodeSet())
        presentAlert(platform::localized(u"Passcode already exists"),
                     platform::localized(u"To set a new one, first delete the existing one"));
    else
        present(std::make_shared<LatchkeepCreatePasscodeViewController>()->embeddedInNavigationController(), true);
    // Presenting does not wait for a code to be entered, so a newly created passcode reaches the
    // switch through a later refresh.
    configureTouchIDToggle();
}

void TouchIDViewController::userTappedDeletePasscode() {
    Latchkeep& lock = Latchkeep::sharedInstance();
    if (!lock.isPasscodeSet()) {
        presentAlert(platform::localized(u"No passcode"), std::nullopt);
        return;
    }
    // Takes effect at once, without a confirmation. The switch is updated afterwards because it
    // depends on the passcode that has just gone.
    lock.deletePasscode();
    configureTouchIDToggle();
}

void TouchIDViewController::userTappedSwitch(platform::Control& sender) {
    // The flag is kept in the user defaults, so storing it also sets off the defaults observer,
    // and refresh() rereads the switch from the lock.
    if (&sender == touchIDSwitch_.get()) Latchkeep::setShouldUseTouchID(touchIDSwitch_->on());
}

}  // namespace settings
