// The open document's file on disk: reading, merging and writing.

#include "document/document_file.hpp"

#include "browser/document.hpp"
#include "browser/item_services.hpp"
#include "document/disk_merge.hpp"
#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "document/long_file_read.hpp"
#include "document/scoped_flag.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

// A first read of a file this long goes on away from the main thread, the
// pane saying that it loads, so that the window answers meanwhile.
constexpr std::uint64_t kLongReadBytes = 1 << 20;
constexpr const char* kTypingSaveSelector = "saveTypedText";

syncing::PathController* pathController() {
    browser::ItemServices* services = browser::itemServices();
    return services ? services->pathController() : nullptr;
}

bool sameStamp(const platform::FileInfo& a, const platform::FileInfo& b) {
    return a.exists == b.exists && a.mtimeNs == b.mtimeNs && a.ctimeNs == b.ctimeNs && a.size == b.size;
}

}  // namespace

DocumentFile::DocumentFile(DocumentFileDelegate& delegate, double writeInterval)
    : delegate_(delegate), writeInterval_(writeInterval) {}

DocumentFile::~DocumentFile() {
    if (platform::hasContext()) platform::RunLoop::main().cancelPerforms(this);
}

void DocumentFile::close() {
    // A write running away still writes what it took.
    if (saveAway_) saveAway_->waitForWork();
    // A window that closes takes its editor along: the single document keeps the text and saves as it closes.
    if (platformDocument_) handBack();
    // What was typed while a renamed file was awaited goes where the file was.
    if (renameSearch_) {
        stopAwaitingRenamedFile();
        if (unsaved_ && delegate_.fileOutline()) writeOutline();
    }
    fileWatch_.reset();
}

void DocumentFile::sync() {
    if (checksFileAway(platform::FileManager::shared().stat(delegate_.filePath(), true))) {
        checkFileAway();
        return;
    }
    // While a row is typed in, a changed file is merged but nothing is
    // written: the pause after the last keystroke writes.
    syncWithDisk(!delegate_.userIsTyping());
}

bool DocumentFile::checksFileAway(const platform::FileInfo& info) const {
    return delegate_.fileOutline() && !unsaved_ && !syncing_ && !readingFile_ && !saveAway_ && !known_.empty() &&
           !delegate_.filePicked() && info.exists && !info.isDirectory && info.size >= kLongReadBytes &&
           !known_.isFileStamp(info) && !isOwnWrite(delegate_.filePath(), info);
}

void DocumentFile::checkFileAway() {
    const std::string file = delegate_.filePath();
    saveAway_ = FileSaveAway::start(
        [file, known = known_, encoding = encoding_] { return checkKnownText(file, known, encoding); },
        [this, file, alive = alive_.watch()](SavedAway checked) {
            if (alive.expired()) return;
            saveAway_.reset();
            // What finishes it reads the file by itself.
            if (finishingSaveAway_) return;
            const bool saveAgain = std::exchange(saveAgainAfterAway_, false);
            if (!checked.held || file != delegate_.filePath()) {
                syncWithDisk(!delegate_.userIsTyping());
                return;
            }
            known_ = std::move(checked.known);
            delegate_.fileWritten();
            // The pause after typing came while it ran.
            if (saveAgain && unsaved_) writeAway();
        });
    if (std::shared_ptr<FileSaveAway> running = saveAway_; running->workDone()) running->finish();
}

void DocumentFile::saveNow(std::function<void()> done) {
    platform::RunLoop::main().cancelPerforms(this, kTypingSaveSelector);
    model::Tree* outline = delegate_.fileOutline();
    // A save already running, or a batch still open, writes the whole edit when it ends.
    if (syncing_ || !outline || outline->isChangingSections()) {
        if (done) done();
        return;
    }
    if (delegate_.filePicked()) {
        savePlatformDocumentNow(std::move(done));
        return;
    }
    // The window is being left: what was typed goes to the file's old name rather than wait.
    if (unsaved_) stopAwaitingRenamedFile();
    syncWithDisk(true);
    if (done) done();
}

bool DocumentFile::outlineChanged(std::string_view windowMode) {
    // The end of a nested batch leaves the tree half-edited; the end of the
    // outermost one asks again with the whole edit.
    if (model::Tree* outline = delegate_.fileOutline(); outline && outline->isChangingSections()) return false;
    // Batches made while the file is read or written (the first row of an
    // empty document, say) are part of that save.
    if (syncing_) {
        unsaved_ = true;
        return false;
    }
    if (windowMode == shell::WindowModeNewCloud) {
        unsaved_ = true;
        // What changed in the file meanwhile is merged first, as for a local document,
        // and the text written at once, so that other windows on the file show it.
        if (keyboardHidden_) savePlatformDocumentNow(nullptr);
        return false;
    }
    if (windowMode != shell::WindowModeLocalDoc) return false;
    unsaved_ = true;
    // With the keyboard up the file is written once it hides, and meanwhile
    // at each pause in the typing, so that a crash loses at most that pause.
    if (delegate_.userIsTyping()) {
        scheduleWrite();
        return false;
    }
    return true;
}

