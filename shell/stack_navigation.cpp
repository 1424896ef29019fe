#include "shell/stack_navigation.hpp"

#include "shell/application_view_controller.hpp"

namespace shell {
namespace {

NavigationStack* stackOf(ApplicationViewController& hub, HubNavigation::Pane pane) {
    return pane == HubNavigation::Pane::Primary ? hub.primaryBrowser() : hub.secondaryBrowser();
}

ItemController* currentItem(ApplicationViewController& hub, HubNavigation::Pane pane) {
    NavigationStack* stack = stackOf(hub, pane);
    return stack ? stack->currentItemViewController() : nullptr;
}

}  // namespace

bool StackNavigation::openItem(ApplicationViewController& hub, const std::string& path, bool animated) {
    return hub.openItem(path, animated);
}

void StackNavigation::saveState(ApplicationViewController& hub) { hub.saveState(); }

void StackNavigation::hideKeyboard(ApplicationViewController& hub) { hub.hideKeyboard(); }

std::optional<std::string> StackNavigation::currentItemPath(ApplicationViewController& hub, Pane pane) {
    ItemController* item = currentItem(hub, pane);
    if (!item) return std::nullopt;
    return item->path();
}

void StackNavigation::focusCurrentItem(ApplicationViewController& hub, Pane pane) {
    if (ItemController* item = currentItem(hub, pane)) item->view()->becomeFirstResponder();
}

void StackNavigation::rereadDocumentsChangedOnDisk(ApplicationViewController& hub) {
    for (Pane pane : {Pane::Primary, Pane::Secondary}) {
        ItemController* item = currentItem(hub, pane);
        if (item && item->isFileViewController() && item->changedOnDisk()) item->syncViewWithDisk(false);
    }
}

void StackNavigation::hideSearchbar(ApplicationViewController& hub, Pane pane) {
    if (NavigationStack* stack = stackOf(hub, pane)) stack->hideSearchbar();
}

}  // namespace shell
