// The open document's file when it is a single document picked in the system
// document browser: its platform document reads the file, its text is merged
// into the outline, the outline's text goes back into it and the platform
// document saves itself.
//
// Only a document that opened is given text, only text that changed, and
// never over text of the document that the outline has not taken in: so a
// document that could not be read is never overwritten, and one changed
// elsewhere in a way that cannot be merged keeps that change, the local
// text going to a conflicted copy beside it.

#include "browser/document.hpp"
#include "browser/item_services.hpp"
#include "document/disk_merge.hpp"
#include "document/document_file.hpp"
#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "document/scoped_flag.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "support/logger.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

std::u16string fileName(const std::string& path) { return platform::u16(platform::path::lastComponent(path)); }

// Announced as a local document's write is, so that another window showing the
// same file reads it again at once rather than when it is next activated.
void announceWrite(const std::string& file) {
    browser::ItemServices* services = browser::itemServices();
    if (syncing::PathController* controller = services ? services->pathController() : nullptr)
        controller->enqueuePathChangedNotification(file, syncing::ModifiedPathsKey);
}

}  // namespace

void DocumentFile::openPlatformDocument() {
    std::shared_ptr<browser::Document> document = platformDocument_;
    // An open under way merges the outline as it is when it completes.
    if (!document || platformDocumentHandedBack_ || platformDocumentOpening_) return;
    platformDocumentOpening_ = true;
    document->open([this, alive = alive_.watch(), document](bool opened) {
        if (alive.expired()) return;
        platformDocumentOpening_ = false;
        if (document != platformDocument_ || platformDocumentHandedBack_) return;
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

void DocumentFile::savePlatformDocumentNow(std::function<void()> done) {
    platformDocumentSaves_.push_back(std::move(done));
    // What changed in the file meanwhile is merged first; the save follows the merge.
    openPlatformDocument();
    if (!platformDocumentOpening_) finishPlatformDocumentSaves(false);
}

void DocumentFile::finishPlatformDocumentSaves(bool loaded) {
    if (platformDocumentSaves_.empty()) return;
    auto waiting = std::make_shared<std::vector<std::function<void()>>>(std::exchange(platformDocumentSaves_, {}));
    auto finish = [waiting] {
        for (const std::function<void()>& done : *waiting)
            if (done) done();
    };
    std::shared_ptr<browser::Document> document = platformDocument_;
    // Only a document that opened takes text; a closed one saved itself as it closed.
    if (!loaded || !document || platformDocumentHandedBack_) {
        finish();
        return;
    }
    putOutlineIntoPlatformDocument();
    const bool writes = document->hasUnsavedChanges();
    document->autosaveNow([finish = std::move(finish), writes, file = delegate_.filePath()](bool saved) {
        if (saved && writes) announceWrite(file);
        finish();
    });
}

void DocumentFile::platformDocumentDidNotOpen(const browser::Document& document) {
    // The editor keeps what it shows; nothing is written into a document it could not read.
    std::u16string reason = document.lastError() ? document.lastError()->localizedDescription : std::u16string();
    RELLUMO_LOG(shell::LogLevelError, u"The document could not be opened: " + reason);
    // Only a document still shown in its pane says so: one that left it, or
    // was never put in one, has no window to say it over.
    if (platformDocumentFailureSaid_ || !delegate_.fileShown()) return;
    platformDocumentFailureSaid_ = true;
    std::u16string message = platform::format(platform::localized(u"\"%@\" could not be opened."),
                                              {fileName(document.fileURL().path())});
    if (!reason.empty()) message += u"\n" + reason;
    delegate_.fileFailed(std::nullopt, std::move(message));
}

void DocumentFile::mergePlatformDocument(browser::Document& document) {
    const std::u16string held = *document.text();
    std::u16string text = held;
    lineEnding_ = lineEndingOfText(text);
    normalizeCarriageReturnLineFeeds(text);

    model::Tree* outline = delegate_.fileOutline();
    const std::u16string outlineText = outline ? outline->textContent() : std::u16string();
    platformDocumentLoaded_ = true;
    if (outlineText.empty() && text.empty()) {
        installText(u"", FileTextInstall::Empty);
        knownDocumentText_ = held;
        known_ = KnownFileText();
        unsaved_ = false;
        return;
    }

    DiskMerge merge = mergeDiskChanges(known_.text(), text, outlineText);
    if (merge.changed) {
        if (merge.conflicted) {
            // The change made elsewhere stays the document's; the local text goes beside it.
            if (!saveConflictCopyOfPlatformDocument(outlineText, document)) return;
            installText(text, FileTextInstall::Replace);
            unsaved_ = false;
        } else {
            installText(merge.text, FileTextInstall::Merge);
            unsaved_ = merge.text != text;
        }
    }
    knownDocumentText_ = held;
    known_ = KnownFileText(text);
    if (unsaved_) putOutlineIntoPlatformDocument();
}

bool DocumentFile::saveConflictCopyOfPlatformDocument(const std::u16string& local, const browser::Document& document) {
    platform::Result<std::string> copy = syncing::conflictPathForPath(delegate_.filePath(), true);
    if (!copy) {
        presentError(copy.error());
        return false;
    }
    if (platform::Result<platform::TextEncoding> written = writeDocumentText(*copy, local, document.encoding());
        !written) {
        presentError(written.error());
        return false;
    }
    delegate_.fileFailed(platform::localized(u"Changed Elsewhere"),
                         platform::format(platform::localized(u"\"%@\" was changed elsewhere in a way that cannot be "
                                                              u"merged with your changes. It now shows that version; "
                                                              u"yours is saved as \"%@\"."),
                                          {fileName(delegate_.filePath()), fileName(*copy)}));
    return true;
}

void DocumentFile::putOutlineIntoPlatformDocument() {
    model::Tree* outline = delegate_.fileOutline();
    if (!platformDocument_ || !outline || !platformDocumentLoaded_ || platformDocumentHandedBack_) return;
    // Text the document got from its file since the last merge is merged first, never written over.
    if (platformDocument_->text() != knownDocumentText_) return;
    std::u16string text = outline->textContent();
    unsaved_ = false;
    if (platformDocument_->text() == text) {
        known_ = KnownFileText(text);
        return;
    }
    platformDocument_->setText(text);
    knownDocumentText_ = text;
    known_ = KnownFileText(text);
    platformDocument_->updateChangeCount(platform::DocumentChangeKind::Done);
}

void DocumentFile::handBack() {
    if (!platformDocument_ || platformDocumentHandedBack_) return;
    putOutlineIntoPlatformDocument();
    platformDocumentHandedBack_ = true;
    const bool writes = platformDocument_->hasUnsavedChanges();
    platformDocument_->close([writes, file = delegate_.filePath()](bool saved) {
        if (saved && writes) announceWrite(file);
    });
}

}  // namespace document