void DocumentFile::outlineChangedInPickedDocument() {
    // As for the disk: only the whole edit goes into the document.
    if (model::Tree* outline = delegate_.fileOutline(); syncing_ || (outline && outline->isChangingSections()))
        return;
    unsaved_ = true;
    // While a row is typed in, its text goes in at the pause after the last
    // keystroke: no keystroke costs the whole document.
    if (delegate_.userIsTyping()) {
        scheduleWrite();
        return;
    }
    // Written at once, as a local document is, so that the file and the other
    // windows on it have the edit when it ends.
    savePlatformDocumentNow(nullptr);
}

bool DocumentFile::keyboardHid(std::string_view windowMode) {
    if (windowMode == shell::WindowModeLocalDoc) {
        // Edits made while the keyboard was up are written now, whether or
        // not the row editor asked for it.
        if (!writeWhenKeyboardHides_ && !unsaved_) return false;
        writeWhenKeyboardHides_ = false;
        keyboardHidden_ = true;
        return true;
    }
    if (windowMode == shell::WindowModeNewCloud) {
        keyboardHidden_ = true;
        return true;
    }
    return false;
}

void DocumentFile::scheduleWrite() {
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.cancelPerforms(this, kTypingSaveSelector);
    loop.performAfter(writeInterval_, {this, kTypingSaveSelector}, [this] {
        // As saveNow, with the file's part away from the main thread: keys typed meanwhile show at once.
        if (model::Tree* outline = delegate_.fileOutline(); syncing_ || !outline || outline->isChangingSections())
            return;
        if (delegate_.filePicked())
            savePlatformDocumentNow(nullptr);
        else
            writeAway();
    }, alive_.watch());
}

void DocumentFile::writeAway() {
    if (syncing_ || readingFile_) return;
    if (saveAway_) {
        saveAgainAfterAway_ = true;
        return;
    }
    const platform::FileInfo info = platform::FileManager::shared().stat(delegate_.filePath(), true);
    if (delegate_.filePicked() || !delegate_.fileOutline() || !info.exists || info.isDirectory) {
        syncWithDisk(true);
        return;
    }
    saveAway();
}

void DocumentFile::saveAway() {
    const std::string file = delegate_.filePath();
    model::Tree& outline = *delegate_.fileOutline();
    std::function<SavedAway()> work;
    // The known text is the outline's text at its mark: the worker makes the
    // new text from it and the lines changed since, and no walk over every line runs here.
    if (std::optional<std::vector<model::TextEdit>> edits = knownIsMarkedText_ ? outline.textEditsSinceMark() : std::nullopt)
        work = [file, known = known_, edits = std::move(*edits), encoding = encoding_] {
            return saveEditsOverKnownText(file, known, edits, encoding);
        };
    else
        // The one copy of the text a save takes.
        work = [file, known = known_, text = std::make_shared<const std::string>(outline.textContentInUTF8()),
                encoding = encoding_] { return saveOverKnownText(file, known, text, encoding); };
    // What it writes becomes the known text: the next edits lead from it.
    outline.markText();
    knownIsMarkedText_ = false;
    // Edits made while it runs mark the outline unsaved again.
    unsaved_ = false;
    saveAway_ = FileSaveAway::start(
        std::move(work),
        [this, file, alive = alive_.watch()](SavedAway saved) {
            if (!alive.expired()) savedAway(file, std::move(saved));
        });
    // A worker that ran it at once (or one that was quick) leaves nothing to wait for.
    if (std::shared_ptr<FileSaveAway> running = saveAway_; running->workDone()) running->finish();
}

void DocumentFile::savedAway(const std::string& file, SavedAway saved) {
    saveAway_.reset();
    if (saved.written) {
        known_ = std::move(saved.known);
        knownIsMarkedText_ = true;
        ownWrite_.emplace(file, platform::FileManager::shared().stat(file, true));
        wroteFile(file, true, saved.encoding);
    } else {
        unsaved_ = true;
        if (saved.writeError) {
            presentError(*saved.writeError);
            saveAgainAfterAway_ = false;
            return;
        }
    }
    // What finishes it goes on to read and write by itself.
    if (finishingSaveAway_) return;
    // The file changed, went or cannot be read as it was: merged and written here.
    if (!saved.written) {
        saveAgainAfterAway_ = false;
        syncWithDisk(true);
        return;
    }
    if (std::exchange(saveAgainAfterAway_, false) && unsaved_) writeAway();
}

