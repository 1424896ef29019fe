#pragma once
// The one popup menu of the process: a table of items in one section,
// shown on the popup overlay against an anchor. Choosing a row checks it and
// sends the menu's action, whose handler reads the chosen item from
// selectedItems; choosing a checked row again unchecks it. A long press on
// an enabled row sends the long-press action the current fill set.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "browser/hud_background_view.hpp"
#include "browser/menu_view_item.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/table_view.hpp"

namespace browser {

class MenuView : public HUDBackgroundView, public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    using Action = std::function<void(MenuView&)>;

    static constexpr const char* kCellIdentifier = "Cell";
    // Texts longer than this many UTF-16 units get a taller row.
    static constexpr std::size_t kLongTextLength = 32;

    // The context's menu, made on first use.
    static std::shared_ptr<MenuView> sharedInstance();

    MenuView();
    ~MenuView() override;

    // Callers fill the menu before show, whose refresh reloads the table.
    void addItem(std::shared_ptr<MenuViewItem> item);
    // Starts a fill: no items, nothing chosen, and no long-press action until the caller sets one.
    void removeAllItems();
    const std::vector<std::shared_ptr<MenuViewItem>>& items() const { return items_; }
    // In the order chosen; the last one is the choice.
    const std::vector<std::shared_ptr<MenuViewItem>>& selectedItems() const { return selectedItems_; }
    std::size_t longPressItemIndex() const { return longPressItemIndex_; }
    // The item of the last long press; none when the menu changed since.
    std::shared_ptr<MenuViewItem> longPressItem() const;

    // The actions go out only while the target lives.
    std::shared_ptr<void> target() const { return target_.lock(); }
    void setTarget(std::weak_ptr<void> target) { target_ = std::move(target); }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    const Action& longPressAction() const { return longPressAction_; }
    void setLongPressAction(Action action) { longPressAction_ = std::move(action); }

    platform::TableView& menuItemsTableView() const { return *table_; }
    // The height of an item's row: a line for a separator, more for a long text.
    double rowHeight(const MenuViewItem& item) const;

    void didClose() override;
    void refreshFromDefaults() override;
    void layoutSubviews() override;
    std::string className() const override { return "MenuView"; }

    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView&, platform::IndexPath path) override;
    std::optional<double> heightForRow(platform::TableView&, platform::IndexPath path) override;
    void didSelect(platform::TableView&, platform::IndexPath path) override;

private:
    explicit MenuView(std::shared_ptr<platform::TableView> table);
    std::shared_ptr<platform::TableViewCell> makeItemCell();
    void handleLongPress(platform::GestureRecognizer& recognizer);
    void send(const Action& action);

    std::shared_ptr<platform::TableView> table_;
    std::vector<std::shared_ptr<MenuViewItem>> items_, selectedItems_;
    std::weak_ptr<void> target_;
    Action action_, longPressAction_;
    std::size_t longPressItemIndex_ = 0;
    platform::LifetimeToken alive_;
};

}  // namespace browser
