#pragma once
// The open document's file: what was read from it (the encoding, the line
// ending, the text last known there), the write that is due, and the changes
// made to it outside the program, which are merged into the outline's text.
//
// A change to the outline asks for a write. While the user types with the
// keyboard up, the write is scheduled for the pause after the last keystroke
// (`writeInterval`, coalesced); otherwise it is due at once. A write first
// merges what changed in the file since the text last known there (the base);
// a change that cannot be merged, or would drop a line the user edited, sends
// the local text to a conflicted copy beside the file. The write takes only
// the lines changed since the text last known there, when the outline's text
// was that text (read as it stands, or written); else the whole text. The new
// text is made, and the file checked and written atomically, on a worker;
// any read, other write, and the end, first finish it. A text that the
// file's encoding cannot hold is written in UTF-8.
//
// A single document picked in the system document browser is read and
// written through its platform document instead, which saves itself.
//
// Its own write's path-changed notification brings the browser back to sync:
// a file found as this object left it is not read again.
//
// A file the sync removed while it brings new files beside it may have been
// renamed on another device: the outline stays, and what is typed is held,
// until the download that holds the text last known is in; the document then
// goes on under that name.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document_file_delegate.hpp"
#include "document/file_save_away.hpp"
#include "document/known_file_text.hpp"
#include "document/renamed_file_search.hpp"
#include "model/tree.hpp"
#include "platform/foundation/file_change_watch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/text_file.hpp"

namespace browser {
class Document;
}  // namespace browser

namespace document {

class DocumentFile {
public:
    // Seconds after the last keystroke at which a row being typed in is written.
    static constexpr double kTypingPause = 2;

    explicit DocumentFile(DocumentFileDelegate& delegate, double writeInterval = kTypingPause);
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // The outline holds text that is not yet in the file.
    bool hasUnsavedChanges() const { return unsaved_; }
    void setHasUnsavedChanges(bool unsaved) { unsaved_ = unsaved; }
    // The encoding the file was last read with; the file is written in it.
    const platform::TextEncoding& encoding() const { return encoding_; }
    // The file's line ending at the last read; recorded only.
    const std::u16string& lineEnding() const { return lineEnding_; }
    // The text last known to be in the file (read from it, or written to it): the base of the merge.
    std::u16string lastFileContents() const { return known_.text(); }

    // The platform document of a picked file.
    const std::shared_ptr<browser::Document>& platformDocument() const { return platformDocument_; }
    void setPlatformDocument(std::shared_ptr<browser::Document> document) { platformDocument_ = std::move(document); }

    // --- Reading and writing ------------------------------------------------

    // Reads the file, merges its changes into the outline and writes what is
    // unsaved; while the user types it only merges a changed file.
    void sync();
    // Merges and writes now, what is being typed included; `done` runs once
    // the file holds the text (or the write failed).
    void saveNow(std::function<void()> done);
    // The outline's batch ended in the window mode: true when a write is due
    // now (the caller then sends writeAway), false when it is scheduled or not wanted.
    bool outlineChanged(std::string_view windowMode);
    // The write that is due, the file's part away from the main thread.
    void writeAway();
    // The outline's batch ended in a picked document.
    void outlineChangedInPickedDocument();

    // --- The keyboard ---------------------------------------------------------

    void keyboardShown() { keyboardHidden_ = false; }
    // True when the hide brings a write (the caller then asks for it).
    bool keyboardHid(std::string_view windowMode);
    // The keyboard is known to be hidden.
    bool keyboardHidden() const { return keyboardHidden_; }
    // The row editor committed with the keyboard up: the write waits for it to hide.
    bool writesWhenKeyboardHides() const { return writeWhenKeyboardHides_; }
    void setWriteWhenKeyboardHides(bool write) { writeWhenKeyboardHides_ = write; }