void DocumentFile::finishSaveAway() {
    std::shared_ptr<FileSaveAway> running = saveAway_;
    if (!running) return;
    ScopedFlag finishing(finishingSaveAway_);
    running->finish();
    saveAgainAfterAway_ = false;
}

void DocumentFile::syncWithDisk(bool write) {
    // A file being read loads, merges and writes once the text is in.
    if (syncing_ || readingFile_) return;
    finishSaveAway();
    delegate_.fileWritten();
    // The single document of the system document browser is read through its platform document.
    if (delegate_.filePicked()) {
        openPlatformDocument();
        return;
    }
    {
        ScopedFlag running(syncing_);
        syncWithFile(write);
    }
    delegate_.fileWritten();
    // What a merge left unwritten while a row is typed in waits for the pause.
    if (unsaved_ && delegate_.userIsTyping()) scheduleWrite();
}

bool DocumentFile::isOwnWrite(const std::string& file, const platform::FileInfo& info) const {
    return ownWrite_ && ownWrite_->first == file && sameStamp(ownWrite_->second, info);
}

void DocumentFile::syncWithFile(bool write) {
    const std::string file = delegate_.filePath();
    const platform::FileInfo info = platform::FileManager::shared().stat(file, true);
    model::Tree* outline = delegate_.fileOutline();
    if (!info.exists || info.isDirectory) {
        // Removed by the sync, perhaps renamed on another device: the outline stays as it is meanwhile.
        if (!info.exists && awaitsRenamedFile(file)) return;
        if (!unsaved_ || !outline) {
            delegate_.fileGone(std::nullopt);
            return;
        }
        // The edits stay: written where the file was, or beside a folder that took its name.
        if (info.isDirectory && !moveToConflictCopy()) return;
        if (write) writeOutline();
        return;
    }

    renameSearched_.clear();
    watchFile();
    if (!outline && !unsaved_ && info.size >= kLongReadBytes) {
        readFileAway(file);
        return;
    }
    // The file as last read or written (the echo of this object's own write, say): nothing to read or merge.
    const bool ownWrite = isOwnWrite(file, info);
    ownWrite_.reset();
    if (outline && (ownWrite || known_.isFileStamp(info))) {
        if (unsaved_ && write) writeOutline();
        return;
    }
    syncWithText(readDocumentText(file, encoding_), write, info);
}

void DocumentFile::watchFile() {
    const std::string file = delegate_.filePath();
    if (fileWatch_ && watchedFile_ == file) return;
    watchedFile_ = file;
    fileWatch_ = std::make_unique<platform::FileChangeWatch>(platform::RunLoop::main(), file, [this, alive = alive_.watch()] {
        if (alive.expired() || watchedFile_ != delegate_.filePath() || !delegate_.fileShown()) return;
        // Unsaved edits, or a row being typed in, are written back by their own save.
        if (unsaved_ || writeWhenKeyboardHides_ || delegate_.userIsTyping()) return;
        // Only a file gone is looked at here: changes to one still there are merged at the next activation or save.
        const platform::FileInfo info = platform::FileManager::shared().stat(delegate_.filePath(), true);
        if (!info.exists || info.isDirectory) sync();
    });
}

void DocumentFile::stopWatching() { fileWatch_.reset(); }

void DocumentFile::readFileAway(const std::string& file) {
    readingFile_ = true;
    delegate_.fileLoading(true);
    // Read, decoded and parsed away from the main thread: the window answers meanwhile.
    readLongFileAway(file, encoding_, alive_.watch(), [this, file](LongFileRead read) {
        readingFile_ = false;
        // The pane says that it loads until the rows it loaded are shown, with no empty pane between.
        if (file != delegate_.filePath() || !read.text) delegate_.fileLoading(false);
        // Moved or renamed meanwhile: the file of the new path is read.
        if (file != delegate_.filePath()) {
            sync();
            return;
        }
        const bool readable = static_cast<bool>(read.text);
        if (readable) encoding_ = read.encoding;
        // The first load's outline is the file's text: the parse is it.
        if (!delegate_.fileOutline() && known_.empty()) parsedFileText_ = std::move(read.parsed);
        const bool installsParse = parsedFileText_.has_value();
        readKnownText_ = std::move(read.known);
        {
            ScopedFlag running(syncing_);
            syncWithText(std::move(read.text), !delegate_.userIsTyping(), read.info);
        }
        // An outline that writes the file's text as read: the first write sends only what changed since.
        if (installsParse && !parsedFileText_ && read.parsedWritesText && !unsaved_ && delegate_.fileOutline()) {
            delegate_.fileOutline()->markText();
            knownIsMarkedText_ = true;
        }
        parsedFileText_.reset();
        readKnownText_.reset();
        if (readable) lineEnding_ = read.lineEnding;
        delegate_.fileWritten();
    });
}

