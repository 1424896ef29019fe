#pragma once
// A document kept in one file: a subclass turns its contents into bytes and
// back; the document reads and writes the file away from the main thread,
// saves itself some seconds after its last change and when it closes.
//
// Opening reads on a background queue and completes on the main loop, never
// inside the call. Saving asks for the contents on the main thread and
// writes them atomically on a background queue, through a symbolic link to
// the file it names; a read-only file is refused, not replaced. Opens, saves
// and closes run one after another in the order asked for.
//
// A document that never opened is never written: closing or saving it
// completes with false and leaves the file as it is.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/value.hpp"

namespace platform {

inline constexpr std::string_view UIDocumentStateChangedNotification = "UIDocumentStateChangedNotification";

enum class DocumentChangeKind { Done, Undone, Redone, Cleared };
// SavingError: open, but the last save failed; the changes are still unsaved.
enum class DocumentState { Closed, Normal, SavingError };

class UIDocument : public std::enable_shared_from_this<UIDocument> {
public:
    static constexpr double kAutosaveDelay = 5;

    // Made with std::make_shared: the file work keeps the document alive.
    explicit UIDocument(Url fileURL);
    virtual ~UIDocument();
    UIDocument(const UIDocument&) = delete;
    UIDocument& operator=(const UIDocument&) = delete;

    const Url& fileURL() const { return fileURL_; }
    // The content type of the file, by its extension; "public.data" when unknown.
    std::string fileType() const;
    DocumentState state() const { return state_; }
    bool hasUnsavedChanges() const { return changeCount_ != 0; }
    // Why the last open or save failed; cleared by the next that succeeds.
    const std::optional<Error>& lastError() const { return lastError_; }

    // The bytes to write; an error fails the save and leaves the file as it is.
    virtual Result<Bytes> contentsForType(std::string_view type) = 0;
    // Takes the bytes read; an error fails the open and leaves the document closed.
    virtual Result<void> loadFromContents(BytesView contents, std::string_view type) = 0;

    // Reads the file. An open document reads it again when it holds no
    // unsaved changes, else it keeps what it holds (also when they were made
    // while the file was read); either completes true.
    void open(std::function<void(bool)> completion);
    // Saves unsaved changes, then closes; completes with the save's outcome.
    void close(std::function<void(bool)> completion = {});
    // A change re-arms the autosave, kAutosaveDelay after the last one.
    void updateChangeCount(DocumentChangeKind kind);
    // Saves now when open with unsaved changes (what the autosave runs).
    // The completion, on the main loop, says whether the file holds the
    // contents: true also when there was nothing to save.
    void autosaveNow(std::function<void(bool)> completion = {});

    // Documents that still read, write or close: the program waits for them before it ends.
    static int documentsAtWork();

private:
    using Completion = std::function<void(bool)>;

    void enqueue(std::function<void()> operation);
    void operationDone();
    void runOpen(Completion completion);
    void finishOpen(Result<Bytes> read, Completion completion);
    // Writes the current contents; `then` gets the outcome on the main loop.
    void runSave(Completion then);
    void finishSave(Result<void> written, int savedChanges, Completion then);
    void runClose(Completion completion);
    void setBusy(bool busy);
    void setState(DocumentState state);
    void complete(Completion completion, bool outcome);

    Url fileURL_;
    DocumentState state_ = DocumentState::Closed;
    int changeCount_ = 0;
    std::optional<Error> lastError_;
    std::deque<std::function<void()>> operations_;
    bool busy_ = false;
};

}  // namespace platform
