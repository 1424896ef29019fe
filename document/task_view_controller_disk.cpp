// The document controller's loading, merging and saving.

#include "browser/item_services.hpp"
#include "browser/path_view_wrapper.hpp"
#include "browser/search_view_controller.hpp"
#include "document/disk_merge.hpp"
#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "document/long_file_read.hpp"
#include "document/scoped_flag.hpp"
#include "document/task_view_controller.hpp"
#include "model/nodewick_section.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

constexpr double kLoadDelay = 0.1;
// A first read of a file this long goes on away from the main thread, the
// pane saying that it loads, so that the window answers meanwhile.
constexpr std::uint64_t kLongReadBytes = 1 << 20;
// Seconds after the last keystroke at which a row being typed in is written.
constexpr double kTypingPause = 2;
constexpr const char* kTypingSaveSelector = "saveTypedText";

syncing::PathController* pathController() {
    browser::ItemServices* services = browser::itemServices();
    return services ? services->pathController() : nullptr;
}

// A lock or a sheet presented over the window the outline is in keeps the keys there.
bool coveredByAPresentation(const platform::View& outline) {
    platform::UIViewController* top = outline.window()->rootViewController().get();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    const std::shared_ptr<platform::View> shown = top ? top->viewIfLoaded() : nullptr;
    return shown && !outline.isDescendant(*shown);
}

}  // namespace

void TaskViewController::syncViewWithDisk(bool animated) {
    if (checksFileAway(platform::FileManager::shared().stat(path(), true))) {
        checkFileAway(animated);
        return;
    }
    // While a row is typed in, a changed file is merged but nothing is
    // written: the pause after the last keystroke writes.
    syncWithDisk(animated, !isTyping());
}

bool TaskViewController::checksFileAway(const platform::FileInfo& info) const {
    return tree_ && !hasUnsavedChanges_ && !syncing_ && !readingFile_ && !saveAway_ && !lastFileContents_.empty() &&
           diskSyncMode() != shell::WindowModeNewCloud && info.exists && !info.isDirectory &&
           info.size >= kLongReadBytes && !lastFileContents_.isFileStamp(info);
}

void TaskViewController::checkFileAway(bool animated) {
    const std::string file = path();
    saveAway_ = FileSaveAway::start(
        [file, known = lastFileContents_, encoding = stringEncoding_] { return checkKnownText(file, known, encoding); },
        [this, file, animated, alive = alive_.watch()](SavedAway checked) {
            if (alive.expired()) return;
            saveAway_.reset();
            // What finishes it reads the file by itself.
            if (finishingSaveAway_) return;
            const bool saveAgain = std::exchange(saveAgainAfterAway_, false);
            if (!checked.held || file != path()) {
                syncWithDisk(animated, !isTyping());
                return;
            }
            lastFileContents_ = std::move(checked.known);
            ItemViewController::syncViewWithDisk(animated);
            // The pause after typing came while it ran.
            if (saveAgain && hasUnsavedChanges_) syncWithDiskAway();
        });
    if (std::shared_ptr<FileSaveAway> running = saveAway_; running->workDone()) running->finish();
}

void TaskViewController::saveNow() { saveNow(nullptr); }

void TaskViewController::saveNow(std::function<void()> done) {
    platform::RunLoop::main().cancelPerforms(this, kTypingSaveSelector);
    // A save already running, or a batch still open, writes the whole edit when it ends.
    if (syncing_ || !tree_ || tree_->isChangingSections()) {
        if (done) done();
        return;
    }
    if (diskSyncMode() == shell::WindowModeNewCloud) {
        savePlatformDocumentNow(std::move(done));
        return;
    }
    syncWithDisk(false, true);
    if (done) done();
}

void TaskViewController::scheduleTypingSave() {
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.cancelPerforms(this, kTypingSaveSelector);
    loop.performAfter(kTypingPause, {this, kTypingSaveSelector}, [this] {
        // As saveNow, with the file's part away from the main thread: keys typed meanwhile show at once.
        if (syncing_ || !tree_ || tree_->isChangingSections()) return;
        if (diskSyncMode() == shell::WindowModeNewCloud)
            savePlatformDocumentNow(nullptr);
        else
            syncWithDiskAway();
    }, alive_.watch());
}

void TaskViewController::syncWithDiskAway() {
    if (syncing_ || readingFile_) return;
    if (saveAway_) {
        saveAgainAfterAway_ = true;
        return;
    }
    const platform::FileInfo info = platform::FileManager::shared().stat(path(), true);
    if (diskSyncMode() == shell::WindowModeNewCloud || !tree_ || !info.exists || info.isDirectory) {
        syncWithDisk(false, true);
        return;
    }
    saveAway();
}

