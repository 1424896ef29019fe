/*
 * Writes a document's new text over its file only while the file still holds the text last known
 * there, and runs such work on a worker or, when it cannot wait, on the caller's thread.
 * FileSaveAway takes the work through Queued, Running and Done, with the stage and the result
 * under one mutex, so that worker and caller cannot both run it. The end callback is kept apart
 * from the work and belongs to the main thread.
 */
#include "document/file_save_away.hpp"

#include "document/document_text_file.hpp"
#include "document/line_endings.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"

namespace document {

namespace {

// Whether the file holds the known text: a file kept in UTF-8 is first
// compared as it stands (no text to decode, nothing kept); any other, or
// one that differs so (line ends, a byte order mark), is read as the editor
// reads it.
bool fileHoldsKnownText(const std::string& path, const KnownFileText& known, const platform::TextEncoding& encoding) {
    // A mismatch here is not yet a no: CRLF line ends differ in bytes but may match once
    // normalised below.
    if (encoding.isSameEncoding(platform::TextEncoding::UTF8) && known.isUTF8InFile(path)) return true;
    platform::TextEncoding read = encoding;
    platform::Result<std::u16string> disk = readDocumentText(path, read);
    // Reading may set another encoding than the one passed in; the file then counts as changed,
    // even if its characters are the same.
    if (!disk || !(read == encoding)) return false;
    normalizeCarriageReturnLineFeeds(*disk);
    return known.holds(*disk);
}

}  // namespace

SavedAway saveOverKnownText(const std::string& path, const KnownFileText& known,
                            const std::shared_ptr<const std::string>& text, const platform::TextEncoding& encoding) {
    SavedAway saved;
    const platform::FileInfo info = platform::FileManager::shared().stat(path, true);
    if (!info.exists || info.isDirectory) return saved;
    // A matching stamp spares reading the file; only without one is its content compared.
    if (!known.isFileStamp(info) && !fileHoldsKnownText(path, known, encoding)) return saved;
    // Starts as the answer for a plain UTF-8 write; the other branch may return an encoding other
    // than the one asked for, as when a character does not fit and UTF-8 is used.
    platform::Result<platform::TextEncoding> written = platform::TextEncoding::UTF8;
    if (encoding == platform::TextEncoding::UTF8) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
        if (platform::Result<void> put = platform::FileManager().writeAtomically(path, {bytes, text->size()}); !put)
            written = put.error();
    } else {
        written = writeDocumentText(path, platform::u16(*text), encoding);
    }
    if (!written) {
        // Tells a failed write from a file that no longer matched, where writeError stays empty.
        saved.writeError = written.error();
        return saved;
    }
    saved.written = true;
    saved.encoding = *written;
    saved.known = KnownFileText::fromUTF8(*text);
    // Taken after the write, since the write itself changes the file's stamp.
    saved.known.setFileStamp(platform::FileManager::shared().stat(path, true));
    return saved;
}

SavedAway saveEditsOverKnownText(const std::string& path, const KnownFileText& known,
                                 const std::vector<model::TextEdit>& edits, const platform::TextEncoding& encoding) {
    std::optional<std::string> text = known.utf8WithEdits(edits);
    if (!text) return {};
    return saveOverKnownText(path, known, std::make_shared<const std::string>(std::move(*text)), encoding);
}

SavedAway checkKnownText(const std::string& path, const KnownFileText& known, const platform::TextEncoding& encoding) {
    SavedAway checked;
    // Taken before the read: a change after it gives the file another stamp.
    const platform::FileInfo info = platform::FileManager::shared().stat(path, true);
    if (!info.exists || info.isDirectory || !fileHoldsKnownText(path, known, encoding)) return checked;
    checked.held = true;
    checked.encoding = encoding;
    checked.known = known;
    checked.known.setFileStamp(info);
    return checked;
}

std::shared_ptr<FileSaveAway> FileSaveAway::start(std::function<SavedAway()> work, std::function<void(SavedAway)> done) {
    auto save = std::make_shared<FileSaveAway>(std::move(work), std::move(done));
    // A worker that finds the work already taken posts nothing, so complete() then comes only from
    // finish().
    platform::dispatchBackground([save] {
        if (!save->runIfQueued()) return;
        platform::dispatchMain([save] { save->complete(); });
    });
    return save;
}

FileSaveAway::FileSaveAway(std::function<SavedAway()> work, std::function<void(SavedAway)> done)
    : work_(std::move(work)), done_(std::move(done)) {}

bool FileSaveAway::workDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stage_ == Stage::Done;
}

bool FileSaveAway::runIfQueued() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stage_ != Stage::Queued) return false;
        stage_ = Stage::Running;
    }
    // Run without the lock, so workDone() can answer meanwhile; the Running stage keeps others
    // from starting it.
    SavedAway saved = work_();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        saved_ = std::move(saved);
        stage_ = Stage::Done;
    }
    ended_.notify_all();
    return true;
}

void FileSaveAway::waitForWork() {
    if (runIfQueued()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested under the lock, so an end that came before the wait is not missed.
    ended_.wait(lock, [this] { return stage_ == Stage::Done; });
}

void FileSaveAway::finish() {
    waitForWork();
    complete();
}

void FileSaveAway::complete() {
    // Both finish() and the job posted by the worker may arrive here; the flag is set before
    // `done` runs, so a call from within `done` returns at once too.
    if (completed_) return;
    completed_ = true;
    SavedAway saved;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        saved = std::move(saved_);
    }
    // Kept alive through `done`, which may let go of its owner's handle on this save.
    const std::shared_ptr<FileSaveAway> self = shared_from_this();
    if (done_) done_(std::move(saved));
}

}  // namespace document
