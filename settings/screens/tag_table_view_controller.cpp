/*
 * Builds the screen's one table when the view loads, with this object as its data source and
 * delegate, and unhooks both when the screen goes.
 */
#include "settings/screens/tag_table_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/table/close_button.hpp"

namespace settings {

TagTableViewController::~TagTableViewController() {
    // The table may outlive the screen and holds plain pointers to it. viewIfLoaded() keeps a
    // never-shown screen from loading its view just to be destroyed.
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
        table->dataSource = nullptr;
        table->tableDelegate = nullptr;
    }
}

void TagTableViewController::loadView() {
    auto table = std::make_shared<platform::TableView>(platform::TableStyle::Plain, platform::Rect());
    table->dataSource = this;
    table->tableDelegate = this;
    table->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(table);
}

platform::TableView& TagTableViewController::tableView() { return static_cast<platform::TableView&>(*view()); }

void TagTableViewController::putCloseButton() {
    navigationItem().rightItem = makeCloseButton(*this);
}

void TagTableViewController::setTitleUnlessGiven(std::u16string title) {
    // A title in either place wins; an empty one counts as none.
    if (navigationItem().title.empty() && this->title.empty()) navigationItem().title = std::move(title);
}

}  // namespace settings