void TaskViewController::saveAway() {
    const std::string file = path();
    // The one copy of the text a save takes.
    auto text = std::make_shared<const std::string>(tree_->textContentInUTF8());
    // Edits made while it runs mark the tree unsaved again.
    hasUnsavedChanges_ = false;
    saveAway_ = FileSaveAway::start(
        [file, known = lastFileContents_, text, encoding = stringEncoding_] {
            return saveOverKnownText(file, known, text, encoding);
        },
        [this, file, alive = alive_.watch()](SavedAway saved) {
            if (!alive.expired()) savedAway(file, std::move(saved));
        });
    // A worker that ran it at once (or one that was quick) leaves nothing to wait for.
    if (std::shared_ptr<FileSaveAway> running = saveAway_; running->workDone()) running->finish();
}

void TaskViewController::savedAway(const std::string& file, SavedAway saved) {
    saveAway_.reset();
    if (saved.written) {
        lastFileContents_ = std::move(saved.known);
        wroteFile(file, true, saved.encoding);
    } else {
        hasUnsavedChanges_ = true;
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
        syncWithDisk(false, true);
        return;
    }
    if (std::exchange(saveAgainAfterAway_, false) && hasUnsavedChanges_) syncWithDiskAway();
}

void TaskViewController::finishSaveAway() {
    std::shared_ptr<FileSaveAway> running = saveAway_;
    if (!running) return;
    ScopedFlag finishing(finishingSaveAway_);
    running->finish();
    saveAgainAfterAway_ = false;
}

void TaskViewController::syncWithDisk(bool animated, bool write) {
    // A file being read loads, merges and writes once the text is in.
    if (syncing_ || readingFile_) return;
    finishSaveAway();
    ItemViewController::syncViewWithDisk(animated);
    // The single document of the system document browser is read through its platform document.
    if (diskSyncMode() == shell::WindowModeNewCloud) {
        openPlatformDocument();
        return;
    }
    {
        ScopedFlag running(syncing_);
        syncWithFile(write);
    }
    ItemViewController::syncViewWithDisk(animated);
    // What a merge left unwritten while a row is typed in waits for the pause.
    if (hasUnsavedChanges_ && isTyping()) scheduleTypingSave();
}

void TaskViewController::syncWithFile(bool write) {
    const std::string file = path();
    const platform::FileInfo info = platform::FileManager::shared().stat(file, true);
    if (!info.exists || info.isDirectory) {
        if (!hasUnsavedChanges_ || !tree_) {
            closeEditor();
            return;
        }
        // The edits stay: written where the file was, or beside a folder that took its name.
        if (info.isDirectory && !moveToConflictCopy()) return;
        if (write) writeTree();
        return;
    }

    watchFile();
    if (!tree_ && !hasUnsavedChanges_ && info.size >= kLongReadBytes) {
        readFileAway(file);
        return;
    }
    // The file as last read or written: nothing to read or merge.
    if (tree_ && lastFileContents_.isFileStamp(info)) {
        if (hasUnsavedChanges_ && write) writeTree();
        return;
    }
    syncWithText(readDocumentText(file, stringEncoding_), write, info);
}

void TaskViewController::watchFile() {
    const std::string file = path();
    if (fileWatch_ && watchedFile_ == file) return;
    watchedFile_ = file;
    fileWatch_ = std::make_unique<platform::FileChangeWatch>(platform::RunLoop::main(), file, [this, alive = alive_.watch()] {
        if (alive.expired() || watchedFile_ != path() || !navigationStack()) return;
        // Unsaved edits, or a row being typed in, are written back by their own save.
        if (hasUnsavedChanges_ || saveToDiskWhenKeyboardDidHide_ || isTyping()) return;
        // Only a file gone is looked at here: changes to one still there are merged at the next activation or save.
        const platform::FileInfo info = platform::FileManager::shared().stat(path(), true);
        if (!info.exists || info.isDirectory) syncViewWithDisk(false);
    });
}

