/*
 * Runs the commands that concern the whole document, each of which does nothing while there is no
 * tree. Archiving and re-using both change the model inside editSavedOnce, between the begin and
 * end of the outline's updates, and commit the patch under a name of its own. The outline may not
 * be loaded; the model is then changed all the same and only the update calls are left out.
 */
#include "document/document_wide_commands.hpp"

#include "document/archive_re_use.hpp"
#include "document/document_statistics.hpp"
#include "document/done_items_archiver.hpp"
#include "document/open_document.hpp"
#include "document/progress_alert.hpp"
#include "model/tree.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/document_task_view.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "shell/saved_searches.hpp"
#include "support/window_modes.hpp"

namespace document {

namespace {

// Presents from the topmost controller, because one that is already presenting cannot present
// another. Without a presenter nothing is shown.
void presentOKAlert(platform::UIViewController* presenter, std::optional<std::u16string> title, std::u16string message) {
    if (!presenter) return;
    auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    topPresented(*presenter).present(alert, true);
}

}  // namespace

void DocumentWideCommands::showWordCount() {
    model::Tree* tree = document_.tree();
    if (!tree) return;
    platform::CloudMirroredDefaults store(platform::UserDefaults::standard(), platform::CloudKeyValueStore::defaultStore());
    const DocumentStatistics statistics =
        DocumentStatistics::of(*tree, shell::savedSearches(store).size(), outline_view::defaultTags());
    platform::UIViewController* presenter = document_.presentingController();
    // A single document's hub runs inside a navigation controller of its own.
    if (presenter && document_.windowMode() == shell::WindowModeNewCloud &&
        platform::Application::shared().device().systemAtLeast(13))
        if (platform::NavigationController* navigation = presenter->navigationController()) presenter = navigation;
    presentOKAlert(presenter, u"", statistics.message());
}

void DocumentWideCommands::archive() {
    model::Tree* tree = document_.tree();
    if (!tree) return;
    // The items are gathered before anything is touched, so finding none ends in an alert with no
    // updates begun and no patch committed.
    const std::vector<model::Section*> items = doneItemsToArchive(*tree);
    if (items.empty()) {
        presentOKAlert(document_.presentingController(), platform::localized(u"Nothing to Archive"),
                       platform::localized(u"There is nothing tagged with @done that needs to be archived."));
        return;
    }
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.loadedTaskView();
    // Each beginUpdates needs its endUpdates. The shared pointer taken above keeps the same
    // outline for both, even if the document lets go of its view in between.
    if (outline) outline->beginUpdates();
    document_.editSavedOnce([&] { archiveItems(*tree, items); });
    // The commit follows the whole edit, so a newly made archive project, the project tags and the
    // moves all go under the one name "Archive Done".
    tree->commitCurrentPatch(platform::localized(u"Archive Done"));
    if (outline) outline->endUpdates();
    // The rows are filtered again, so that the archived items show where the search puts them.
    // An empty query is left as it is.
    if (document_.sectionSearchString() != std::u16string()) document_.updateSearch();
}

void DocumentWideCommands::reUseFile() {
    model::Tree* tree = document_.tree();
    if (!tree) return;
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.loadedTaskView();
    // reUseArchive gets two callbacks and decides when they run: the first wraps the changes it is
    // handed in outline updates and a single save, the second commits them. Both capture locals by
    // reference, so they are good only until this call returns.
    reUseArchive(
        *tree,
        [&](const std::function<void()>& changes) {
            if (outline) outline->beginUpdates();
            document_.editSavedOnce(changes);
            if (outline) outline->endUpdatesAnimated(true);
        },
        [&] { tree->commitCurrentPatch(platform::localized(u"Delete")); });
}

}  // namespace document
