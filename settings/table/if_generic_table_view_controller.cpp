/*
 * Serves a grouped table from lazily built groups of row controllers, forwarding cell, height and
 * tap questions to the row at the index path. Groups, headers and footers are cleared together,
 * and the virtual constructTableGroups fills them again on the next question that finds no groups.
 * Theme refreshes take a separate path: setClearDefaultsCaches either has the hub drop its caches
 * at once or sets a flag that is read when the dismissal completes.
 */
#include "settings/table/if_generic_table_view_controller.hpp"

#include "platform/foundation/run_loop.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/window.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "shell/application_hub.hpp"

namespace settings {
namespace {

// An absent list, a section outside it and an empty text all give no title, so a list may be
// shorter than the groups.
std::optional<std::u16string> titleAt(const std::optional<std::vector<std::u16string>>& titles, int section) {
    if (!titles || section < 0 || section >= static_cast<int>(titles->size())) return std::nullopt;
    const std::u16string& title = (*titles)[section];
    if (title.empty()) return std::nullopt;
    return title;
}

}  // namespace

IFGenericTableViewController::IFGenericTableViewController() = default;

IFGenericTableViewController::~IFGenericTableViewController() {
    // loadView made this screen the table's data source and delegate; a table still held elsewhere
    // would otherwise put its questions to a destroyed object. A view that was never loaded has
    // nothing to detach.
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
        table->dataSource = nullptr;
        table->tableDelegate = nullptr;
    }
}

void IFGenericTableViewController::constructTableGroups() {
    tableGroups = std::vector<Group>(1);
    tableHeaders.reset();
    tableFooters.reset();
}

void IFGenericTableViewController::clearTableGroups() {
    tableGroups.reset();
    tableHeaders.reset();
    tableFooters.reset();
}

void IFGenericTableViewController::updateAndReload() {
    // Clearing first also drops the old headers and footers, which an override that sets only
    // tableGroups would leave standing.
    clearTableGroups();
    constructTableGroups();
    tableView().reloadData();
}

// The reference points into tableGroups, so it must not be used after a clear or rebuild. A
// section outside the groups yields a shared empty group: numberOfRows then answers 0, while the
// at() calls in the row lookups throw.
const IFGenericTableViewController::Group& IFGenericTableViewController::group(int section) {
    static const Group none;
    if (!tableGroups) constructTableGroups();
    if (!tableGroups || section < 0 || section >= static_cast<int>(tableGroups->size())) return none;
    return (*tableGroups)[section];
}

int IFGenericTableViewController::numberOfSections(platform::TableView&) {
    if (!tableGroups) constructTableGroups();
    return tableGroups ? static_cast<int>(tableGroups->size()) : 0;
}

int IFGenericTableViewController::numberOfRows(platform::TableView&, int section) {
    return static_cast<int>(group(section).size());
}

std::shared_ptr<platform::TableViewCell> IFGenericTableViewController::cell(platform::TableView& tableView,
                                                                            platform::IndexPath path) {
    // Copied: a row may rebuild the groups while it configures its cell.
    std::shared_ptr<IFCellController> row = group(path.section).at(path.row);
    return row->cell(tableView, path);
}

std::optional<double> IFGenericTableViewController::heightForRow(platform::TableView& tableView,
                                                                 platform::IndexPath path) {
    std::shared_ptr<IFCellController> row = group(path.section).at(path.row);
    return row->heightForRow(tableView, path);
}

void IFGenericTableViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    std::shared_ptr<IFCellController> row = group(path.section).at(path.row);
    row->didSelect(tableView, path);
}

std::optional<std::u16string> IFGenericTableViewController::titleForHeader(platform::TableView& tableView,
                                                                           int section) {
    // The count builds the groups if they are absent, which is what fills tableHeaders before it
    // is read below. It also withholds surplus titles: with two groups, section 2 has no header
    // even if the list holds a third text.
    if (section >= numberOfSections(tableView)) return std::nullopt;
    return titleAt(tableHeaders, section);
}

std::optional<std::u16string> IFGenericTableViewController::titleForFooter(platform::TableView& tableView,
                                                                           int section) {
    if (section >= numberOfSections(tableView)) return std::nullopt;
    return titleAt(tableFooters, section);
}

void IFGenericTableViewController::loadView() {
    auto table = std::make_shared<IFTextViewTableView>(platform::TableStyle::Grouped, platform::Rect());
    table->dataSource = this;
    table->tableDelegate = this;
    table->setAutoresizesSubviews(true);
    table->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(table);
    // A newly loaded view starts with no refresh pending, so a request made earlier, such as by a
    // rotation, is dropped here.
    clearDefaultsCaches_ = false;
}

// The cast relies on loadView having set the view; a subclass that installs another kind of view
// must not call this.
IFTextViewTableView& IFGenericTableViewController::tableView() { return static_cast<IFTextViewTableView&>(*view()); }

void IFGenericTableViewController::viewWillAppear(bool animated) {
    tableView().reloadData();
    if (platform::NavigationController* navigation = navigationController(); navigation && toolbarItems.empty())
        navigation->setToolbarHidden(true, animated);
    navigationItem().rightItem = platform::BarButtonItem::system(
        platform::SystemItem::Done, [this](platform::BarButtonItem&) { dismissModalViewControllerAction(); });
    UIViewController::viewWillAppear(animated);
}

bool IFGenericTableViewController::isPadInFullScreen() const {
    platform::Application& application = platform::Application::shared();
    if (application.device().idiom != platform::Idiom::Pad) return false;
    std::shared_ptr<platform::View> own = viewIfLoaded();
    // The window showing this screen decides; the key window stands in while the view is not
    // loaded or not yet in a window.
    platform::Window* window = own && own->window() ? own->window() : application.keyWindow();
    return window && window->isFullScreen();
}

void IFGenericTableViewController::setClearDefaultsCaches(bool clear) {
    if (!isPadInFullScreen()) {
        clearDefaultsCaches_ = clear;
        return;
    }
    // The caches go within this call, but the reload runs on a later turn of the main run loop,
    // after the caller has finished.
    shell::applicationHub().clearDefaultsCaches(true);
    // The lists show the new theme once the caches are refilled.
    platform::RunLoop::main().performAfter(0, {this, "reloadData"}, [] { shell::applicationHub().reloadData(); });
}

void IFGenericTableViewController::willRotate(platform::Orientation, double) { setClearDefaultsCaches(true); }

bool IFGenericTableViewController::shouldAutorotate(platform::Orientation orientation) const {
    shell::ApplicationViewController& hub = shell::applicationHub();
    // The lock is compared as a number, so the stored value must be the enum value of the
    // permitted orientation.
    return !hub.lockOrientation() || hub.lockedOrientation() == static_cast<std::int64_t>(orientation);
}

void IFGenericTableViewController::dismissModalViewControllerAction() {
    std::shared_ptr<UIViewController> self = shared_from_this();
    // The strong reference keeps the screen alive until the dismissal ends, even if every other
    // owner lets go. The flag is read at that point and not at the tap, so a request made while
    // the sheet is closing still counts.
    auto done = [self] {
        if (static_cast<IFGenericTableViewController&>(*self).clearDefaultsCaches_)
            shell::applicationHub().clearDefaultsCaches(true);
    };
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true, done);
    else
        dismiss(true, done);
}

}  // namespace settings