    // The document leaves the screen: its file is no longer watched.
    void stopWatching();
    // The picked file's platform document takes the text and closes.
    void handBack();
    // The end: a write running finishes, a platform document is handed back.
    void close();

private:
    // `write` false only merges a changed file.
    void syncWithDisk(bool write);
    void syncWithFile(bool write);
    // A long file with nothing unsaved, told of a change that may be none:
    // held against the known text away from the main thread, merged only when it changed.
    bool checksFileAway(const platform::FileInfo& info) const;
    void checkFileAway();
    void scheduleWrite();
    void saveAway();
    void savedAway(const std::string& file, SavedAway saved);
    void finishSaveAway();
    // The first read of a long file, away from the main thread.
    void readFileAway(const std::string& file);
    // Merges the text read from the file into the outline and writes what is
    // unsaved; `read` is the file as it was found before the read.
    void syncWithText(platform::Result<std::u16string> disk, bool write, const platform::FileInfo& read);
    void installText(const std::u16string& text, FileTextInstall how);
    bool writeOutline();
    // The new encoding said, the sync told, the file's date taken.
    void wroteFile(const std::string& file, bool existed, const platform::TextEncoding& written);
    bool moveToConflictCopy();
    void watchFile();
    // The file as this object's own write left it.
    bool isOwnWrite(const std::string& file, const platform::FileInfo& info) const;
    void presentError(const platform::Error& error);

    // The file went while the sync brings new files beside it (document_file_renamed.cpp):
    // true while they are awaited, one of them perhaps the file renamed on another device.
    bool awaitsRenamedFile(const std::string& file);
    void lookForRenamedFile(bool syncEnded);
    // The search ends: the file's absence is then met as any file gone.
    void stopAwaitingRenamedFile();

    // The picked file's platform document (document_file_platform_document.cpp).
    void openPlatformDocument();
    void savePlatformDocumentNow(std::function<void()> done);
    // The saves that waited for an open: the outline's text goes in and the document saves.
    void finishPlatformDocumentSaves(bool loaded);
    void platformDocumentDidNotOpen(const browser::Document& document);
    void mergePlatformDocument(browser::Document& document);
    bool saveConflictCopyOfPlatformDocument(const std::u16string& local, const browser::Document& document);
    void putOutlineIntoPlatformDocument();

    DocumentFileDelegate& delegate_;
    const double writeInterval_;
    bool unsaved_ = false;
    platform::TextEncoding encoding_ = platform::TextEncoding::UTF8;
    KnownFileText known_;
    // The known text is the outline's text at its mark (what the last write wrote).
    bool knownIsMarkedText_ = false;
    std::u16string lineEnding_;
    // The stamp the file had after this object's last write, until the next sync looks at it.
    std::optional<std::pair<std::string, platform::FileInfo>> ownWrite_;

    bool keyboardHidden_ = false;
    bool writeWhenKeyboardHides_ = false;
    // A read or write is running: the batches it makes only mark the outline unsaved.
    bool syncing_ = false;
    // A long file is being read away from the main thread.
    bool readingFile_ = false;
    // The write running away from the main thread; another asked for meanwhile follows it.
    std::shared_ptr<FileSaveAway> saveAway_;
    bool saveAgainAfterAway_ = false;
    // It is being finished for a read or write that follows at once.
    bool finishingSaveAway_ = false;
    // A long file's text, parsed away, for the first outline; and compressed there as the known text.
    std::optional<model::Tree::ParsedText> parsedFileText_;
    std::optional<KnownFileText> readKnownText_;
    std::unique_ptr<platform::FileChangeWatch> fileWatch_;
    std::string watchedFile_;

    std::optional<RenamedFileSearch> renameSearch_;
    // The gone file whose search has ended: not searched again until it is back.
    std::string renameSearched_;
    platform::ObserverToken pathsChangedObserver_, folderSyncEndedObserver_;

    std::shared_ptr<browser::Document> platformDocument_;
    // The outline was read from the platform document.
    bool platformDocumentLoaded_ = false;
    // The platform document is being opened (read again).
    bool platformDocumentOpening_ = false;
    // The platform document was closed: it takes no more text.
    bool platformDocumentHandedBack_ = false;
    // The user was told it did not open; told again only after it opened once more.
    bool platformDocumentFailureSaid_ = false;
    // What the platform document held when the outline last took in its text or gave it its own.
    std::optional<std::u16string> knownDocumentText_;
    // Saves asked for while the platform document opens, run once it has been merged.
    std::vector<std::function<void()>> platformDocumentSaves_;
    platform::LifetimeToken alive_;
};

}  // namespace document
