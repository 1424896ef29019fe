// The document controller over the platform document of a single document
// picked in the system document browser: the platform document reads the
// file, its text is merged into the tree, the tree's text goes back into it
// and the platform document saves itself.
//
// Only a document that opened is given text, only text that changed, and
// never over text of the document that the tree has not taken in: so a
// document that could not be read is never overwritten, and one changed
// elsewhere in a way that cannot be merged keeps that change, the local
// text going to a conflicted copy beside it.

#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/document.hpp"
#include "browser/item_services.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "document/disk_merge.hpp"
#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "document/scoped_flag.hpp"
#include "document/task_view_controller.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/snapshot_fade.hpp"
#include "support/logger.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

constexpr double kReturnFadeDuration = 0.2, kReturnFadeDelay = 0.2;

bool usesScenes() { return platform::Application::shared().device().systemAtLeast(13); }

std::u16string fileName(const std::string& path) { return platform::u16(platform::path::lastComponent(path)); }

// Announced as a local document's write is, so that another window showing the
// same file reads it again at once rather than when it is next activated.
void announceWrite(const std::string& file) {
    browser::ItemServices* services = browser::itemServices();
    if (syncing::PathController* controller = services ? services->pathController() : nullptr)
        controller->enqueuePathChangedNotification(file, syncing::ModifiedPathsKey);
}

}  // namespace

void TaskViewController::openPlatformDocument() {
    std::shared_ptr<browser::Document> document = taskDocument_;
    // An open under way merges the tree as it is when it completes.
    if (!document || platformDocumentHandedBack_ || platformDocumentOpening_) return;
    platformDocumentOpening_ = true;
    document->open([this, alive = alive_.watch(), document](bool opened) {
        if (alive.expired()) return;
        platformDocumentOpening_ = false;
        if (document != taskDocument_ || platformDocumentHandedBack_) return;
        if (!opened || !document->text()) {
            platformDocumentDidNotOpen(*document);
            // Saying so may have let the user's answer close the document.
            if (!alive.expired()) finishPlatformDocumentSaves(false);
            return;
        }
        platformDocumentFailureSaid_ = false;
        {
            ScopedFlag running(syncing_);
            mergePlatformDocument(*document);
        }
        finishPlatformDocumentSaves(true);
    });
}

void TaskViewController::savePlatformDocumentNow(std::function<void()> done) {
    platformDocumentSaves_.push_back(std::move(done));
    // What changed in the file meanwhile is merged first; the save follows the merge.
    openPlatformDocument();
    if (!platformDocumentOpening_) finishPlatformDocumentSaves(false);
}

void TaskViewController::finishPlatformDocumentSaves(bool loaded) {
    if (platformDocumentSaves_.empty()) return;
    auto waiting = std::make_shared<std::vector<std::function<void()>>>(std::exchange(platformDocumentSaves_, {}));
    auto finish = [waiting] {
        for (const std::function<void()>& done : *waiting)
            if (done) done();
    };
    std::shared_ptr<browser::Document> document = taskDocument_;
    // Only a document that opened takes text; a closed one saved itself as it closed.
    if (!loaded || !document || platformDocumentHandedBack_) {
        finish();
        return;
    }
    putTreeIntoPlatformDocument();
    const bool writes = document->hasUnsavedChanges();
    document->autosaveNow([finish = std::move(finish), writes, file = path()](bool saved) {
        if (saved && writes) announceWrite(file);
        finish();
    });
}

void TaskViewController::platformDocumentDidNotOpen(const browser::Document& document) {
    // The editor keeps what it shows; nothing is written into a document it could not read.
    std::u16string reason = document.lastError() ? document.lastError()->localizedDescription : std::u16string();
    RELLUMO_LOG(shell::LogLevelError, u"The document could not be opened: " + reason);
    // Only a document still shown in its pane says so: one that left it, or
    // was never put in one, has no window to say it over.
    if (platformDocumentFailureSaid_ || !viewIfLoaded() || !navigationStack() || !window()) return;
    platformDocumentFailureSaid_ = true;
    std::u16string message = platform::format(platform::localized(u"\"%@\" could not be opened."),
                                              {fileName(document.fileURL().path())});
    if (!reason.empty()) message += u"\n" + reason;
    presentAlert(std::nullopt, std::move(message));
}

void TaskViewController::mergePlatformDocument(browser::Document& document) {
    const std::u16string held = *document.text();
    std::u16string text = held;
    lineEnding_ = lineEndingOfText(text);
    normalizeCarriageReturnLineFeeds(text);

    const std::u16string treeText = tree_ ? tree_->textContent() : std::u16string();
    platformDocumentLoaded_ = true;
    if (treeText.empty() && text.empty()) {
        installTree(std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, u""));
        loadDocumentIntoView();
        knownDocumentText_ = held;
        lastFileContents_ = KnownFileText();
        hasUnsavedChanges_ = false;
        return;
    }

    DiskMerge merge = mergeDiskChanges(lastFileContents_.text(), text, treeText);
    if (merge.changed) {
        if (merge.conflicted) {
            // The change made elsewhere stays the document's; the local text goes beside it.
            if (!saveConflictCopyOfPlatformDocument(treeText, document)) return;
            installMergedText(text);
            hasUnsavedChanges_ = false;
        } else {
            std::optional<TypingSpot> typing = typingSpot();
            installMergedText(merge.text);
            if (typing) resumeTyping(*typing);
            hasUnsavedChanges_ = merge.text != text;
        }
    }
    knownDocumentText_ = held;
    lastFileContents_ = KnownFileText(text);
    if (hasUnsavedChanges_) putTreeIntoPlatformDocument();
}

