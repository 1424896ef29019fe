#pragma once
// The settings screen of the biometric lock: create or delete the lock
// code, and turn biometric unlocking on or off. It keeps nothing of its
// own; it reads and changes the lock object's state. Its three cells are
// made once, so their colours stay as first built; the switch follows
// every refresh (appearing, the app becoming active, a defaults change).

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/view_controller.hpp"

namespace settings {

class TouchIDViewController : public platform::UIViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    enum Row { SetPasscodeRow = 0, DeletePasscodeRow = 1, UseTouchIDRow = 2 };

    TouchIDViewController();
    ~TouchIDViewController() override;

    // Made with the view.
    platform::TableView& tableView();
    const std::shared_ptr<platform::TableViewCell>& setPasscodeCell() const { return setPasscodeCell_; }
    const std::shared_ptr<platform::TableViewCell>& deletePasscodeCell() const { return deletePasscodeCell_; }
    const std::shared_ptr<platform::TableViewCell>& useTouchIDToggleCell() const { return useTouchIDToggleCell_; }
    const std::shared_ptr<platform::Switch>& touchIDSwitch() const { return touchIDSwitch_; }

    // Makes the cells when missing, then refreshes the switch.
    void updateCells();
    void configureTouchIDToggle();
    void userTappedSetPasscode();
    void userTappedDeletePasscode();
    void userTappedSwitch(platform::Control& sender);

    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void refresh();
    void presentAlert(std::u16string title, std::optional<std::u16string> message);

    std::shared_ptr<platform::TableViewCell> setPasscodeCell_, deletePasscodeCell_, useTouchIDToggleCell_;
    std::shared_ptr<platform::Switch> touchIDSwitch_;
    platform::ObserverToken becomeActiveToken_, defaultsToken_;
};

}  // namespace settings
