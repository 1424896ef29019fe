#pragma once
// The part of a document's save that needs no tree, done away from the main
// thread: the file is read and held against the text last known there, and
// only while it still holds that text is the new text written (atomically,
// in the file's encoding). Whatever else it finds (the file changed, gone,
// unreadable, or in another encoding) writes nothing and is left to the
// main thread's merge. A save that must be done before the program goes on
// (it ends, the file is read again) is finished there and then: run on the
// spot when no worker has begun it, waited for otherwise.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/known_file_text.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/text_file.hpp"

namespace model {
class Tree;
}  // namespace model

namespace document {

struct SavedAway {
    // The file held the known text and now holds the new one.
    bool written = false;
    // Only checked: the file still held the known text (its stamp, as found, in `known`).
    bool held = false;
    // Written: the encoding it was written in, and the new known text.
    platform::TextEncoding encoding;
    KnownFileText known;
    // Not written because the write failed.
    std::optional<platform::Error> writeError;
};

// `text` is in UTF-8; when it is written in UTF-8 it becomes the new known text as it stands.
SavedAway saveOverKnownText(const std::string& path, const KnownFileText& known,
                            const std::shared_ptr<const std::string>& text, const platform::TextEncoding& encoding);

// The same with the new text made there: the known text with the edits
// since it was the outline's text. Edits that do not fit it write nothing.
SavedAway saveEditsOverKnownText(const std::string& path, const KnownFileText& known,
                                 const std::vector<model::TextEdit>& edits, const platform::TextEncoding& encoding);

// Reads the file and holds it against the known text, writing nothing: the
// check that a long file is as last read or written, away from the main thread.
SavedAway checkKnownText(const std::string& path, const KnownFileText& known, const platform::TextEncoding& encoding);

class FileSaveAway : public std::enable_shared_from_this<FileSaveAway> {
public:
    // Starts `work` on a worker; `done` runs on the main thread with what it did, once.
    static std::shared_ptr<FileSaveAway> start(std::function<SavedAway()> work, std::function<void(SavedAway)> done);
    FileSaveAway(std::function<SavedAway()> work, std::function<void(SavedAway)> done);

    // The work has ended (a worker that ran it at once, say).
    bool workDone() const;
    // Runs the work here unless a worker has begun it, waits for it otherwise, then runs `done`.
    void finish();
    // The same without `done`, for an owner that is going away.
    void waitForWork();

private:
    enum class Stage { Queued, Running, Done };
    // Runs the work unless someone has begun it; false when someone has.
    bool runIfQueued();
    void complete();

    std::function<SavedAway()> work_;
    std::function<void(SavedAway)> done_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    Stage stage_ = Stage::Queued;
    SavedAway saved_;
    // Main thread only.
    bool completed_ = false;
};

}  // namespace document