void TaskViewController::readFileAway(const std::string& file) {
    readingFile_ = true;
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    outline->setPlaceholderText(platform::localized(u"Loading\u2026"));
    // Read, decoded and parsed away from the main thread: the window answers meanwhile.
    readLongFileAway(file, stringEncoding_, alive_.watch(), [this, file](LongFileRead read) {
        readingFile_ = false;
        // The pane says that it loads until the rows it loaded are shown, with no empty pane between.
        if (file != path() || !read.text)
            if (auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded()))
                outline->setPlaceholderText(u"");
        // Moved or renamed meanwhile: the file of the new path is read.
        if (file != path()) {
            syncViewWithDisk(false);
            return;
        }
        const bool readable = static_cast<bool>(read.text);
        if (readable) stringEncoding_ = read.encoding;
        // The first load's tree is the file's text: the parse is it.
        if (!tree_ && lastFileContents_.empty()) parsedFileText_ = std::move(read.parsed);
        readKnownText_ = std::move(read.known);
        {
            ScopedFlag running(syncing_);
            syncWithText(std::move(read.text), !isTyping(), read.info);
        }
        parsedFileText_.reset();
        readKnownText_.reset();
        if (readable) lineEnding_ = read.lineEnding;
        ItemViewController::syncViewWithDisk(false);
    });
}

void TaskViewController::syncWithText(platform::Result<std::u16string> disk, bool write,
                                      const platform::FileInfo& read) {
    if (!disk) {
        // Unsaved edits are never dropped for a file that cannot be read now.
        if (hasUnsavedChanges_ && tree_) {
            presentError(disk.error());
            return;
        }
        closeUnreadableDocument(disk.error());
        return;
    }
    lineEnding_ = lineEndingOfText(*disk);
    normalizeCarriageReturnLineFeeds(*disk);

    static const std::u16string noText;
    // The tree's own text, which a merge that replaces the tree keeps until the end of this turn.
    const std::u16string& treeText = tree_ ? tree_->textContent() : noText;
    if (treeText.empty() && disk->empty()) {
        installTree(std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, u""));
        loadDocumentIntoView();
        lastFileContents_ = KnownFileText();
        hasUnsavedChanges_ = false;
        return;
    }

    const bool known = lastFileContents_.holds(*disk);
    DiskMerge merge;
    if (!known) merge = mergeDiskChanges(lastFileContents_.text(), *disk, treeText);
    if (merge.changed) {
        // A change that cannot be merged keeps the file as it is on disk; the
        // merged text goes to a conflicted copy. Without one the tree stays
        // as it was, so the next save merges the same changes again.
        if (merge.conflicted && !moveToConflictCopy()) return;
        // A conflict that kept the outline whole keeps its tree, its undo steps and the row in editing.
        if (merge.text != treeText) {
            std::optional<TypingSpot> typing = typingSpot();
            installMergedText(merge.text);
            if (typing) resumeTyping(*typing);
        }
        if (merge.conflicted || merge.text != *disk) hasUnsavedChanges_ = true;
    }
    // The tree now holds the disk's text with the local edits on top.
    if (!known) {
        std::optional<KnownFileText> made = std::exchange(readKnownText_, std::nullopt);
        lastFileContents_ = made ? std::move(*made) : KnownFileText(*disk);
    }
    lastFileContents_.setFileStamp(read);
    if (hasUnsavedChanges_ && write) writeTree();
}

void TaskViewController::closeUnreadableDocument(const platform::Error& why) {
    // Said and closed once the screen is in its window: the first open reads
    // the file while the screen comes in, before its window is known.
    platform::RunLoop::main().cancelPerforms(this, "closeUnreadableDocument");
    platform::RunLoop::main().performAfter(0, {this, "closeUnreadableDocument"}, [this, why] {
        // Gone from its stack meanwhile: another document took the pane.
        if (!navigationStack()) return;
        presentError(why);
        closeEditor();
    }, alive_.watch());
}

void TaskViewController::installTree(std::unique_ptr<model::Tree> tree) {
    // The row editor names its item by row: it must not outlive the rows it was placed over.
    if (auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
        outline && outline->editedRow() != outline_view::kRowNotFound)
        outline->setupFieldEditorForRow(outline_view::kRowNotFound);
    std::unique_ptr<model::Tree> old = std::exchange(tree_, std::move(tree));
    tree_->setDelegate(this);
    treeChangedObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(model::TreeChanged), tree_.get(), [this](const platform::Notification& notification) {
            if (const auto* changes = std::any_cast<model::TreeChangedSections>(&notification.payload))
                treeChangedNotification(*changes);
        });
    sections_ = SectionRows::allSectionsOf(*tree_);
    alarms_.documentLoaded(*tree_);
    if (!old) return;
    old->setDelegate(nullptr);
    // A save that the old tree asked for, from the end of its batch or its
    // undo, may have brought the merge that replaces it: the tree stays
    // until that call has returned to the run loop.
    if (platform::hasContext())
        platform::RunLoop::main().keepAliveUntilEndOfTurn(std::shared_ptr<model::Tree>(std::move(old)));
}

