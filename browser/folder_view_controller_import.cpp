// The folder screen's import of a document from outside the app. The picker
// hands over a copy in the inbox; it goes to the top of the local document
// folder, under a free name or over a file of its name, and opens with its
// title being edited. A copy that fails is reported and opens nothing.

#include "browser/folder_view_controller.hpp"

#include <filesystem>

#include "browser/display_name.hpp"
#include "browser/item_services.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/view.hpp"
#include "sync/conflict_names.hpp"
#include "shell/application_view_controller.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

// Null when no item services are set, so a caller has to check before using the result.
syncing::PathController* pathController() {
    ItemServices* services = itemServices();
    return services ? services->pathController() : nullptr;
}

}  // namespace

// Only presents the picker; the import goes on later in didPickDocumentAtURL or
// didFailToPickDocument. picker_ is a weak pointer, so it does not keep the picker alive once it
// is dismissed.
void FolderViewController::import() {
    auto picker = std::make_shared<platform::DocumentPickerViewController>(importDocumentTypes(),
                                                                           platform::DocumentPickerMode::Import);
    picker->modalPresentationStyle = platform::PresentationStyle::FormSheet;
    picker->delegate = this;
    picker_ = picker;
    hub().present(picker, true);
}

void FolderViewController::didFailToPickDocument(platform::DocumentPickerViewController&, const platform::Error& error) {
    presentError(error);
}

// Chooses between three ways: open the document already there, ask about a name clash, or copy to
// a free name. The first and last re-list here, while a clash leaves that to the alert's actions.
void FolderViewController::didPickDocumentAtURL(platform::DocumentPickerViewController& picker,
                                                const platform::Url& url) {
    const std::string source = url.path();
    syncing::PathController* controller = pathController();
    if (!controller) return;
    const std::string root = controller->localRoot();
    const std::string name = platform::path::lastComponent(source);
    const std::string existing = platform::path::append(root, name);
    // The document chosen is the one of that name already (itself, or what it links to): replacing
    // it would only turn a link into a copy, so it opens as it is.
    std::error_code unknown;
    // The error_code overload returns false instead of throwing when a path can't be looked up, so
    // a name not yet in the folder goes on to the checks below. Links are followed: a plan.txt
    // that links to the chosen plan.txt counts as the same file.
    if (!picker.chosenPath().empty() && std::filesystem::equivalent(picker.chosenPath(), existing, unknown)) {
        finishImport(source, existing);
        relistAfterImport();
        return;
    }
    // Returns with nothing copied yet. The picked copy has to stay in the inbox until the user
    // answers, because the actions read it from there.
    if (platform::FileManager::shared().stat(existing).exists) {
        importOrReplace(source);
        return;
    }
    platform::Result<std::string> target = syncing::conflictPathForPath(platform::path::append(root, name), false);
    if (!target) {
        presentError(target.error());
    } else if (platform::Result<void> copied = platform::FileManager::shared().copy(source, *target); !copied) {
        presentError(copied.error());
    } else {
        finishImport(source, *target);
    }
    relistAfterImport();
}

// Needs a path controller, which didPickDocumentAtURL has checked before it calls this.
void FolderViewController::importOrReplace(const std::string& source) {
    const std::string root = pathController()->localRoot();
    const std::string name = platform::path::lastComponent(source);
    auto alert = platform::AlertController::make(
        platform::format(u"%@ already exist", {name}),
        platform::localized(u"A file with the same name already exists in this folder of Rellumo. Do you want to "
                            u"overwrite the existing file or want to keep both?"),
        platform::AlertStyle::Alert);
    // The actions run long after this method has returned, so they hold the screen weakly: if it
    // is gone by then, the choice does nothing. They capture the paths by value for the same
    // reason.
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    auto withSelf = [weak](auto run) {
        return [weak, run] {
            if (auto self = std::static_pointer_cast<FolderViewController>(weak.lock())) run(*self);
        };
    };
    const std::string existing = platform::path::append(root, name);
    alert->addAction(u"Replace", platform::ActionStyle::Default,
                     withSelf([source, existing](FolderViewController& self) { self.replaceWithPicked(source, existing); }));
    alert->addAction(u"Keep Both", platform::ActionStyle::Default,
                     withSelf([source, existing](FolderViewController& self) {
                         // The free name is looked for at the tap, not when the alert is shown, so
                         // files added meanwhile count. With notes.txt and "notes 1.txt" taken,
                         // the copy becomes "notes 2.txt".
                         platform::Result<std::string> target = syncing::conflictPathForPath(existing, false);
                         if (!target) {
                             self.presentError(target.error());
                             self.relistAfterImport();
                             return;
                         }
                         self.keepBoth(source, *target);
                     }));
    alert->addAction(u"Cancel", platform::ActionStyle::Cancel);
    hub().present(alert, true);
}

void FolderViewController::replaceWithPicked(const std::string& source, const std::string& existing) {
    auto& files = platform::FileManager::shared();
    platform::Result<platform::Bytes> bytes = files.read(source);
    // A failed read passes its error on as the result of the write, so one check covers both steps
    // and the existing file is not touched.
    platform::Result<void> written = bytes ? files.writeAtomically(existing, *bytes) : platform::Result<void>(bytes.error());
    // Nothing was replaced: the old file is not opened as if it had been.
    if (!written)
        presentError(written.error());
    else
        finishImport(source, existing);
    relistAfterImport();
}

// The target must be a free name, as conflictPathForPath gives it.
void FolderViewController::keepBoth(const std::string& source, const std::string& target) {
    if (platform::Result<void> copied = platform::FileManager::shared().copy(source, target); !copied)
        presentError(copied.error());
    else
        finishImport(source, target);
    relistAfterImport();
}

// Deletes the source, so call it only once the document at the imported path is complete.
void FolderViewController::finishImport(const std::string& source, const std::string& imported) {
    auto& files = platform::FileManager::shared();
    (void)files.remove(source);
    const std::string inbox = readOnlyInboxPath();
    // The inbox goes only if it can be listed and is empty; another copy waiting there keeps it.
    if (auto left = files.contents(inbox); left && left->empty()) (void)files.remove(inbox);
    hub().openItem(imported, true, false, true);
}

// Goes through viewWillAppear instead of calling syncViewWithDisk, so that method must bear
// running more often than the screen really appears.
void FolderViewController::relistAfterImport() {
    viewWillAppear(false);
    platform::View& root = *hub().view();
    root.setNeedsDisplay();
    root.setNeedsLayout();
}

}  // namespace browser
