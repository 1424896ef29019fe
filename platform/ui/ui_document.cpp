/*
 * Runs a document's opens, saves and closes as a queue of closures, started one at a time by
 * operationDone. Each operation has to call operationDone once when it ends, or the queue stops.
 * File work goes to a background queue and its result returns to the main thread, where state_,
 * changeCount_ and lastError_ are changed. A save ends in its `then` callback, which lets a close
 * and an autosave share the same path. The closures hold a shared reference, so the document
 * outlives its pending work.
 */
#include "platform/ui/ui_document.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/uti.hpp"

namespace platform {
namespace {

// The text comes from strerror, so err must be an errno value.
Error fileError(int err, std::string_view what, const std::string& path) {
    Error e;
    e.domain = "NSPOSIXErrorDomain";
    e.code = err;
    e.localizedDescription = u16(std::string(what) + " \"" + path + "\": " + std::strerror(err));
    e.userInfo["NSFilePath"] = Value(u16(path));
    return e;
}

// Away from the main thread. The file a link names is written, so the link
// stays; a file nobody may write is left alone (a rename would replace it).
Result<void> writeContents(const std::string& path, const Bytes& bytes) {
    FileManager files;
    std::string target = path;
    if (files.stat(path, true).exists) {
        // When the path cannot be resolved, the path as given is written.
        target = files.realpath(path).value_or(path);
        struct stat info;
        // Both tests are needed: for root, access() grants writing even when no write bit is set,
        // while the mode test still refuses it (0444 & 0222 is 0).
        if (::stat(target.c_str(), &info) == 0 && ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
            return fileError(EACCES, "Cannot save", path);
    }
    return files.writeAtomically(target, bytes);
}

// Documents with an operation running or queued; main thread only.
int atWork = 0;

}  // namespace

int UIDocument::documentsAtWork() { return atWork; }

UIDocument::UIDocument(Url fileURL) : fileURL_(std::move(fileURL)) {}

UIDocument::~UIDocument() {
    // Takes the document out of the shared count if it is still in it; otherwise this does
    // nothing.
    setBusy(false);
    if (hasContext()) RunLoop::main().cancelPerforms(this);
}

std::string UIDocument::fileType() const {
    std::string extension = path::extension(fileURL_.path());
    return uti::forExtension(extension).value_or("public.data");
}

// With nothing running, the operation starts inside this call; otherwise it waits for
// operationDone to reach it.
void UIDocument::enqueue(std::function<void()> operation) {
    operations_.push_back(std::move(operation));
    if (!busy_) operationDone();
}

void UIDocument::setBusy(bool busy) {
    // Only a real change moves the shared count, so a document adds at most 1 however many
    // operations it has queued.
    if (busy == busy_) return;
    busy_ = busy;
    atWork += busy ? 1 : -1;
}

// Starts the next operation, if any; each one calls this when it has ended.
void UIDocument::operationDone() {
    if (operations_.empty()) {
        setBusy(false);
        return;
    }
    setBusy(true);
    // Taken off the queue before it runs, because an operation may call operationDone before it
    // returns, and that call takes the front again.
    auto next = std::move(operations_.front());
    operations_.pop_front();
    next();
}

void UIDocument::complete(Completion completion, bool outcome) {
    // An empty completion is allowed; calling an empty std::function would throw.
    if (completion) completion(outcome);
}

void UIDocument::setState(DocumentState state) {
    // Observers hear of changes only: a save that goes from Normal to Normal posts nothing.
    if (state == state_) return;
    state_ = state;
    NotificationCenter::defaultCenter().post(UIDocumentStateChangedNotification, this);
}

void UIDocument::open(Completion completion) {
    auto self = shared_from_this();
    enqueue([self, completion = std::move(completion)]() mutable { self->runOpen(std::move(completion)); });
}

void UIDocument::runOpen(Completion completion) {
    auto self = shared_from_this();
    // Even with nothing to read, the completion is dispatched, so that it does not run inside
    // open().
    if (state_ != DocumentState::Closed && hasUnsavedChanges()) {
        // What the user changed stays; it is written by the next save.
        dispatchMain([self, completion = std::move(completion)]() mutable {
            self->complete(std::move(completion), true);
            self->operationDone();
        });
        return;
    }
    std::string path = fileURL_.path();
    // The worker hands its reference on, so the document always goes on the main thread.
    dispatchBackground([self, path, completion = std::move(completion)]() mutable {
        Result<Bytes> read = FileManager().read(path);
        dispatchMain([self = std::move(self), read = std::move(read), completion = std::move(completion)]() mutable {
            self->finishOpen(std::move(read), std::move(completion));
        });
    });
}

void UIDocument::finishOpen(Result<Bytes> read, Completion completion) {
    // What was changed while the file was read again stays, as when the read begins.
    if (state_ != DocumentState::Closed && hasUnsavedChanges()) {
        complete(std::move(completion), true);
        operationDone();
        return;
    }
    // A failed read and contents the subclass rejects take the same failure path below.
    Result<void> loaded = read ? loadFromContents(*read, fileType()) : Result<void>(read.error());
    if (!loaded) {
        lastError_ = loaded.error();
        systemLog(u"The document could not be opened: " + lastError_->localizedDescription);
        // An open document keeps its contents, so closing it writes them back.
        complete(std::move(completion), false);
        operationDone();
        return;
    }
    lastError_.reset();
    // The count is reset before the state is set, so observers of the notification already find no
    // unsaved changes.
    changeCount_ = 0;
    setState(DocumentState::Normal);
    complete(std::move(completion), true);
    operationDone();
}

void UIDocument::runSave(Completion then) {
    auto self = shared_from_this();
    if (state_ == DocumentState::Closed) {
        systemLog(u"The document was not saved: it is not open");
        dispatchMain([self, then = std::move(then)]() mutable { self->complete(std::move(then), false); });
        return;
    }
    Result<Bytes> contents = contentsForType(fileType());
    if (!contents) {
        // The 0 is not used: finishSave leaves the count alone when there is an error.
        finishSave(contents.error(), 0, std::move(then));
        return;
    }
    // Taken together with the contents, so it counts just the changes these bytes hold. With 3
    // changes now and one more made during the write, finishSave computes 4 - 3 and 1 stays
    // unsaved.
    int savedChanges = changeCount_;
    std::string path = fileURL_.path();
    dispatchBackground([self, path, bytes = std::move(*contents), savedChanges, then = std::move(then)]() mutable {
        Result<void> written = writeContents(path, bytes);
        dispatchMain([self = std::move(self), written = std::move(written), savedChanges,
                      then = std::move(then)]() mutable {
            self->finishSave(std::move(written), savedChanges, std::move(then));
        });
    });
}

void UIDocument::finishSave(Result<void> written, int savedChanges, Completion then) {
    if (!written) {
        lastError_ = written.error();
        systemLog(u"The document could not be saved: " + lastError_->localizedDescription);
        // changeCount_ keeps its value, so a later save or close tries the same changes again.
        setState(DocumentState::SavingError);
        complete(std::move(then), false);
        return;
    }
    lastError_.reset();
    // Changes made while the file was written stay unsaved.
    changeCount_ -= savedChanges;
    setState(DocumentState::Normal);
    complete(std::move(then), true);
}

void UIDocument::close(Completion completion) {
    auto self = shared_from_this();
    enqueue([self, completion = std::move(completion)]() mutable { self->runClose(std::move(completion)); });
}

void UIDocument::runClose(Completion completion) {
    auto self = shared_from_this();
    // The close writes the changes itself, so the pending autosave is not needed.
    RunLoop::main().cancelPerforms(this, "autosave");
    // The document becomes Closed whatever the save's outcome; the completion is told that
    // outcome.
    auto finish = [self, completion = std::move(completion)](bool saved) mutable {
        self->setState(DocumentState::Closed);
        self->complete(std::move(completion), saved);
        self->operationDone();
    };
    if (hasUnsavedChanges()) {
        runSave(std::move(finish));
        return;
    }
    dispatchMain([finish = std::move(finish)]() mutable { finish(true); });
}

// The count is signed. Done followed by Undone returns to 0 and leaves no autosave armed; Undone
// right after a save gives -1, which counts as unsaved too.
void UIDocument::updateChangeCount(DocumentChangeKind kind) {
    switch (kind) {
        case DocumentChangeKind::Done:
        case DocumentChangeKind::Redone: ++changeCount_; break;
        case DocumentChangeKind::Undone: --changeCount_; break;
        case DocumentChangeKind::Cleared: changeCount_ = 0; break;
    }
    RunLoop& loop = RunLoop::main();
    loop.cancelPerforms(this, "autosave");
    if (!hasUnsavedChanges()) return;
    // The timer holds no owning reference, so a waiting autosave does not keep the document alive.
    // The target and name are what cancelPerforms matches.
    loop.performAfter(kAutosaveDelay, {this, "autosave"}, [this] { autosaveNow(); }, weak_from_this());
}

void UIDocument::autosaveNow(Completion completion) {
    RunLoop::main().cancelPerforms(this, "autosave");
    auto self = shared_from_this();
    enqueue([self, completion = std::move(completion)]() mutable {
        // The document may have closed or been saved meanwhile.
        if (self->state_ == DocumentState::Closed || !self->hasUnsavedChanges()) {
            // Worked out now, not when the completion runs, so later changes do not alter the
            // answer. A closed document with changes gives false.
            const bool holds = !self->hasUnsavedChanges();
            if (completion)
                dispatchMain([self, holds, completion = std::move(completion)]() mutable {
                    self->complete(std::move(completion), holds);
                });
            self->operationDone();
            return;
        }
        self->runSave([self, completion = std::move(completion)](bool saved) mutable {
            self->complete(std::move(completion), saved);
            self->operationDone();
        });
    });
}

}  // namespace platform