void DocumentFile::syncWithText(platform::Result<std::u16string> disk, bool write, const platform::FileInfo& read) {
    model::Tree* outline = delegate_.fileOutline();
    if (!disk) {
        // Unsaved edits are never dropped for a file that cannot be read now.
        if (unsaved_ && outline) {
            presentError(disk.error());
            return;
        }
        delegate_.fileGone(disk.error());
        return;
    }
    lineEnding_ = lineEndingOfText(*disk);
    normalizeCarriageReturnLineFeeds(*disk);

    static const std::u16string noText;
    // The outline's own text, which a merge that replaces the tree keeps until the end of this turn.
    const std::u16string& outlineText = outline ? outline->textContent() : noText;
    if (outlineText.empty() && disk->empty()) {
        installText(u"", FileTextInstall::Empty);
        known_ = KnownFileText();
        knownIsMarkedText_ = false;
        unsaved_ = false;
        return;
    }

    const bool known = known_.holds(*disk);
    DiskMerge merge;
    if (!known) merge = mergeDiskChanges(known_.text(), *disk, outlineText);
    if (merge.changed) {
        // A change that cannot be merged keeps the file as it is on disk; the
        // merged text goes to a conflicted copy. Without one the outline stays
        // as it was, so the next save merges the same changes again.
        if (merge.conflicted && !moveToConflictCopy()) return;
        // A conflict that kept the outline whole keeps its tree, its undo steps and the row in editing.
        if (merge.text != outlineText) installText(merge.text, FileTextInstall::Merge);
        if (merge.conflicted || merge.text != *disk) unsaved_ = true;
    }
    // The outline now holds the disk's text with the local edits on top.
    if (!known) {
        std::optional<KnownFileText> made = std::exchange(readKnownText_, std::nullopt);
        known_ = made ? std::move(*made) : KnownFileText(*disk);
        knownIsMarkedText_ = false;
    }
    known_.setFileStamp(read);
    if (unsaved_ && write) writeOutline();
}

void DocumentFile::installText(const std::u16string& text, FileTextInstall how) {
    std::optional<model::Tree::ParsedText> parsed = std::exchange(parsedFileText_, std::nullopt);
    if (delegate_.fileOutline()) parsed.reset();
    delegate_.installFileText(text, std::move(parsed), how);
}

bool DocumentFile::moveToConflictCopy() {
    platform::Result<std::string> copy = syncing::conflictPathForPath(delegate_.filePath(), true);
    if (!copy) {
        presentError(copy.error());
        return false;
    }
    delegate_.fileMoved(*copy);
    unsaved_ = true;
    return true;
}

bool DocumentFile::writeOutline() {
    const std::string file = delegate_.filePath();
    const std::string folder = platform::path::deletingLastComponent(file);
    (void)platform::FileManager::shared().createDirectory(folder, true);
    const bool existed = platform::FileManager::shared().stat(file).exists;
    const std::u16string& text = delegate_.fileOutline()->textContent();
    platform::Result<platform::TextEncoding> written = writeDocumentText(file, text, encoding_);
    if (!written) {
        presentError(written.error());
        return false;
    }
    unsaved_ = false;
    known_ = KnownFileText(text);
    delegate_.fileOutline()->markText();
    knownIsMarkedText_ = true;
    const platform::FileInfo stamp = platform::FileManager::shared().stat(file, true);
    known_.setFileStamp(stamp);
    ownWrite_.emplace(file, stamp);
    wroteFile(file, existed, *written);
    return true;
}

void DocumentFile::wroteFile(const std::string& file, bool existed, const platform::TextEncoding& written) {
    const std::string folder = platform::path::deletingLastComponent(file);
    if (!(written == encoding_)) {
        encoding_ = written;
        delegate_.fileFailed(platform::localized(u"Saved as UTF-8"),
                             platform::format(platform::localized(u"\"%@\" holds characters that its encoding cannot "
                                                                  u"store, so it was saved in UTF-8."),
                                              {platform::u16(platform::path::lastComponent(file))}));
    }
    if (syncing::PathController* controller = pathController()) {
        controller->enqueuePathChangedNotification(file, existed ? syncing::ModifiedPathsKey : syncing::CreatedPathsKey);
        if (syncing::PathController::syncAutomatically() &&
            shell::sharedStringFlags().BringSyncSpinnerView == "BringSyncSpinnerView")
            controller->enqueueFolderSyncPathOperationRequest(folder);
    }
    delegate_.fileWritten();
}

void DocumentFile::presentError(const platform::Error& error) {
    delegate_.fileFailed(std::nullopt, error.localizedDescription);
}

}  // namespace document