bool TaskViewController::saveConflictCopyOfPlatformDocument(const std::u16string& local,
                                                             const browser::Document& document) {
    platform::Result<std::string> copy = syncing::conflictPathForPath(path(), true);
    if (!copy) {
        presentError(copy.error());
        return false;
    }
    if (platform::Result<platform::TextEncoding> written = writeDocumentText(*copy, local, document.encoding());
        !written) {
        presentError(written.error());
        return false;
    }
    presentAlert(platform::localized(u"Changed Elsewhere"),
                 platform::format(platform::localized(u"\"%@\" was changed elsewhere in a way that cannot be merged "
                                                      u"with your changes. It now shows that version; yours is "
                                                      u"saved as \"%@\"."),
                                  {fileName(path()), fileName(*copy)}));
    return true;
}

void TaskViewController::putTreeIntoPlatformDocument() {
    if (!taskDocument_ || !tree_ || !platformDocumentLoaded_ || platformDocumentHandedBack_) return;
    // Text the document got from its file since the last merge is merged first, never written over.
    if (taskDocument_->text() != knownDocumentText_) return;
    std::u16string text = tree_->textContent();
    hasUnsavedChanges_ = false;
    if (taskDocument_->text() == text) {
        lastFileContents_ = KnownFileText(text);
        return;
    }
    taskDocument_->setText(text);
    knownDocumentText_ = text;
    lastFileContents_ = KnownFileText(text);
    taskDocument_->updateChangeCount(platform::DocumentChangeKind::Done);
}

void TaskViewController::saveToCloud() {
    // As for the disk: only the whole edit goes into the document.
    if (syncing_ || (tree_ && tree_->isChangingSections())) return;
    hasUnsavedChanges_ = true;
    // While a row is typed in, its text goes in at the pause after the last
    // keystroke: no keystroke costs the whole document.
    if (isTyping()) {
        scheduleTypingSave();
        return;
    }
    // Written at once, as a local document is, so that the file and the other
    // windows on it have the edit when it ends.
    savePlatformDocumentNow(nullptr);
}

// --- Returning to the system document browser ------------------------------------

void TaskViewController::handBackPlatformDocument() {
    if (!taskDocument_ || platformDocumentHandedBack_) return;
    putTreeIntoPlatformDocument();
    platformDocumentHandedBack_ = true;
    const bool writes = taskDocument_->hasUnsavedChanges();
    taskDocument_->close([writes, file = path()](bool saved) {
        if (saved && writes) announceWrite(file);
    });
}

void TaskViewController::goDBVC() {
    handBackPlatformDocument();
    shell::sharedStringFlags().DoNotReadAppleReminders = "DoNotReadAppleReminders";
    returnToDocumentBrowser();
}

void TaskViewController::goDBVCReturn(const void*) {
    handBackPlatformDocument();
    returnToDocumentBrowser();
}

void TaskViewController::dismissAVC() {
    handBackPlatformDocument();
    if (usesScenes()) dismissFromDocumentBrowser();
}

void TaskViewController::returnToDocumentBrowser() {
    if (usesScenes()) {
        dismissFromDocumentBrowser();
        return;
    }
    auto* app = dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate());
    if (app && app->window() && app->documentBrowserViewController())
        shell::bringInWithSnapshotFade(*app->window(), app->documentBrowserViewController(), kReturnFadeDuration,
                                       kReturnFadeDelay);
    // The snapshot covers the pane as the document leaves it.
    leavePane();
}

void TaskViewController::dismissFromDocumentBrowser() {
    // The browser that presented this window's hub: the scene's first one, or the one a folder
    // screen's files-browser button brought back, which is another.
    const platform::View* shown = windowView();
    shell::ApplicationViewController* hub = shown ? shell::hubContaining(*shown) : nullptr;
    platform::NavigationController* sheet = hub ? hub->navigationController() : nullptr;
    platform::UIViewController* browser = sheet ? sheet->presentingViewController() : nullptr;
    if (!browser) {
        leavePane();
        return;
    }
    // The document shows until its sheet has gone.
    browser->dismiss(true, [this, alive = alive_.watch()] {
        if (!alive.expired()) leavePane();
    });
}

void TaskViewController::leavePane() {
    browser::BrowserViewController* stack = navigationStack();
    if (!stack || stack->currentItemViewController() != this) return;
    // The hub keeps its panes for the next document: they keep neither this
    // document's outline nor buttons that would act on it.
    if (std::shared_ptr<browser::BrowserView> pane = browserView()) {
        pane->titlebar()->setLeftButton(nullptr);
        pane->titlebar()->setRightButton(nullptr);
        pane->searchbar()->setRightButton(nullptr);
    }
    stack->pop(false);
}

}  // namespace document
