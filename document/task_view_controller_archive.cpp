// The document controller's document-wide operations: the statistics
// alert, archiving the done items and re-using an archived list.

#include "document/archive_re_use.hpp"
#include "document/document_statistics.hpp"
#include "document/done_items_archiver.hpp"
#include "document/progress_alert.hpp"
#include "document/task_view_controller.hpp"
#include "outline_view/default_tags.hpp"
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

// A null presenter drops the alert without a word. Otherwise it goes up from whatever topPresented
// finds starting at the presenter, not from the presenter itself.
void presentOKAlert(platform::UIViewController* presenter, std::optional<std::u16string> title, std::u16string message) {
    if (!presenter) return;
    auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    topPresented(*presenter).present(alert, true);
}

}  // namespace

void TaskViewController::showWordCount() {
    if (!tree_) return;
    // The store lives only for this call; it is needed just to count the saved searches, which the
    // statistics take as a number next to the tree and the default tags.
    platform::CloudMirroredDefaults store(platform::UserDefaults::standard(), platform::CloudKeyValueStore::defaultStore());
    const DocumentStatistics statistics =
        DocumentStatistics::of(*tree_, shell::savedSearches(store).size(), outline_view::defaultTags());
    platform::UIViewController* presenter = presentingController();
    // A single document's hub runs inside a navigation controller of its own.
    if (presenter && windowMode() == shell::WindowModeNewCloud &&
        platform::Application::shared().device().systemAtLeast(13))
        if (platform::NavigationController* navigation = presenter->navigationController()) presenter = navigation;
    presentOKAlert(presenter, u"", statistics.message());
}

// The done items are collected first, then moved inside one update of the outline, and the search
// is applied again last, once the rows have settled.
void TaskViewController::archive(const void*) {
    if (!tree_) return;
    const std::vector<model::Section*> items = doneItemsToArchive(*tree_);
    // Leaving here keeps an empty "Archive Done" patch from being committed.
    if (items.empty()) {
        presentOKAlert(presentingController(), platform::localized(u"Nothing to Archive"),
                       platform::localized(u"There is nothing tagged with @done that needs to be archived."));
        return;
    }
    // Null when the view is not loaded or is of another type; the tree is then edited and
    // committed all the same, only without the row updates.
    std::shared_ptr<outline_view::DocumentTaskView> outline =
        std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    if (outline) outline->beginUpdates();
    editSavedOnce([&] { archiveItems(*tree_, items); });
    tree_->commitCurrentPatch(platform::localized(u"Archive Done"));
    if (outline) outline->endUpdates();
    // The rows are filtered again, so that the archived items show where the search puts them.
    std::optional<std::u16string> search = std::move(sectionSearchString_);
    // A moved-from optional still counts as holding a value, with unspecified text, so the field
    // gets a definite one before the setter runs. With a search of "@done", the field is empty
    // while the setter receives "@done"; with no search, the setter receives nullopt.
    sectionSearchString_ = u"";
    setSectionSearchString(std::move(search));
}

void TaskViewController::reUseFile() {
    if (!tree_) return;
    std::shared_ptr<outline_view::DocumentTaskView> outline =
        std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    // reUseArchive decides when each callback runs. The first refers to the local outline, so it
    // must run before this method returns; the second commits what was changed as a patch of its
    // own, named "Delete".
    reUseArchive(
        *tree_,
        [&](const std::function<void()>& changes) {
            if (outline) outline->beginUpdates();
            editSavedOnce(changes);
            if (outline) outline->endUpdatesAnimated(true);
        },
        [&] { tree_->commitCurrentPatch(platform::localized(u"Delete")); });
}

}  // namespace document