void TaskViewController::installMergedText(const std::u16string& text) {
    if (std::optional<model::Tree::ParsedText> parsed = std::exchange(parsedFileText_, std::nullopt); parsed && !tree_)
        installTree(std::make_unique<model::Tree>(std::move(*parsed)));
    else
        installTree(std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, text));
    loadDocumentIntoView();
    std::optional<std::u16string> search = std::exchange(sectionSearchString_, std::nullopt);
    setSectionSearchString(std::move(search));
}

void TaskViewController::loadDocumentIntoView() {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    platform::RunLoop& loop = platform::RunLoop::main();
    std::weak_ptr<outline_view::DocumentTaskView> weakOutline = outline;
    loop.cancelPerforms(this, "reloadData");
    loop.performAfter(kLoadDelay, {this, "reloadData"}, [weakOutline] {
        if (auto shown = weakOutline.lock()) {
            shown->setPlaceholderText(u"");
            shown->reloadData();
        }
    }, alive_.watch());
    // A document reloaded in its window (a merge from disk) takes the keys from
    // nobody who is typing. One just opened is not in its window yet: once it
    // is, it takes them unless its own title, search field or row editor has them.
    if (platform::Window* shown = outline->window()) {
        if (!dynamic_cast<platform::TextInput*>(shown->firstResponder()) && !coveredByAPresentation(*outline))
            outline->becomeFirstResponder();
    } else {
        loop.cancelPerforms(this, "takeKeys");
        loop.performAfter(kLoadDelay, {this, "takeKeys"}, [this, weakOutline] {
            std::shared_ptr<outline_view::DocumentTaskView> opened = weakOutline.lock();
            if (!opened || !opened->window() || editsOwnText(opened->window()->firstResponder())) return;
            if (coveredByAPresentation(*opened)) return;
            opened->becomeFirstResponder();
        }, alive_.watch());
    }

    if (!tree_->firstSection()) {
        tree_->setSkipSave(true);
        tree_->addSubtreeSectionsObject(std::make_shared<model::NodewickSection>(u":"));
    }
    model::Section* first = tree_->firstSection();
    if (first != tree_->lastSection() || !first->isBlank()) return;
    // Only a batch clears the skip: one left set would swallow the user's first edit.
    if (first->type() != model::SectionTypeProject) {
        tree_->setSkipSave(true);
        first->setType(model::SectionTypeProject);
    }
    if (auto wrapper = pathViewController()->pathViewWrapper(); wrapper && wrapper->pathView().isFirstResponder()) return;
    loop.cancelPerforms(this, "beginFieldEditorForRow");
    loop.performAfter(kLoadDelay, {this, "beginFieldEditorForRow"}, [weakOutline] {
        if (auto shown = weakOutline.lock()) shown->beginFieldEditorForRow(0);
    }, alive_.watch());
}

bool TaskViewController::editsOwnText(const platform::Responder* first) const {
    if (!first) return false;
    if (auto wrapper = pathViewController()->pathViewWrapper(); wrapper && &wrapper->pathView() == first) return true;
    if (const auto& search = searchViewController(); search && search->searchView().get() == first) return true;
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    auto* view = dynamic_cast<const platform::View*>(first);
    return outline && view && view->isDescendant(*outline);
}

bool TaskViewController::moveToConflictCopy() {
    platform::Result<std::string> copy = syncing::conflictPathForPath(path(), true);
    if (!copy) {
        presentError(copy.error());
        return false;
    }
    setPath(*copy);
    hasUnsavedChanges_ = true;
    // The window now shows the copy: it is what the window's next start restores.
    if (platform::Application::shared().device().systemAtLeast(13))
        if (platform::Window* shown = window(); shown && shown->windowScene())
            shown->windowScene()->userActivity = openDetailUserActivity();
    return true;
}

bool TaskViewController::writeTree() {
    const std::string file = path();
    const std::string folder = platform::path::deletingLastComponent(file);
    (void)platform::FileManager::shared().createDirectory(folder, true);
    const bool existed = platform::FileManager::shared().stat(file).exists;
    const std::u16string& text = tree_->textContent();
    platform::Result<platform::TextEncoding> written = writeDocumentText(file, text, stringEncoding_);
    if (!written) {
        presentError(written.error());
        return false;
    }
    hasUnsavedChanges_ = false;
    lastFileContents_ = KnownFileText(text);
    lastFileContents_.setFileStamp(platform::FileManager::shared().stat(file, true));
    wroteFile(file, existed, *written);
    return true;
}

