/*
 * Finds out by cast how a view reloads, asking for ReloadsData first, so a table view that
 * implements it reloads only once.
 */
#include "shell/reloads_data.hpp"

#include "platform/ui/table_view.hpp"

namespace shell {

bool reloadDataIfImplemented(platform::View& view) {
    if (auto* rows = dynamic_cast<ReloadsData*>(&view)) {
        rows->reloadData();
        return true;
    }
    if (auto* table = dynamic_cast<platform::TableView*>(&view)) {
        table->reloadData();
        return true;
    }
    return false;
}

}  // namespace shell
