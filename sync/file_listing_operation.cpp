/*
 * Runs a listing in three hops: start on the main thread, main on a detached thread, then a
 * completion posted back to the main thread. listResultsAtPath gathers entries and, when there is
 * a filter, asks matchesFilter about each one and goes down into subfolders. The lambdas of both
 * hops hold a shared pointer, so the listing outlives a caller that lets go of it. results_ is
 * written before finished_ is set, and delegate_ is touched on the main thread alone.
 */
#include "sync/file_listing_operation.hpp"

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "sync/path_controller.hpp"

namespace syncing {
namespace {

// Case-, diacritic- and width-insensitive.
std::u16string searchKey(std::u16string_view text) { return platform::foldCD(text, true); }

}  // namespace

std::shared_ptr<FileListingOperation> FileListingOperation::create(std::string path, bool isRecursive,
                                                                   std::optional<std::u16string> filter,
                                                                   FileListingOperationDelegate* delegate) {
    return std::make_shared<FileListingOperation>(Passkey{}, std::move(path), isRecursive, std::move(filter), delegate,
                                                  PathController::textFileTypes());
}

// foldedFilter_ is built from the member filter_, since the parameter has been moved from by then;
// filter_ must stay declared before it.
FileListingOperation::FileListingOperation(Passkey, std::string path, bool isRecursive,
                                           std::optional<std::u16string> filter,
                                           FileListingOperationDelegate* delegate,
                                           std::set<std::u16string> textFileTypes)
    : path_(std::move(path)), isRecursive_(isRecursive), filter_(std::move(filter)),
      foldedFilter_(filter_ ? searchKey(*filter_) : std::u16string()), textFileTypes_(std::move(textFileTypes)),
      delegate_(delegate) {}

void FileListingOperation::start() {
    if (started_) return;
    started_ = true;
    if (cancelled_) {
        finished_ = true;
        return;
    }
    // Set before the thread exists, so it cannot overwrite the false that main stores at the end.
    executing_ = true;
    platform::detachThread([self = shared_from_this()] { self->main(); });
    if (delegate_) delegate_->fileListingOperationStarted(*this);
}

void FileListingOperation::cancel() {
    delegate_ = nullptr;
    cancelled_ = true;
}

void FileListingOperation::main() {
    if (cancelled_) return;
    try {
        // Only a failure of the top folder drops the results, which tells "could not be opened"
        // from "empty".
        if (!listResultsAtPath(nullptr)) results_.reset();
    } catch (...) {
        // What was found so far stands; the screen still hears that the listing ended.
    }
    executing_ = false;
    finished_ = true;
    platform::dispatchMain([self = shared_from_this()] {
        if (self->delegate_) self->delegate_->fileListingOperationCompleted(*self);
    });
}

bool FileListingOperation::listResultsAtPath(const PathModel* folder) {
    auto entries = PathModel::contentsOfDirectory(folder ? folder->path() : path_, false, textFileTypes_);
    if (!entries) return false;
    // With no filter, or one that folds to nothing, one level is listed even when isRecursive_ is
    // set.
    if (foldedFilter_.empty()) {
        results_->insert(results_->end(), std::make_move_iterator(entries->begin()),
                         std::make_move_iterator(entries->end()));
        return true;
    }
    for (const PathModel& entry : *entries) {
        if (cancelled_) break;
        if (matchesFilter(entry)) results_->push_back(entry);
        // A folder is searched even if its own name did not match, and its failure to open is
        // ignored so that the search goes on with its siblings.
        if (isRecursive_ && entry.isDirectory()) listResultsAtPath(&entry);
    }
    return true;
}

bool FileListingOperation::matchesFilter(const PathModel& entry) const {
    // The name is tried first, so a file that matches by name is never read.
    if (searchKey(platform::u16(entry.name())).find(foldedFilter_) != std::u16string::npos) return true;
    if (entry.isDirectory()) return false;
    // Detection takes valid UTF-8 as UTF-8 first; a file it cannot read is not matched, and
    // neither is one that became a pipe since it was listed: reading it would wait for a writer.
    if (!platform::FileManager::shared().stat(entry.path(), true).isRegular) return false;
    auto text = platform::readTextDetecting(entry.path());
    return text && searchKey(text->first).find(foldedFilter_) != std::u16string::npos;
}

}  // namespace syncing