void TaskViewController::wroteFile(const std::string& file, bool existed, const platform::TextEncoding& written) {
    const std::string folder = platform::path::deletingLastComponent(file);
    if (!(written == stringEncoding_)) {
        stringEncoding_ = written;
        presentAlert(platform::localized(u"Saved as UTF-8"),
                     platform::format(platform::localized(u"\"%@\" holds characters that its encoding cannot store, "
                                                          u"so it was saved in UTF-8."),
                                      {platform::u16(platform::path::lastComponent(file))}));
    }
    if (syncing::PathController* controller = pathController()) {
        controller->enqueuePathChangedNotification(file, existed ? syncing::ModifiedPathsKey : syncing::CreatedPathsKey);
        if (syncing::PathController::syncAutomatically() &&
            shell::sharedStringFlags().BringSyncSpinnerView == "BringSyncSpinnerView")
            controller->enqueueFolderSyncPathOperationRequest(folder);
    }
    ItemViewController::syncViewWithDisk(false);
}

void TaskViewController::saveToDisk() {
    // The end of a nested batch leaves the tree half-edited; the end of the
    // outermost one asks again with the whole edit.
    if (tree_ && tree_->isChangingSections()) return;
    // Batches made while the file is read or written (the first row of an
    // empty document, say) are part of that save.
    if (syncing_) {
        hasUnsavedChanges_ = true;
        return;
    }
    const std::string mode = windowMode();
    if (mode == shell::WindowModeNewCloud) {
        hasUnsavedChanges_ = true;
        // What changed in the file meanwhile is merged first, as for a local document,
        // and the text written at once, so that other windows on the file show it.
        if (keyboardHide_) savePlatformDocumentNow(nullptr);
        return;
    }
    if (mode != shell::WindowModeLocalDoc) return;
    const outline_view::IPhoneDocumentViewFieldEditor* editor =
        outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    hasUnsavedChanges_ = true;
    // With the keyboard up the file is written once it hides, and meanwhile
    // at each pause in the typing, so that a crash loses at most that pause.
    if (!keyboardHide_ && editor && editor->isFirstResponder()) {
        scheduleTypingSave();
        return;
    }
    if (platform::Application::shared().device().systemAtLeast(13)) syncViewString_ = std::string(shell::WindowModeLocalDoc);
    if (isTyping())
        syncViewWithDisk(false);
    else
        syncWithDiskAway();
}

std::optional<TaskViewController::TypingSpot> TaskViewController::typingSpot() const {
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    const outline_view::IPhoneDocumentViewFieldEditor* editor =
        outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    if (!outline || !editor || !editor->isFirstResponder() || editor->superview() != outline.get() ||
        outline->editedRow() == outline_view::kRowNotFound)
        return std::nullopt;
    return TypingSpot{outline->editedRow(), editor->text(), editor->selectedRange()};
}

void TaskViewController::resumeTyping(const TypingSpot& spot) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    // The row nearest the old one whose item holds the text being typed.
    std::uint64_t row = outline_view::kRowNotFound;
    for (std::uint64_t i = 0; i < sections_.size(); ++i) {
        if (sections_.sectionAt(i)->content() != spot.text) continue;
        const auto distance = [&](std::uint64_t r) { return r > spot.row ? r - spot.row : spot.row - r; };
        if (row == outline_view::kRowNotFound || distance(i) < distance(row)) row = i;
    }
    if (row == outline_view::kRowNotFound) return;
    // The rows of the new tree first, then the editor over one of them.
    platform::RunLoop::main().cancelPerforms(this, "reloadData");
    outline->reloadData();
    outline->beginFieldEditorForRow(row);
    outline_view::IPhoneDocumentViewFieldEditor* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    if (!editor || !editor->isFirstResponder()) return;
    const auto length = static_cast<std::int64_t>(editor->text().size());
    const std::int64_t start = std::min(spot.selection.location, length);
    editor->setSelectedRange({start, std::min(spot.selection.length, length - start)});
}

void TaskViewController::presentError(const platform::Error& error) {
    presentAlert(std::nullopt, error.localizedDescription);
}

void TaskViewController::presentAlert(std::optional<std::u16string> title, std::u16string message) {
    platform::Window* shown = window();
    std::shared_ptr<platform::UIViewController> presenter = shown ? shown->rootViewController() : nullptr;
    if (!presenter) return;
    // A presented controller already on its way out is no presenter.
    while (presenter->presentedViewController()) {
        std::shared_ptr<platform::UIViewController> next = presenter->presentedViewController()->weak_from_this().lock();
        if (!next) return;
        presenter = std::move(next);
    }
    // One alert at a time: a save that fails again says nothing new.
    if (auto* shownAlert = dynamic_cast<platform::AlertController*>(presenter.get());
        shownAlert && shownAlert->message() == message)
        return;
    auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    presenter->present(alert, true);
}

}  // namespace document
